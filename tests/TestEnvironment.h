#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

#include <sys/resource.h>

#include <csignal>

/// Points HOME (and with it the Documents and Desktop folders) at a fresh temporary folder for as
/// long as it lives, so tests never touch the real user's files.
class TemporaryHome
{
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome &) = delete;
    TemporaryHome &operator=(const TemporaryHome &) = delete;

    [[nodiscard]] QString path() const { return m_dir.path(); }
    [[nodiscard]] QString documents() const;
    [[nodiscard]] QString desktop() const;
    /// documents()/name
    [[nodiscard]] QString documentsFile(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
};

/// Lowers the file-size limit so the next writes fail part-way, as on a full disk.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous {};
};

/// Reads a whole file; a null array when it cannot.
[[nodiscard]] QByteArray readFile(const QString &path);
/// Writes a whole file, creating its folder; fails the process loudly when it cannot.
void writeFile(const QString &path, const QByteArray &bytes);

#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <span>

/// One of the blog's files in the Documents folder, with what this run has learnt about it.
///
/// A file that was there at start but could not be read is never written over during the run;
/// one that could be read but not decoded is set aside under a new name first, so the user's
/// data can still be recovered.
class StoredDocument
{
public:
    explicit StoredDocument(QString fileName);

    [[nodiscard]] const QString &fileName() const { return m_fileName; }
    /// The file's place now: the Documents folder is looked up on every call.
    [[nodiscard]] QString path() const;

    /// The whole file, or nothing when it is missing or cannot be read.
    [[nodiscard]] std::optional<QByteArray> read(qsizetype padding);
    /// Moves an undecodable file out of the way under a name that clobbers nothing.
    void setAside();
    /// Where setAside() put the file; empty when it did not.
    [[nodiscard]] const QString &setAsidePath() const { return m_setAsidePath; }

    /// Replaces the file atomically, creating the Documents folder when needed.
    /// Returns the reason when the file could not be written.
    [[nodiscard]] std::optional<QString> write(const QByteArray &bytes) const;
    /// The same for a file given in parts that follow one another.
    [[nodiscard]] std::optional<QString> write(std::span<const QByteArray> parts) const;

private:
    QString m_fileName;
    QString m_setAsidePath;
    bool m_writeBlocked = false;
};

#pragma once

#include <QString>
#include <QtGlobal>

/// Which version of a file is at a path: any rewrite, replacement or removal changes at least one
/// of these. Symbolic links are followed.
struct FileIdentity
{
    qint64 size = -1; // -1: nothing there
    qint64 modifiedNs = 0; // modification time, nanoseconds since 1970
    quint64 inode = 0;
    quint64 device = 0;
    bool regular = false;

    [[nodiscard]] bool exists() const { return size >= 0; }

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

/// What is at path now, without opening it.
[[nodiscard]] FileIdentity identifyFile(const QString &path);

#ifdef Q_OS_UNIX
struct stat;
/// The identity a stat() or fstat() found.
[[nodiscard]] FileIdentity identityOf(const struct stat &status);
#endif

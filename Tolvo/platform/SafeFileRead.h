#pragma once

#include "FileIdentity.h"

#include <QByteArray>
#include <QString>

/// The largest file Tolvo reads, for its own files and for imports alike.
inline constexpr qint64 kFileSizeLimit = qint64(1) << 30;

/// What reading a whole file gave.
struct FileContents
{
    enum class Status {
        Read,
        Missing,
        Unreadable, // there, but refused or failing: not a regular file, too large, changing, no permission
    };

    Status status = Status::Missing;
    QByteArray bytes;
    QString error; // why, in words for the user, when not Read
    FileIdentity identity; // the version that was read
};

/// Reads a whole regular file, never blocking on what is not one: FIFOs, devices, sockets and
/// folders are refused before anything is read from them, as is a file over kFileSizeLimit. A file
/// that changes while it is read is read again, and refused when it changed on each of three tries.
[[nodiscard]] FileContents readFileSafely(const QString &path);

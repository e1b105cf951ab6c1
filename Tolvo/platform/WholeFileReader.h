#pragma once

#include <QByteArray>
#include <QString>

/// What reading a whole file gave.
struct FileContents
{
    enum class Status {
        Read,
        Missing,
        Unreadable, // there, but it cannot be opened or read (permissions, a folder, an I/O error)
    };

    Status status = Status::Missing;
    QByteArray bytes;
    QString error; // the system's reason, when not Read
};

/// Reads the whole file. `padding` extra bytes of capacity, set to zero, are left after the data
/// for parsers that read past the end in wide steps.
[[nodiscard]] FileContents readWholeFile(const QString &path, qsizetype padding = 0);

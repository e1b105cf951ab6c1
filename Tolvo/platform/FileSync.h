#pragma once

#include <QFile>
#include <QString>

/// Durability steps the file system offers beyond what Qt exposes.
namespace FileSync {

/// Waits until the open file's bytes are on the disk; false when the system reports a failure.
[[nodiscard]] bool syncFile(QFile &file);
/// Waits until the folder's entries (a rename into it) are on the disk. Where the system has no
/// such step it does nothing; false only for a reported failure.
bool syncFolder(const QString &folder);

} // namespace FileSync

#pragma once

#include "FileIdentity.h"
#include "FileSink.h"
#include "Outcome.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <functional>

/// Replaces the file at path with the bytes `produce` hands to its sink, all or nothing: the bytes
/// go to a temporary file beside it, which is synced and renamed over the target, and then the
/// folder is synced so the rename survives a power cut. A symbolic link is written through: its
/// target is replaced. The file keeps its permissions and, where the process may, its owner. On
/// failure, `produce`'s included, any earlier file at path is left as it was and the temporary file
/// is removed. The folder must exist.
///
/// `written`, when given, receives the identity of the new file. `beforeReplace` runs once the new
/// bytes are safe on disk, just before they replace the file; its failure ends the write.
[[nodiscard]] Outcome writeFileAtomically(const QString &path, const FileProducer &produce,
    FileIdentity *written = nullptr, const std::function<Outcome()> &beforeReplace = {});
/// The same for bytes made beforehand.
[[nodiscard]] Outcome writeFileAtomically(const QString &path, QByteArrayView bytes);

/// The file a write of path replaces: path itself, or the file its symbolic links lead to.
[[nodiscard]] QString fileWrittenThrough(const QString &path);

/// Whether `entry` is the name of a temporary file that a write of `fileName` makes.
[[nodiscard]] bool isInterruptedWrite(const QString &entry, const QString &fileName);
/// Removes what writes of these files in folder left when they were killed: only regular files
/// with the names those writes make. Returns how many were removed.
int removeInterruptedWrites(const QString &folder, const QStringList &fileNames);

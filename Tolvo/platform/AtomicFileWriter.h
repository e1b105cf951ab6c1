#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>
#include <span>

/// Replaces the file at path with bytes, all or nothing: the bytes go to a temporary file beside
/// it, which is synced and renamed over the target. Returns the system's reason on failure, in
/// which case any earlier file at path is left as it was. The folder must exist.
[[nodiscard]] std::optional<QString> writeFileAtomically(const QString &path, QByteArrayView bytes);

/// The same for a file made of parts that follow one another.
[[nodiscard]] std::optional<QString> writeFileAtomically(const QString &path, std::span<const QByteArray> parts);

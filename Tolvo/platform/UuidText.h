#pragma once

#include <QString>
#include <QUuid>

#include <optional>
#include <string_view>

/// The 36-character 8-4-4-4-12 text form of an id, written in upper case.
inline constexpr int kUuidTextLength = 36;

/// Accepts exactly the 8-4-4-4-12 hex form in either case; no braces, no other forms.
[[nodiscard]] std::optional<QUuid> parseUuidText(std::string_view text);
[[nodiscard]] std::optional<QUuid> parseUuidText(QStringView text);

/// Writes the 36 upper-case characters at out and returns the end.
char *writeUuidText(char *out, const QUuid &id);

[[nodiscard]] QString uuidText(const QUuid &id);

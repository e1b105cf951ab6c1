#pragma once

#include <QDateTime>

/// Dates are stored as seconds since 2001-01-01T00:00:00Z, as the stored files expect.
namespace ReferenceDate {

/// Seconds from the Unix epoch to the reference date.
inline constexpr double kUnixOffset = 978307200.0;

[[nodiscard]] double now();
[[nodiscard]] QDateTime toDateTime(double referenceSeconds);
[[nodiscard]] double fromDateTime(const QDateTime &dateTime);

} // namespace ReferenceDate

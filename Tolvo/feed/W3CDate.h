#pragma once

#include <optional>
#include <string_view>

/// Reads a W3C date (the ISO 8601 profile that `dc:date` holds, and that some feeds write in
/// `pubDate`): "2024-01-15", or with a time "2024-01-15T10:00Z", "2024-01-15T10:00:00.5+01:00".
/// A time needs its zone, Z or ±hh:mm (±hhmm is taken too); a date alone is that day's first moment
/// in UTC. The T may be lower case or a space, as RFC 3339 allows; whitespace around the text is
/// allowed. Returns seconds since 2001-01-01T00:00:00Z, or nothing when the text is not such a date.
[[nodiscard]] std::optional<double> parseW3CDate(std::string_view text);

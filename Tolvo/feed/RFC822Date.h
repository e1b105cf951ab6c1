#pragma once

#include <QByteArray>
#include <QTimeZone>

#include <optional>
#include <string_view>
#include <vector>

/// Writes dates as RFC 822 text, "E, d MMM yyyy HH:mm:ss Z" with English names and a numeric
/// offset ("Mon, 1 Jan 2024 00:00:00 +0000"), so that every feed reader can date the items
/// whatever the user's locale.
///
/// Make one per feed: it remembers the zone's offset over each span between two transitions it
/// has seen, so formatting many dates asks the time zone database only a few times.
class RFC822DateFormatter
{
public:
    /// Formats in the system's time zone as it is now (TZ is honoured).
    RFC822DateFormatter();
    explicit RFC822DateFormatter(QTimeZone zone);

    /// The longest text write() produces: "Wed, 31 Dec 9999 23:59:59 +1400".
    static constexpr int kMaxLength = 31;

    /// Writes the date given as seconds since 2001-01-01T00:00:00Z at out, which must have room
    /// for kMaxLength bytes, and returns the end. Fractions of a second are dropped (floored).
    char *write(char *out, double referenceSeconds);
    [[nodiscard]] QByteArray format(double referenceSeconds);

    /// The zone's offset from UTC that write() uses for this date, in minutes.
    [[nodiscard]] int offsetMinutesFor(double referenceSeconds);

    /// Writes as write() does with the offset given, so dates can be written on other threads
    /// once their offsets are known; the time zone lookups themselves are not thread-safe.
    static char *write(char *out, double referenceSeconds, int offsetMinutes);

private:
    struct OffsetSpan
    {
        qint64 from; // first Unix second with this offset
        qint64 to; // first Unix second after it
        int offsetMinutes;
    };

    [[nodiscard]] int offsetMinutesAt(qint64 unixSeconds);

    QTimeZone m_zone;
    std::vector<OffsetSpan> m_spans; // sorted by from, not overlapping
    std::size_t m_lastSpan = 0;
};

/// Reads an RFC 822 / RFC 2822 date: an optional English weekday and comma, the day, the English
/// month, a 2- or 4-digit year (00–49 are 20xx, 50–99 are 19xx), HH:mm with optional :ss, and a
/// zone as ±hhmm, GMT, UT, UTC, Z or a US zone name (EST, EDT, CST, CDT, MST, MDT, PST, PDT).
/// Names are matched in any letter case; whitespace around the text is allowed.
/// Returns seconds since 2001-01-01T00:00:00Z, or nothing when the text is not such a date.
[[nodiscard]] std::optional<double> parseRFC822Date(std::string_view text);

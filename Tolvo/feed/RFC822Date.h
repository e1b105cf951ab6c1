#pragma once

#include <QByteArray>
#include <QTimeZone>

#include <optional>
#include <string_view>
#include <vector>

/// Writes dates as RFC 822 text in one time zone: "E, d MMM yyyy HH:mm:ss Z" with English names
/// and a numeric offset ("Mon, 1 Jan 2024 00:00:00 +0000"), so that every feed reader can date
/// them whatever the user's locale. A zone whose offset is not a whole or half hour is written as
/// UTC, which validators take.
///
/// Asking a zone with summer time for an offset costs about a microsecond, as long as the rest of
/// an item together; a writer remembers the offset between the transitions around each date it
/// has written, and a feed's dates fall into a few such spans. Make one per feed.
class RFC822DateWriter
{
public:
    explicit RFC822DateWriter(QTimeZone zone);

    /// The longest text write() produces: "Wed, 31 Dec 9999 23:59:59 +1400".
    static constexpr int kMaxLength = 31;

    /// Writes the date, given as seconds since 2001-01-01T00:00:00Z, at `out`, which has room for
    /// kMaxLength bytes, and returns the end. Fractions of a second are dropped (floored); dates
    /// outside years 1 to 9999 are written as the nearest end of that range, NaN as the reference
    /// date itself.
    char *write(char *out, double referenceSeconds);

private:
    struct OffsetSpan
    {
        qint64 from; // first Unix second with this offset
        qint64 to; // first Unix second after it
        int offsetMinutes;
    };

    [[nodiscard]] int offsetMinutesAt(qint64 unixSeconds);

    QTimeZone m_zone;
    std::vector<OffsetSpan> m_spans; // the most recently used first
};

/// One date as RFC822DateWriter writes it.
[[nodiscard]] QByteArray formatRFC822Date(double referenceSeconds, const QTimeZone &zone);

/// Reads an RFC 822 / RFC 2822 date: an optional English weekday and comma, the day, the English
/// month, a 2- or 4-digit year (00–49 are 20xx, 50–99 are 19xx), HH:mm with optional :ss, and a
/// zone as ±hhmm, GMT, UT, UTC, Z or a US zone name (EST, EDT, CST, CDT, MST, MDT, PST, PDT).
/// Names are matched in any letter case; whitespace around the text is allowed.
/// Returns seconds since 2001-01-01T00:00:00Z, or nothing when the text is not such a date.
[[nodiscard]] std::optional<double> parseRFC822Date(std::string_view text);

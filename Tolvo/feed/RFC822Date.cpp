/*
 * Converts between seconds since the reference date and RFC 822 date text, going through Unix
 * seconds both ways. The writer limits the instant to years 1 to 9999, finds the zone's offset for
 * it in a list of spans it keeps between calls, and lays the local date and time out in the
 * caller's buffer. The parser takes the text strictly from left to right and returns nothing at
 * the first part that doesn't fit.
 */
#include "RFC822Date.h"

#include "DateTextCursor.h"
#include "platform/ReferenceDate.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using namespace std::chrono;

// Sunday must stay first: write() indexes this with weekday::c_encoding(), where Sunday is 0.
constexpr std::array<std::string_view, 7> kWeekdays = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
constexpr std::array<std::string_view, 12> kMonths
    = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

constexpr qint64 kSecondsPerDay = 86400;

// Four year digits hold years 1 to 9999.
constexpr qint64 kFirstSecond = sys_days(year(1) / January / 1).time_since_epoch().count() * kSecondsPerDay;
constexpr qint64 kLastSecond
    = sys_days(year(9999) / December / 31).time_since_epoch().count() * kSecondsPerDay + kSecondsPerDay - 1;

// "+hhmm" holds no more.
constexpr int kMaxOffsetMinutes = 99 * 60 + 59;

/// The Unix second a date is written as.
qint64 writtenSecond(double referenceSeconds)
{
    // Flooring before adding the whole-second offset keeps a fraction just under a second from
    // being rounded up by the addition.
    const double unixSeconds = std::isnan(referenceSeconds)
        ? ReferenceDate::kUnixOffset
        : std::floor(referenceSeconds) + ReferenceDate::kUnixOffset;
    // The clamp has to come before the cast, since casting a double beyond the range of qint64 is
    // undefined. Infinities end up at the first or last second.
    return static_cast<qint64>(std::clamp(unixSeconds, double(kFirstSecond), double(kLastSecond)));
}

// Right only for 0 to 99; a larger value would give a first character that is no digit.
char *writeTwoDigits(char *out, int value)
{
    *out++ = char('0' + value / 10);
    *out++ = char('0' + value % 10);
    return out;
}

// Copies without a terminating null and returns the place for the next character, as
// writeTwoDigits does, so calls can be chained.
char *writeName(char *out, std::string_view name)
{
    std::memcpy(out, name.data(), name.size());
    return out + name.size();
}

} // namespace

RFC822DateWriter::RFC822DateWriter(QTimeZone zone)
    : m_zone(std::move(zone))
{ }

// Finds the offset from UTC by span: each entry holds for from <= second < to, so dates between
// the same two transitions ask the time zone only once.
int RFC822DateWriter::offsetMinutesAt(qint64 unixSeconds)
{
    const auto known = std::find_if(m_spans.begin(), m_spans.end(),
        [&](const OffsetSpan &span) { return span.from <= unixSeconds && unixSeconds < span.to; });
    if (known != m_spans.end()) {
        // Moves the span found to the front, so a run of dates close together matches at the first
        // entry. Even a hit changes m_spans this way.
        std::rotate(m_spans.begin(), known, known + 1);
        return m_spans.front().offsetMinutes;
    }

    // Without transitions the span covers all time; an invalid zone likewise keeps offset 0
    // throughout.
    constexpr qint64 kAlways = std::numeric_limits<qint64>::max();
    OffsetSpan span { -kAlways, kAlways, 0 };
    if (m_zone.isValid()) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC);
        // Local mean time offsets carry seconds that "+hhmm" cannot show; the local time is
        // computed with the same whole minutes, so the text still names the exact instant.
        span.offsetMinutes = std::clamp(m_zone.offsetFromUtc(at) / 60, -kMaxOffsetMinutes, kMaxOffsetMinutes);
        if (m_zone.hasTransitions()) {
            // previousTransition looks strictly before its argument. The extra second makes a
            // transition exactly at this instant count as the span's start.
            const QTimeZone::OffsetData previous = m_zone.previousTransition(at.addSecs(1));
            const QTimeZone::OffsetData next = m_zone.nextTransition(at);
            if (previous.atUtc.isValid())
                span.from = previous.atUtc.toSecsSinceEpoch();
            if (next.atUtc.isValid())
                span.to = next.atUtc.toSecsSinceEpoch();
        }
    }
    // If the transitions don't enclose the instant, the offset is kept for this one second only,
    // so it can't be applied to others.
    if (span.from > unixSeconds || unixSeconds >= span.to)
        span = { unixSeconds, unixSeconds + 1, span.offsetMinutes };
    m_spans.insert(m_spans.begin(), span);
    return span.offsetMinutes;
}

// Needs room for kMaxLength characters at out, writes no terminating null and returns the end of
// the text.
char *RFC822DateWriter::write(char *out, double referenceSeconds)
{
    const qint64 utc = writtenSecond(referenceSeconds);
    // Offsets of a quarter hour (Nepal, Chatham) or of local mean time are valid RFC 822, but the
    // W3C validator warns of every such date; the same instant in UTC is read alike everywhere.
    const int zoneOffset = offsetMinutesAt(utc);
    // India's 330 minutes divide by 30 and stay; Nepal's 345 leave 15, so that date is written
    // with +0000.
    const int offset = zoneOffset % 30 == 0 ? zoneOffset : 0;
    // The offset could push an instant at either end into year 0 or 10000, which four digits can't
    // hold.
    const qint64 local = std::clamp(utc + qint64(offset) * 60, kFirstSecond, kLastSecond);

    // Rounds down, not toward zero, so the time of day is never negative: second -1 is 23:59:59 on
    // 31 December 1969.
    const sys_days day = floor<days>(sys_seconds(seconds(local)));
    const year_month_day date { day };
    const hh_mm_ss<seconds> time { sys_seconds(seconds(local)) - day };

    out = writeName(out, kWeekdays[weekday(day).c_encoding()]);
    out = writeName(out, ", ");
    const auto dayOfMonth = int(unsigned(date.day()));
    if (dayOfMonth >= 10)
        *out++ = char('0' + dayOfMonth / 10);
    *out++ = char('0' + dayOfMonth % 10);
    *out++ = ' ';
    out = writeName(out, kMonths[unsigned(date.month()) - 1]);
    *out++ = ' ';
    const int yearNumber = int(date.year());
    out = writeTwoDigits(out, yearNumber / 100);
    out = writeTwoDigits(out, yearNumber % 100);
    *out++ = ' ';
    out = writeTwoDigits(out, int(time.hours().count()));
    *out++ = ':';
    out = writeTwoDigits(out, int(time.minutes().count()));
    *out++ = ':';
    out = writeTwoDigits(out, int(time.seconds().count()));
    *out++ = ' ';
    *out++ = offset < 0 ? '-' : '+';
    // The sign is already written, so both parts use the absolute value: -210 gives 03 and 30,
    // hence "-0330".
    out = writeTwoDigits(out, std::abs(offset) / 60);
    return writeTwoDigits(out, std::abs(offset) % 60);
}

QByteArray formatRFC822Date(double referenceSeconds, const QTimeZone &zone)
{
    char text[RFC822DateWriter::kMaxLength];
    return QByteArray(text, RFC822DateWriter(zone).write(text, referenceSeconds) - text);
}

namespace {

// Setting bit 0x20 makes ASCII capitals small, so "JAN" equals "Jan". Lengths must match too:
// "Sunday" is not "Sun".
bool sameLetters(std::string_view a, std::string_view b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return (x | 0x20) == (y | 0x20); });
}

template <std::size_t N>
std::optional<unsigned> indexOfName(const std::array<std::string_view, N> &names, std::string_view name)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (sameLetters(names[i], name))
            return static_cast<unsigned>(i);
    }
    return std::nullopt;
}

struct NamedZone
{
    std::string_view name;
    int offsetMinutes;
};

constexpr std::array<NamedZone, 12> kNamedZones = { {
    { "GMT", 0 },
    { "UT", 0 },
    { "UTC", 0 },
    { "Z", 0 },
    { "EST", -5 * 60 },
    { "EDT", -4 * 60 },
    { "CST", -6 * 60 },
    { "CDT", -5 * 60 },
    { "MST", -7 * 60 },
    { "MDT", -6 * 60 },
    { "PST", -8 * 60 },
    { "PDT", -7 * 60 },
} };

// Gives minutes east of UTC from a sign with exactly four digits or from a listed name: "-0330" is
// 3 * 60 + 30 = 210, returned as -210.
std::optional<int> readZone(DateTextCursor &in)
{
    const bool plus = in.take('+');
    if (plus || in.take('-')) {
        const std::optional<int> digits = in.number(4, 4);
        if (!digits || *digits / 100 > 23 || *digits % 100 > 59)
            return std::nullopt;
        const int minutes = *digits / 100 * 60 + *digits % 100;
        return plus ? minutes : -minutes;
    }
    const std::string_view name = in.letters();
    for (const NamedZone &zone : kNamedZones) {
        if (sameLetters(zone.name, name))
            return zone.offsetMinutes;
    }
    return std::nullopt;
}

} // namespace

// The weekday may be left out. When present it must be a known name followed by a comma, but it
// isn't compared with the date.
std::optional<double> parseRFC822Date(std::string_view text)
{
    DateTextCursor in(text);
    if (in.startsWithLetter()) {
        if (!indexOfName(kWeekdays, in.letters()))
            return std::nullopt;
        in.skipSpace();
        if (!in.take(','))
            return std::nullopt;
        in.skipSpace();
    }

    const std::optional<int> dayOfMonth = in.number(1, 2);
    if (!dayOfMonth || !in.skipSpace())
        return std::nullopt;
    const std::optional<unsigned> monthIndex = indexOfName(kMonths, in.letters());
    if (!monthIndex || !in.skipSpace())
        return std::nullopt;
    std::size_t yearLength = 0;
    std::optional<int> yearNumber = in.number(2, 4, &yearLength);
    if (!yearNumber || yearLength == 3 || !in.skipSpace())
        return std::nullopt;
    // Two digits below 50 mean 2000 onward, the rest 1900 onward: "49" is 2049, "50" is 1950. The
    // length tells "49" from "0049", which stays year 49.
    if (yearLength == 2)
        *yearNumber += *yearNumber < 50 ? 2000 : 1900;

    const std::optional<int> hours = in.number(2, 2);
    if (!hours || !in.take(':'))
        return std::nullopt;
    const std::optional<int> minutes = in.number(2, 2);
    if (!minutes)
        return std::nullopt;
    // Seconds may be missing and then count as 0, but a colon without two digits after it empties
    // the value and the date is refused.
    std::optional<int> secondsOfMinute = 0;
    if (in.take(':'))
        secondsOfMinute = in.number(2, 2);
    if (!secondsOfMinute || !in.skipSpace())
        return std::nullopt;
    const std::optional<int> offsetMinutes = readZone(in);
    if (!offsetMinutes || !in.atEnd())
        return std::nullopt;

    const year_month_day date = year(*yearNumber) / month(*monthIndex + 1) / day(unsigned(*dayOfMonth));
    // A leap second (":60") is accepted and counts as the next second.
    if (*yearNumber < 1 || !date.ok() || *hours > 23 || *minutes > 59 || *secondsOfMinute > 60)
        return std::nullopt;
    // Local time is ahead of UTC by the offset, so it is subtracted: 12:00 +0200 is 10:00 UTC. The
    // date.ok() test must come first, because sys_days would turn 30 February into a day in March.
    const qint64 unixSeconds = qint64(sys_days(date).time_since_epoch().count()) * kSecondsPerDay
        + *hours * 3600 + *minutes * 60 + *secondsOfMinute - qint64(*offsetMinutes) * 60;
    return double(unixSeconds) - ReferenceDate::kUnixOffset;
}

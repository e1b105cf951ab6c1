#include "RFC822Date.h"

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

constexpr std::array<std::string_view, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths
    = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

constexpr qint64 kSecondsPerDay = 86400;

// Four year digits hold years 1 to 9999: a date outside them (infinities included) is written as
// the nearest end of that range, and NaN as the reference date itself.
constexpr qint64 kFirstSecond = sys_days(year(1) / January / 1).time_since_epoch().count() * kSecondsPerDay;
constexpr qint64 kLastSecond
    = sys_days(year(9999) / December / 31).time_since_epoch().count() * kSecondsPerDay + kSecondsPerDay - 1;

constexpr int kMaxOffsetMinutes = 99 * 60 + 59;

constexpr auto kTwoDigits = [] {
    std::array<char, 200> digits {};
    for (int i = 0; i < 100; ++i) {
        digits[2 * i] = static_cast<char>('0' + i / 10);
        digits[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return digits;
}();

char *writeTwoDigits(char *out, int value)
{
    std::memcpy(out, &kTwoDigits[2 * value], 2);
    return out + 2;
}

char *writeName(char *out, std::string_view name)
{
    std::memcpy(out, name.data(), 3);
    return out + 3;
}

} // namespace

RFC822DateFormatter::RFC822DateFormatter()
    : RFC822DateFormatter(QTimeZone::systemTimeZone())
{
}

RFC822DateFormatter::RFC822DateFormatter(QTimeZone zone)
    : m_zone(std::move(zone))
{
}

namespace {

/// The Unix second a date is written as.
qint64 writtenSecond(double referenceSeconds)
{
    // Flooring before adding the whole-second offset keeps a fraction just under a second from
    // being rounded up by the addition.
    const double unixSeconds = std::isnan(referenceSeconds) ? ReferenceDate::kUnixOffset
                                                            : std::floor(referenceSeconds) + ReferenceDate::kUnixOffset;
    return static_cast<qint64>(std::clamp(unixSeconds, double(kFirstSecond), double(kLastSecond)));
}

} // namespace

char *RFC822DateFormatter::write(char *out, double referenceSeconds)
{
    return write(out, referenceSeconds, offsetMinutesFor(referenceSeconds));
}

int RFC822DateFormatter::offsetMinutesFor(double referenceSeconds)
{
    return offsetMinutesAt(writtenSecond(referenceSeconds));
}

char *RFC822DateFormatter::write(char *out, double referenceSeconds, int offset)
{
    const qint64 utc = writtenSecond(referenceSeconds);
    const qint64 local = std::clamp(utc + qint64(offset) * 60, kFirstSecond, kLastSecond);

    qint64 dayNumber = local / kSecondsPerDay;
    qint64 secondOfDay = local % kSecondsPerDay;
    if (secondOfDay < 0) {
        secondOfDay += kSecondsPerDay;
        --dayNumber;
    }
    const sys_days day {days(dayNumber)};
    const year_month_day date {day};

    out = writeName(out, kWeekdays[weekday(day).c_encoding()]);
    *out++ = ',';
    *out++ = ' ';
    const auto dayOfMonth = static_cast<int>(unsigned(date.day()));
    if (dayOfMonth >= 10)
        *out++ = static_cast<char>('0' + dayOfMonth / 10);
    *out++ = static_cast<char>('0' + dayOfMonth % 10);
    *out++ = ' ';
    out = writeName(out, kMonths[unsigned(date.month()) - 1]);
    *out++ = ' ';
    const int yearNumber = int(date.year());
    out = writeTwoDigits(out, yearNumber / 100);
    out = writeTwoDigits(out, yearNumber % 100);
    *out++ = ' ';
    const auto second = static_cast<int>(secondOfDay);
    out = writeTwoDigits(out, second / 3600);
    *out++ = ':';
    out = writeTwoDigits(out, second / 60 % 60);
    *out++ = ':';
    out = writeTwoDigits(out, second % 60);
    *out++ = ' ';
    *out++ = offset < 0 ? '-' : '+';
    const int magnitude = std::abs(offset);
    out = writeTwoDigits(out, magnitude / 60);
    out = writeTwoDigits(out, magnitude % 60);
    return out;
}

QByteArray RFC822DateFormatter::format(double referenceSeconds)
{
    char buffer[kMaxLength];
    const char *end = write(buffer, referenceSeconds);
    return QByteArray(buffer, end - buffer);
}

int RFC822DateFormatter::offsetMinutesAt(qint64 unixSeconds)
{
    const auto contains = [unixSeconds](const OffsetSpan &span) {
        return span.from <= unixSeconds && unixSeconds < span.to;
    };
    if (m_lastSpan < m_spans.size() && contains(m_spans[m_lastSpan]))
        return m_spans[m_lastSpan].offsetMinutes;

    auto after = std::upper_bound(m_spans.begin(), m_spans.end(), unixSeconds,
        [](qint64 t, const OffsetSpan &span) { return t < span.from; });
    if (after != m_spans.begin() && contains(*std::prev(after))) {
        m_lastSpan = static_cast<std::size_t>(std::prev(after) - m_spans.begin());
        return std::prev(after)->offsetMinutes;
    }

    constexpr qint64 kAlways = std::numeric_limits<qint64>::max();
    OffsetSpan span {-kAlways, kAlways, 0};
    if (m_zone.isValid()) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(unixSeconds, Qt::UTC);
        // Local mean time offsets carry seconds that "+hhmm" cannot show; the local time is
        // computed with the same whole minutes, so the text still names the exact instant.
        span.offsetMinutes = std::clamp(m_zone.offsetFromUtc(at) / 60, -kMaxOffsetMinutes, kMaxOffsetMinutes);
        if (m_zone.hasTransitions()) {
            const QTimeZone::OffsetData previous = m_zone.previousTransition(at.addSecs(1));
            const QTimeZone::OffsetData next = m_zone.nextTransition(at);
            if (previous.atUtc.isValid())
                span.from = previous.atUtc.toSecsSinceEpoch();
            if (next.atUtc.isValid())
                span.to = next.atUtc.toSecsSinceEpoch();
        }
    }
    if (!contains(span)) {
        span.from = unixSeconds;
        span.to = unixSeconds + 1;
    }
    if (after != m_spans.begin())
        span.from = std::max(span.from, std::prev(after)->to);
    if (after != m_spans.end())
        span.to = std::min(span.to, after->from);
    after = m_spans.insert(after, span);
    m_lastSpan = static_cast<std::size_t>(after - m_spans.begin());
    return span.offsetMinutes;
}

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Names compare in any letter case as their letters folded to lower case and packed into one number.
constexpr quint32 nameKey(std::string_view name)
{
    quint32 key = 0;
    for (const char c : name)
        key = key << 8 | quint32(static_cast<unsigned char>(c) | 0x20);
    return key;
}

template <std::size_t N>
constexpr std::array<quint32, N> nameKeys(const std::array<std::string_view, N> &names)
{
    std::array<quint32, N> keys {};
    for (std::size_t i = 0; i < N; ++i)
        keys[i] = nameKey(names[i]);
    return keys;
}

constexpr auto kWeekdayKeys = nameKeys(kWeekdays);
constexpr auto kMonthKeys = nameKeys(kMonths);

template <std::size_t N>
std::optional<unsigned> indexOfName(const std::array<quint32, N> &keys, std::string_view name)
{
    if (name.size() != 3)
        return std::nullopt;
    const quint32 key = nameKey(name);
    for (std::size_t i = 0; i < N; ++i) {
        if (keys[i] == key)
            return static_cast<unsigned>(i);
    }
    return std::nullopt;
}

struct NamedZone
{
    quint32 key;
    int offsetMinutes;
};

constexpr std::array<NamedZone, 12> kNamedZones = {{
    {nameKey("GMT"), 0},
    {nameKey("UT"), 0},
    {nameKey("UTC"), 0},
    {nameKey("Z"), 0},
    {nameKey("EST"), -5 * 60},
    {nameKey("EDT"), -4 * 60},
    {nameKey("CST"), -6 * 60},
    {nameKey("CDT"), -5 * 60},
    {nameKey("MST"), -7 * 60},
    {nameKey("MDT"), -6 * 60},
    {nameKey("PST"), -8 * 60},
    {nameKey("PDT"), -7 * 60},
}};

class Cursor
{
public:
    explicit Cursor(std::string_view text)
        : m_text(text)
    {
    }

    [[nodiscard]] bool atEnd() const { return m_at == m_text.size(); }
    [[nodiscard]] bool startsWithLetter() const { return !atEnd() && isLetter(m_text[m_at]); }

    /// Returns whether any whitespace was there.
    bool skipSpace()
    {
        const std::size_t start = m_at;
        while (!atEnd() && isSpace(m_text[m_at]))
            ++m_at;
        return m_at != start;
    }

    bool take(char c)
    {
        if (atEnd() || m_text[m_at] != c)
            return false;
        ++m_at;
        return true;
    }

    std::string_view letters()
    {
        const std::size_t start = m_at;
        while (!atEnd() && isLetter(m_text[m_at]))
            ++m_at;
        return m_text.substr(start, m_at - start);
    }

    /// A run of digits whose length is one of the allowed ones; the length goes to `length`.
    std::optional<int> number(std::size_t minLength, std::size_t maxLength, std::size_t *length = nullptr)
    {
        const std::size_t start = m_at;
        int value = 0;
        while (!atEnd() && isDigit(m_text[m_at]) && m_at - start < maxLength + 1) {
            value = value * 10 + (m_text[m_at] - '0');
            ++m_at;
        }
        const std::size_t count = m_at - start;
        if (count < minLength || count > maxLength)
            return std::nullopt;
        if (length)
            *length = count;
        return value;
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

std::optional<int> readZone(Cursor &in)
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
    if (name.empty() || name.size() > 3)
        return std::nullopt;
    const quint32 key = nameKey(name);
    for (const NamedZone &zone : kNamedZones) {
        if (zone.key == key)
            return zone.offsetMinutes;
    }
    return std::nullopt;
}


struct DateFields
{
    int year;
    unsigned month; // 1 to 12
    unsigned day;
    int hours;
    int minutes;
    int seconds;
    int offsetMinutes;
};

constexpr bool isLeapYear(int y)
{
    return y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
}

constexpr unsigned daysInMonth(int y, unsigned m)
{
    constexpr std::array<unsigned char, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeapYear(y) ? 29 : kDays[m - 1];
}

/// Days from 1970-01-01 to a date of the proleptic Gregorian calendar (Howard Hinnant's
/// days_from_civil), without the checks of std::chrono: an import reads one date per item.
constexpr qint64 daysFromCivil(int y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const int era = (y >= 0 ? y : y - 399) / 400;
    const auto yearOfEra = unsigned(y - era * 400);
    const unsigned dayOfYear = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + qint64(dayOfEra) - 719468;
}

static_assert(daysFromCivil(1970, 1, 1) == 0);
static_assert(daysFromCivil(2001, 1, 1) == sys_days(year(2001) / January / 1).time_since_epoch().count());
static_assert(daysFromCivil(2024, 2, 29) == sys_days(year(2024) / February / 29).time_since_epoch().count());
static_assert(daysFromCivil(1, 1, 1) == sys_days(year(1) / January / 1).time_since_epoch().count());
static_assert(daysFromCivil(9999, 12, 31) == sys_days(year(9999) / December / 31).time_since_epoch().count());

std::optional<double> referenceSeconds(const DateFields &fields)
{
    // A leap second (":60") is accepted and counts as the next second.
    if (fields.year < 1 || fields.month < 1 || fields.month > 12 || fields.day < 1
        || fields.day > daysInMonth(fields.year, fields.month) || fields.hours > 23 || fields.minutes > 59
        || fields.seconds > 60)
        return std::nullopt;
    const qint64 unixSeconds = daysFromCivil(fields.year, fields.month, fields.day) * kSecondsPerDay
        + fields.hours * 3600 + fields.minutes * 60 + fields.seconds - qint64(fields.offsetMinutes) * 60;
    return double(unixSeconds) - ReferenceDate::kUnixOffset;
}

/// The three letters at `at` folded to lower case, packed as nameKey packs a name.
quint32 keyAt(const char *at)
{
    return nameKey(std::string_view(at, 3));
}

/// The month numbered 1 to 12 whose name has this key, or 0.
unsigned monthOfKey(quint32 key)
{
    for (unsigned i = 0; i < kMonthKeys.size(); ++i) {
        if (kMonthKeys[i] == key)
            return i + 1;
    }
    return 0;
}

bool isWeekdayKey(quint32 key)
{
    return std::find(kWeekdayKeys.begin(), kWeekdayKeys.end(), key) != kWeekdayKeys.end();
}

/// The form this program and most feeds write, "Mon, 1 Jan 2024 00:00:00 +0000", read at fixed
/// places; an import has one per item. Anything else is left to the general reader.
std::optional<double> readWrittenForm(std::string_view text)
{
    const std::size_t dayDigits = text.size() - 29;
    if (dayDigits != 1 && dayDigits != 2)
        return std::nullopt;
    const char *const s = text.data();
    const char *const t = s + dayDigits - 1; // t[n]: place n of the one-digit form
    const auto digit = [](char c) { return unsigned(static_cast<unsigned char>(c)) - unsigned('0'); };
    const auto twoDigits = [&](const char *at) { return int(digit(at[0]) * 10 + digit(at[1])); };

    // Every check is folded into one flag, so a date in the written form takes no early branch.
    constexpr std::array<int, 14> kDigitPlaces = {11, 12, 13, 14, 16, 17, 19, 20, 22, 23, 26, 27, 28, 29};
    bool wrong = s[3] != ',' || s[4] != ' ' || digit(s[5]) > 9 || (dayDigits == 2 && digit(s[6]) > 9) || t[6] != ' '
        || t[10] != ' ' || t[15] != ' ' || t[18] != ':' || t[21] != ':' || t[24] != ' '
        || (t[25] != '+' && t[25] != '-');
#pragma GCC unroll 14
    for (const int at : kDigitPlaces)
        wrong |= digit(t[at]) > 9;
    if (wrong)
        return std::nullopt;
    const unsigned monthNumber = monthOfKey(keyAt(t + 7));
    if (monthNumber == 0 || !isWeekdayKey(keyAt(s)))
        return std::nullopt;
    const int zoneHours = twoDigits(t + 26);
    const int zoneMinutes = twoDigits(t + 28);
    if (zoneHours > 23 || zoneMinutes > 59)
        return std::nullopt;
    const int offset = (zoneHours * 60 + zoneMinutes) * (t[25] == '-' ? -1 : 1);
    const auto dayOfMonth = unsigned(dayDigits == 1 ? int(digit(s[5])) : twoDigits(s + 5));
    return referenceSeconds({twoDigits(t + 11) * 100 + twoDigits(t + 13), monthNumber, dayOfMonth,
                             twoDigits(t + 16), twoDigits(t + 19), twoDigits(t + 22), offset});
}

} // namespace

std::optional<double> parseRFC822Date(std::string_view text)
{
    if (const std::optional<double> written = readWrittenForm(text))
        return written;

    Cursor in(text);
    in.skipSpace();
    if (in.startsWithLetter()) {
        if (!indexOfName(kWeekdayKeys, in.letters()))
            return std::nullopt;
        in.skipSpace();
        if (!in.take(','))
            return std::nullopt;
        in.skipSpace();
    }

    const std::optional<int> dayOfMonth = in.number(1, 2);
    if (!dayOfMonth || !in.skipSpace())
        return std::nullopt;
    const std::optional<unsigned> monthIndex = indexOfName(kMonthKeys, in.letters());
    if (!monthIndex || !in.skipSpace())
        return std::nullopt;
    std::size_t yearLength = 0;
    std::optional<int> yearNumber = in.number(2, 4, &yearLength);
    if (!yearNumber || yearLength == 3 || !in.skipSpace())
        return std::nullopt;
    if (yearLength == 2)
        *yearNumber += *yearNumber < 50 ? 2000 : 1900;

    const std::optional<int> hours = in.number(2, 2);
    if (!hours || !in.take(':'))
        return std::nullopt;
    const std::optional<int> minutes = in.number(2, 2);
    if (!minutes)
        return std::nullopt;
    std::optional<int> seconds = 0;
    if (in.take(':'))
        seconds = in.number(2, 2);
    if (!seconds || !in.skipSpace())
        return std::nullopt;
    const std::optional<int> offsetMinutes = readZone(in);
    in.skipSpace();
    if (!offsetMinutes || !in.atEnd())
        return std::nullopt;

    return referenceSeconds({*yearNumber, *monthIndex + 1, unsigned(*dayOfMonth), *hours, *minutes, *seconds,
                             *offsetMinutes});
}

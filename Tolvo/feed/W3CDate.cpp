#include "W3CDate.h"

#include "platform/ReferenceDate.h"

#include <chrono>

namespace {

using namespace std::chrono;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

class Cursor
{
public:
    explicit Cursor(std::string_view text)
        : m_text(text)
    {
        while (!m_text.empty() && isSpace(m_text.front()))
            m_text.remove_prefix(1);
        while (!m_text.empty() && isSpace(m_text.back()))
            m_text.remove_suffix(1);
    }

    [[nodiscard]] bool atEnd() const { return m_at == m_text.size(); }
    [[nodiscard]] char peek() const { return atEnd() ? '\0' : m_text[m_at]; }

    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }

    /// Exactly `length` digits.
    std::optional<int> digits(std::size_t length)
    {
        int value = 0;
        for (std::size_t i = 0; i < length; ++i) {
            if (!isDigit(peek()))
                return std::nullopt;
            value = value * 10 + (m_text[m_at++] - '0');
        }
        return value;
    }

    /// The fraction after a decimal point, as a part of a second.
    std::optional<double> fraction()
    {
        double value = 0;
        double scale = 0.1;
        const std::size_t start = m_at;
        while (isDigit(peek())) {
            value += (m_text[m_at++] - '0') * scale;
            scale /= 10;
        }
        return m_at == start ? std::nullopt : std::optional(value);
    }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
};

std::optional<int> readZone(Cursor &in)
{
    if (in.take('Z') || in.take('z'))
        return 0;
    const bool plus = in.take('+');
    if (!plus && !in.take('-'))
        return std::nullopt;
    const std::optional<int> hours = in.digits(2);
    in.take(':');
    const std::optional<int> minutes = in.digits(2);
    if (!hours || !minutes || *hours > 23 || *minutes > 59)
        return std::nullopt;
    const int offset = *hours * 60 + *minutes;
    return plus ? offset : -offset;
}

} // namespace

std::optional<double> parseW3CDate(std::string_view text)
{
    Cursor in(text);
    const std::optional<int> yearNumber = in.digits(4);
    if (!yearNumber || !in.take('-'))
        return std::nullopt;
    const std::optional<int> monthNumber = in.digits(2);
    if (!monthNumber || !in.take('-'))
        return std::nullopt;
    const std::optional<int> dayNumber = in.digits(2);
    if (!dayNumber)
        return std::nullopt;
    const year_month_day date = year(*yearNumber) / month(unsigned(*monthNumber)) / day(unsigned(*dayNumber));
    if (*yearNumber < 1 || !date.ok())
        return std::nullopt;
    double seconds = double(sys_days(date).time_since_epoch().count()) * 86400.0;

    if (!in.atEnd()) {
        if (!in.take('T') && !in.take('t') && !in.take(' '))
            return std::nullopt;
        const std::optional<int> hours = in.digits(2);
        if (!hours || !in.take(':'))
            return std::nullopt;
        const std::optional<int> minutes = in.digits(2);
        std::optional<int> wholeSeconds = 0;
        std::optional<double> fraction = 0.0;
        if (minutes && in.take(':')) {
            wholeSeconds = in.digits(2);
            if (in.take('.'))
                fraction = in.fraction();
        }
        const std::optional<int> offsetMinutes = readZone(in);
        // A leap second (":60") counts as the next second, as in RFC 822 dates.
        if (!minutes || !wholeSeconds || !fraction || !offsetMinutes || *hours > 23 || *minutes > 59
            || *wholeSeconds > 60)
            return std::nullopt;
        seconds += *hours * 3600.0 + *minutes * 60.0 + *wholeSeconds + *fraction - *offsetMinutes * 60.0;
    }
    if (!in.atEnd())
        return std::nullopt;
    return seconds - ReferenceDate::kUnixOffset;
}

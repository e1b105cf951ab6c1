#include "W3CDate.h"

#include "DateTextCursor.h"
#include "platform/ReferenceDate.h"

#include <chrono>

namespace {

using namespace std::chrono;

std::optional<int> readZone(DateTextCursor &in)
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
    DateTextCursor in(text);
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

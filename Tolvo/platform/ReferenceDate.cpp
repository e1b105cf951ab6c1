#include "ReferenceDate.h"

#include <chrono>
#include <cmath>

namespace ReferenceDate {

double now()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration<double>(system_clock::now().time_since_epoch());
    return sinceEpoch.count() - kUnixOffset;
}

QDateTime toDateTime(double referenceSeconds)
{
    if (!std::isfinite(referenceSeconds))
        return {};
    const double ms = std::round((referenceSeconds + kUnixOffset) * 1000.0);
    // Beyond what 64-bit milliseconds hold (a date typed into the file by hand): no moment at all,
    // rather than a conversion with no defined result.
    if (std::fabs(ms) >= 0x1p63)
        return {};
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(ms), Qt::UTC);
}

double fromDateTime(const QDateTime &dateTime)
{
    return static_cast<double>(dateTime.toMSecsSinceEpoch()) / 1000.0 - kUnixOffset;
}

} // namespace ReferenceDate

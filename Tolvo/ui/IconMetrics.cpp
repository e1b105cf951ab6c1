#include "IconMetrics.h"

#include <QFontInfo>

#include <cmath>

namespace {

// The pixel size of the font the small icon is drawn beside.
constexpr double kDefaultFontPixels = 12.0;

} // namespace

int IconMetrics::small(const QFont &font) const
{
    return scaled(font, 1.0);
}

int IconMetrics::scaled(const QFont &font, double scale) const
{
    const double pixels = QFontInfo(font).pixelSize();
    return static_cast<int>(std::lround(kSmallIcon * scale * pixels / kDefaultFontPixels));
}

#include "StatusColors.h"

#include <algorithm>
#include <cmath>

namespace {

// The hues the status colours start from; readableOn() moves only their lightness.
const QColor kErrorHue = QColor(0xd0, 0x30, 0x2f);
const QColor kWarningHue = QColor(0xc0, 0x80, 0x00);
// How much of the hue a banner's fill takes.
constexpr double kFillStrength = 0.22;

double luminance(const QColor &c)
{
    const auto channel
        = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor blend(const QColor &background, const QColor &tint, double strength)
{
    const auto mix = [&](double b, double t) { return b + (t - b) * strength; };
    return QColor::fromRgbF(float(mix(background.redF(), tint.redF())),
        float(mix(background.greenF(), tint.greenF())), float(mix(background.blueF(), tint.blueF())));
}

} // namespace

double StatusColors::contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor StatusColors::readable(const QColor &color, const QColor &other) const
{
    QColor shown = color;
    shown.setAlpha(255);
    return readableOn(blend(other, shown, color.alphaF()), other);
}

QColor StatusColors::readableOn(const QColor &color, const QColor &background)
{
    if (contrast(color, background) >= kMinimumContrast)
        return color;
    // One of black and white always reaches the contrast; walk towards that one.
    const bool darken = contrast(Qt::black, background) >= contrast(Qt::white, background);
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    color.getHslF(&hue, &saturation, &lightness);
    constexpr int kSteps = 100;
    for (int step = 1; step < kSteps; ++step) {
        const float t = float(step) / kSteps;
        const float shade = darken ? lightness * (1 - t) : lightness + (1 - lightness) * t;
        const QColor candidate = QColor::fromHslF(hue, saturation, shade);
        if (contrast(candidate, background) >= kMinimumContrast)
            return candidate;
    }
    return darken ? QColor(Qt::black) : QColor(Qt::white);
}

QColor StatusColors::error(const QColor &background) const
{
    return readableOn(kErrorHue, background);
}

QColor StatusColors::warning(const QColor &background) const
{
    return readableOn(kWarningHue, background);
}

QColor StatusColors::link(const QColor &link, const QColor &background) const
{
    return readableOn(link, background);
}

QColor StatusColors::errorFill(const QColor &background) const
{
    return blend(background, kErrorHue, kFillStrength);
}

QColor StatusColors::warningFill(const QColor &background) const
{
    return blend(background, kWarningHue, kFillStrength);
}

#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The window's status colours (error, warning, link), each derived from the palette colour it is
/// drawn on so that it reads there: text at least kMinimumContrast to its background as WCAG
/// measures it, in light and dark palettes alike. QML asks for them instead of naming colours.
class StatusColors : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// WCAG's level AA for normal text.
    static constexpr double kMinimumContrast = 4.5;

    using QObject::QObject;

    /// Text that reports a failure, on this background.
    Q_INVOKABLE [[nodiscard]] QColor error(const QColor &background) const;
    /// Text that warns, on this background.
    Q_INVOKABLE [[nodiscard]] QColor warning(const QColor &background) const;
    /// The palette's link colour, changed only as far as it must be to read on this background.
    Q_INVOKABLE [[nodiscard]] QColor link(const QColor &link, const QColor &background) const;
    /// A banner's fill for a failure or a warning: the background tinted, the palette's text still
    /// reading on it.
    Q_INVOKABLE [[nodiscard]] QColor errorFill(const QColor &background) const;
    Q_INVOKABLE [[nodiscard]] QColor warningFill(const QColor &background) const;

    /// A palette colour changed only as far as it must be to read against `other`: a text on its
    /// background, or a fill under its text. A translucent colour (a placeholder's) is taken as
    /// it shows over `other`.
    Q_INVOKABLE [[nodiscard]] QColor readable(const QColor &color, const QColor &other) const;

    /// The contrast ratio of two opaque colours, from 1 to 21.
    [[nodiscard]] static double contrast(const QColor &a, const QColor &b);
    /// color itself when it reads on background; otherwise the same hue made darker or lighter
    /// (whichever can reach the contrast) until it does.
    [[nodiscard]] static QColor readableOn(const QColor &color, const QColor &background);
};

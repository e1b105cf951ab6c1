#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// Icon sizes that follow the text beside them, so a larger application font makes the icons
/// grow as much: kSmallIcon pixels at a 9-point font, in whole pixels so they stay sharp.
class IconMetrics : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// A small icon's size at a 12-pixel font, the desktop's default 9 points.
    static constexpr int kSmallIcon = 16;

    using QObject::QObject;

    /// The side of an icon drawn beside text in this font.
    Q_INVOKABLE [[nodiscard]] int small(const QFont &font) const;
    /// The side of a picture that stands for something larger than a line: scale times small().
    Q_INVOKABLE [[nodiscard]] int scaled(const QFont &font, double scale) const;
};

#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Dates as the user reads and types them, in the user's locale and time zone.
namespace DateTimeText {

/// The locale's short date with a four-digit year, then its short time: "1/15/2024 3:04 PM".
[[nodiscard]] QString dateTimeFormat(const QLocale &locale);
/// Month, day and year without the weekday or the time: "January 15, 2024".
[[nodiscard]] QString dateFormat(const QLocale &locale);

[[nodiscard]] QString formatDateTime(const QDateTime &dateTime, const QLocale &locale);
[[nodiscard]] QString formatDate(const QDateTime &dateTime, const QLocale &locale);

/// Reads what formatDateTime writes, or ISO "yyyy-MM-dd HH:mm". The text names a minute; the
/// seconds and milliseconds of `previous` are kept, so reading back an unchanged text changes
/// nothing. Invalid when the text is neither.
[[nodiscard]] QDateTime parseDateTime(const QString &text, const QDateTime &previous, const QLocale &locale);

/// `current` moved to another local day (month 1 to 12), keeping its local time of day.
[[nodiscard]] QDateTime withDay(const QDateTime &current, int year, int month, int day);
/// `current` at another local hour and minute, keeping its day and its seconds.
[[nodiscard]] QDateTime withTime(const QDateTime &current, int hour, int minute);

} // namespace DateTimeText

/// Formatting for QML, in the default locale.
class DateTimeTextProvider : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DateTimeText)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE [[nodiscard]] QString formatDate(const QDateTime &dateTime) const;
};

#include "DateTimeText.h"

#include <QRegularExpression>

namespace DateTimeText {

namespace {

// Two-digit years are ambiguous to type and to read back.
QString withFullYear(QString format)
{
    static const QRegularExpression shortYear(QStringLiteral("(?<!y)yy(?!y)"));
    return format.replace(shortYear, QStringLiteral("yyyy"));
}

// A local time the clocks skip, when they go forward, is taken as the clocks would show it had
// they not jumped (02:30 becomes 03:30), as Qt's own day and month arithmetic does; Qt 6.4 makes
// it an invalid QDateTime instead.
//
// A local time the clocks show twice, when they go back, keeps the occurrence of the date it
// replaces: moving the second 02:30 to 02:45 stays in the second hour.
QDateTime localDateTime(QDate date, QTime time, const QDateTime &previous)
{
    if (previous.isValid()) {
        const QDateTime sameOffset
            = QDateTime(date, time, Qt::OffsetFromUTC, previous.toLocalTime().offsetFromUtc()).toLocalTime();
        if (sameOffset.date() == date && sameOffset.time() == time)
            return sameOffset;
    }
    const QDateTime local(date, time);
    if (local.isValid() || !date.isValid() || !time.isValid())
        return local;
    const int offsetBefore = QDateTime(date.addDays(-1), time).offsetFromUtc();
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetBefore).toLocalTime();
}

// The same form with day, month and hour of one or two digits: "1.2.2026 9:05" as well as the
// "01.02.2026 09:05" shown. Minutes keep their two digits, years their four.
QString withoutLeadingZeros(const QString &format)
{
    QString lenient;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        while (!quoted && i + run < format.size() && format[i + run] == c)
            ++run;
        if (c == u'\'')
            quoted = !quoted;
        const bool twoDigits = !quoted && run == 2 && QStringView(u"dMHh").contains(c);
        lenient += format.sliced(i, twoDigits ? 1 : run);
        i += run;
    }
    return lenient;
}

QDateTime keepingSubMinute(const QDateTime &parsed, const QDateTime &previous)
{
    const QDateTime local = previous.toLocalTime();
    const QTime time = parsed.time();
    return localDateTime(parsed.date(),
        QTime(time.hour(), time.minute(), local.time().second(), local.time().msec()), previous);
}

} // namespace

QString dateTimeFormat(const QLocale &locale)
{
    // Hours and minutes only: some locales' short time still carries seconds.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    QString time = locale.timeFormat(QLocale::ShortFormat).remove(seconds);
    QString format = withFullYear(locale.dateFormat(QLocale::ShortFormat)) + u' ' + time;
    // Some locales put no-break spaces before AM/PM; people type ordinary ones.
    format.replace(QChar(0x202F), u' ').replace(QChar(0x00A0), u' ');
    return format;
}

QString dateFormat(const QLocale &locale)
{
    // The long form without its weekday and the separators that came with it.
    static const QRegularExpression weekday(QStringLiteral("[\\s,]*d{4}[\\s,]*"));
    QString format = locale.dateFormat(QLocale::LongFormat);
    const QRegularExpressionMatch match = weekday.match(format);
    if (match.hasMatch()) {
        const bool atEdge = match.capturedStart() == 0 || match.capturedEnd() == format.size();
        format.replace(
            match.capturedStart(), match.capturedLength(), atEdge ? QString() : QStringLiteral(" "));
    }
    if (!format.contains(u'y') || !format.contains(u'M'))
        return withFullYear(locale.dateFormat(QLocale::ShortFormat));
    return format.trimmed();
}

QString formatDateTime(const QDateTime &dateTime, const QLocale &locale)
{
    return dateTime.isValid() ? locale.toString(dateTime.toLocalTime(), dateTimeFormat(locale)) : QString();
}

QString formatDate(const QDateTime &dateTime, const QLocale &locale)
{
    return dateTime.isValid() ? locale.toString(dateTime.toLocalTime().date(), dateFormat(locale))
                              : QString();
}

QDateTime parseDateTime(const QString &text, const QDateTime &previous, const QLocale &locale)
{
    const QString trimmed = text.simplified();
    const QString shown = dateTimeFormat(locale);
    for (const QString &format : { shown, withoutLeadingZeros(shown), QStringLiteral("yyyy-MM-dd HH:mm") }) {
        // In the hour the clocks skip the result is invalid, but its date and time are read.
        const QDateTime parsed = locale.toDateTime(trimmed, format);
        if (parsed.date().isValid() && parsed.time().isValid())
            return keepingSubMinute(parsed, previous);
    }
    return {};
}

QDateTime withDay(const QDateTime &current, int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        return {};
    return localDateTime(date, current.toLocalTime().time(), current);
}

QDateTime withTime(const QDateTime &current, int hour, int minute)
{
    const QDateTime local = current.toLocalTime();
    const QTime time(hour, minute, local.time().second(), local.time().msec());
    if (!time.isValid())
        return {};
    return localDateTime(local.date(), time, current);
}

} // namespace DateTimeText

QString DateTimeTextProvider::formatDate(const QDateTime &dateTime) const
{
    return DateTimeText::formatDate(dateTime, QLocale());
}

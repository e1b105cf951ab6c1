#pragma once

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The state behind a date-and-time field: the value as the user reads it, typed text read back in
/// the user's locale, and the picks of a calendar. Every change the user makes comes out through
/// edited(); `value` itself follows whatever it is bound to.
class DateTimeInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QDateTime value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString text READ text NOTIFY valueChanged)
    Q_PROPERTY(QString format READ format CONSTANT)
    Q_PROPERTY(QString example READ example CONSTANT)
    Q_PROPERTY(int year READ year NOTIFY valueChanged)
    Q_PROPERTY(int month READ month NOTIFY valueChanged) // 1 to 12
    Q_PROPERTY(int day READ day NOTIFY valueChanged)
    Q_PROPERTY(int hour READ hour NOTIFY valueChanged)
    Q_PROPERTY(int minute READ minute NOTIFY valueChanged)

public:
    explicit DateTimeInput(QObject *parent = nullptr);

    [[nodiscard]] QDateTime value() const { return m_value; }
    void setValue(const QDateTime &value);
    [[nodiscard]] QString text() const;
    /// The pattern typed text must follow, as a hint for people: "M/d/yyyy h:mm AM/PM".
    [[nodiscard]] QString format() const;
    /// The same, shown by example: this year's last minute, "31 Dec 2026 23:59".
    [[nodiscard]] QString example() const;

    [[nodiscard]] int year() const { return local().date().year(); }
    [[nodiscard]] int month() const { return local().date().month(); }
    [[nodiscard]] int day() const { return local().date().day(); }
    [[nodiscard]] int hour() const { return local().time().hour(); }
    [[nodiscard]] int minute() const { return local().time().minute(); }

    void setLocale(const QLocale &locale) { m_locale = locale; }

    [[nodiscard]] Q_INVOKABLE bool acceptsText(const QString &text) const;
    /// Takes typed text; returns false, changing nothing, when it cannot be read.
    Q_INVOKABLE bool commitText(const QString &text);
    Q_INVOKABLE void pickDay(int year, int month, int day);
    Q_INVOKABLE void addDays(int days);
    Q_INVOKABLE void addMonths(int months);
    Q_INVOKABLE void pickTime(int hour, int minute);

Q_SIGNALS:
    void valueChanged();
    void edited(const QDateTime &value);

private:
    [[nodiscard]] QDateTime local() const { return m_value.toLocalTime(); }
    void edit(const QDateTime &value);

    QDateTime m_value;
    QLocale m_locale;
};

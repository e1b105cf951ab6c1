#include "DateTimeInput.h"

#include "DateTimeText.h"

DateTimeInput::DateTimeInput(QObject *parent)
    : QObject(parent)
    , m_value(QDateTime::currentDateTime())
{ }

void DateTimeInput::setValue(const QDateTime &value)
{
    if (!value.isValid() || value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
}

QString DateTimeInput::text() const
{
    return DateTimeText::formatDateTime(m_value, m_locale);
}

QString DateTimeInput::format() const
{
    // "AP" means nothing to a reader; show the words it stands for.
    return DateTimeText::dateTimeFormat(m_locale)
        .replace(QStringLiteral("AP"), m_locale.amText() + u'/' + m_locale.pmText())
        .replace(QStringLiteral("ap"), m_locale.amText().toLower() + u'/' + m_locale.pmText().toLower());
}

QString DateTimeInput::example() const
{
    const QDate lastDay(QDate::currentDate().year(), 12, 31);
    return DateTimeText::formatDateTime(QDateTime(lastDay, QTime(23, 59)), m_locale);
}

bool DateTimeInput::acceptsText(const QString &text) const
{
    return DateTimeText::parseDateTime(text, m_value, m_locale).isValid();
}

bool DateTimeInput::commitText(const QString &text)
{
    const QDateTime parsed = DateTimeText::parseDateTime(text, m_value, m_locale);
    if (!parsed.isValid())
        return false;
    edit(parsed);
    return true;
}

void DateTimeInput::pickDay(int year, int month, int day)
{
    edit(DateTimeText::withDay(m_value, year, month, day));
}

void DateTimeInput::addDays(int days)
{
    edit(local().addDays(days));
}

void DateTimeInput::addMonths(int months)
{
    edit(local().addMonths(months));
}

void DateTimeInput::pickTime(int hour, int minute)
{
    const QDateTime picked = DateTimeText::withTime(m_value, hour, minute);
    const QTime shown = local().time();
    // Stepping back into an hour the clocks skip resolves to the time shown, where the box would
    // not follow: go on past the skipped hour instead.
    if (picked == m_value && QTime(hour, minute) < QTime(shown.hour(), shown.minute())) {
        edit(m_value.addSecs(-3600));
        return;
    }
    edit(picked);
}

void DateTimeInput::edit(const QDateTime &value)
{
    if (!value.isValid() || value == m_value)
        return;
    m_value = value;
    Q_EMIT valueChanged();
    Q_EMIT edited(m_value);
}

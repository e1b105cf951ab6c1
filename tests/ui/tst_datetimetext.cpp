// Dates as users read and type them, across locales.
#include "ui/DateTimeInput.h"
#include "ui/DateTimeText.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

class DateTimeTextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cardDates_data();
    void cardDates();
    void typedTextReadsBack_data();
    void typedTextReadsBack();
    void typedText_data();
    void typedText();
    void calendarPicksKeepTheRest();
    void timesTheClocksSkipMoveOn_data();
    void timesTheClocksSkipMoveOn();
    void timesTheClocksShowTwiceKeepTheirOccurrence_data();
    void timesTheClocksShowTwiceKeepTheirOccurrence();
    void inputReportsOnlyUserEdits();
    void goingBackIntoTheSkippedHourGoesPastIt_data();
    void goingBackIntoTheSkippedHourGoesPastIt();
};

void DateTimeTextTest::initTestCase()
{
    qputenv("TZ", "Europe/Berlin");
}

void DateTimeTextTest::cardDates_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en_US") << QStringLiteral("en_US") << QStringLiteral("January 15, 2024");
    QTest::newRow("en_GB") << QStringLiteral("en_GB") << QStringLiteral("15 January 2024");
    QTest::newRow("de_DE") << QStringLiteral("de_DE") << QStringLiteral("15. Januar 2024");
    QTest::newRow("fr_FR") << QStringLiteral("fr_FR") << QStringLiteral("15 janvier 2024");
    QTest::newRow("ja_JP") << QStringLiteral("ja_JP") << QStringLiteral("2024年1月15日");
}

void DateTimeTextTest::cardDates()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // Late in the evening in UTC is already the next day in Berlin: the card shows the local day.
    const QDateTime moment(QDate(2024, 1, 14), QTime(23, 30, 5), Qt::UTC);
    QCOMPARE(DateTimeText::formatDate(moment, QLocale(locale)), expected);
    QCOMPARE(DateTimeText::formatDate(QDateTime(), QLocale(locale)), QString());
}

void DateTimeTextTest::typedTextReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    for (const char *name : { "en_US", "en_GB", "de_DE", "fr_FR", "ja_JP", "C", "ar_EG", "ko_KR" })
        QTest::newRow(name) << QString::fromLatin1(name);
}

void DateTimeTextTest::typedTextReadsBack()
{
    QFETCH(QString, locale);
    const QLocale l(locale);
    const QDateTime value(QDate(2031, 11, 30), QTime(19, 7, 42, 318));
    const QString text = DateTimeText::formatDateTime(value, l);
    QVERIFY2(text.contains(l.toString(2031).remove(l.groupSeparator())), qPrintable(text));
    QCOMPARE(DateTimeText::parseDateTime(text, value, l), value);

    // A changed minute is taken; what the text cannot say is kept from before.
    const QDateTime other(QDate(2030, 2, 3), QTime(8, 59));
    QCOMPARE(DateTimeText::parseDateTime(DateTimeText::formatDateTime(other, l), value, l),
        QDateTime(QDate(2030, 2, 3), QTime(8, 59, 42, 318)));
}

void DateTimeTextTest::typedText_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    QTest::newRow("US afternoon") << QStringLiteral("en_US") << QStringLiteral("1/15/2024 3:04 PM")
                                  << QDateTime(QDate(2024, 1, 15), QTime(15, 4, 9));
    QTest::newRow("US, spaces around") << QStringLiteral("en_US") << QStringLiteral("  1/15/2024   3:04 PM ")
                                       << QDateTime(QDate(2024, 1, 15), QTime(15, 4, 9));
    QTest::newRow("German") << QStringLiteral("de_DE") << QStringLiteral("15.01.2024 15:04")
                            << QDateTime(QDate(2024, 1, 15), QTime(15, 4, 9));
    // Day, month and hour as people write them, without the leading zero the shown form has.
    QTest::newRow("German, no leading zeros") << QStringLiteral("de_DE") << QStringLiteral("1.2.2026 9:05")
                                              << QDateTime(QDate(2026, 2, 1), QTime(9, 5, 9));
    QTest::newRow("German, hour without zero") << QStringLiteral("de_DE") << QStringLiteral("01.02.2026 9:05")
                                               << QDateTime(QDate(2026, 2, 1), QTime(9, 5, 9));
    QTest::newRow("British, no leading zeros") << QStringLiteral("en_GB") << QStringLiteral("1/2/2026 9:05")
                                               << QDateTime(QDate(2026, 2, 1), QTime(9, 5, 9));
    QTest::newRow("German, minutes of one digit")
        << QStringLiteral("de_DE") << QStringLiteral("1.2.2026 9:5") << QDateTime();
    QTest::newRow("German, two-digit year")
        << QStringLiteral("de_DE") << QStringLiteral("1.2.26 9:05") << QDateTime();
    QTest::newRow("ISO in any locale") << QStringLiteral("de_DE") << QStringLiteral("2024-01-15 15:04")
                                       << QDateTime(QDate(2024, 1, 15), QTime(15, 4, 9));
    QTest::newRow("no time") << QStringLiteral("en_US") << QStringLiteral("1/15/2024") << QDateTime();
    QTest::newRow("no such day") << QStringLiteral("en_US") << QStringLiteral("2/30/2024 3:04 PM")
                                 << QDateTime();
    QTest::newRow("words") << QStringLiteral("en_US") << QStringLiteral("tomorrow") << QDateTime();
    QTest::newRow("empty") << QStringLiteral("en_US") << QString() << QDateTime();
}

void DateTimeTextTest::typedText()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime previous(QDate(2024, 1, 1), QTime(0, 0, 9));
    QCOMPARE(DateTimeText::parseDateTime(text, previous, QLocale(locale)), expected);
}

void DateTimeTextTest::calendarPicksKeepTheRest()
{
    const QDateTime value(QDate(2024, 3, 30), QTime(21, 45, 12, 5));
    QCOMPARE(DateTimeText::withDay(value, 2024, 4, 2), QDateTime(QDate(2024, 4, 2), QTime(21, 45, 12, 5)));
    QCOMPARE(DateTimeText::withDay(value, 2024, 2, 30), QDateTime());
    QCOMPARE(DateTimeText::withTime(value, 6, 1), QDateTime(QDate(2024, 3, 30), QTime(6, 1, 12, 5)));
    QCOMPARE(DateTimeText::withTime(value, 24, 0), QDateTime());
}

void DateTimeTextTest::timesTheClocksSkipMoveOn_data()
{
    // Berlin's clocks jump from 02:00 to 03:00 on 29 March 2026: 02:30 is never shown there. Each
    // way of reaching it lands where the clocks stand an hour on, and none is refused.
    QTest::addColumn<std::function<QDateTime(const QDateTime &)>>("reach");
    QTest::newRow("typed") << std::function([](const QDateTime &previous) {
        return DateTimeText::parseDateTime(
            QStringLiteral("3/29/2026 2:30 AM"), previous, QLocale(QStringLiteral("en_US")));
    });
    QTest::newRow("typed in ISO") << std::function([](const QDateTime &previous) {
        return DateTimeText::parseDateTime(
            QStringLiteral("2026-03-29 02:30"), previous, QLocale(QStringLiteral("de_DE")));
    });
    QTest::newRow("day picked") << std::function(
        [](const QDateTime &previous) { return DateTimeText::withDay(previous, 2026, 3, 29); });
    QTest::newRow("time picked") << std::function([](const QDateTime &) {
        return DateTimeText::withTime(QDateTime(QDate(2026, 3, 29), QTime(9, 0, 7)), 2, 30);
    });
    QTest::newRow("months added") << std::function([](const QDateTime &) {
        DateTimeInput input;
        input.setValue(QDateTime(QDate(2026, 1, 29), QTime(2, 30, 7)));
        input.addMonths(2);
        return input.value();
    });
}

void DateTimeTextTest::timesTheClocksSkipMoveOn()
{
    QFETCH(std::function<QDateTime(const QDateTime &)>, reach);
    const QDateTime previous(QDate(2026, 3, 20), QTime(2, 30, 7));
    const QDateTime reached = reach(previous);
    QVERIFY(reached.isValid());
    QCOMPARE(reached.toUTC(), QDateTime(QDate(2026, 3, 29), QTime(1, 30, 7), Qt::UTC));
    QCOMPARE(reached.toLocalTime().time(), QTime(3, 30, 7));
}

void DateTimeTextTest::timesTheClocksShowTwiceKeepTheirOccurrence_data()
{
    // Berlin's clocks go back from 03:00 to 02:00 on 27 October 2024: 02:00 to 03:00 comes twice,
    // first in summer time (00:00 UTC on), then in winter time (01:00 UTC on).
    QTest::addColumn<QDateTime>("previous"); // UTC
    QTest::addColumn<std::function<QDateTime(const QDateTime &)>>("change");
    QTest::addColumn<QDateTime>("expected"); // UTC
    const QDateTime first(QDate(2024, 10, 27), QTime(0, 30, 7), Qt::UTC);
    const QDateTime second(QDate(2024, 10, 27), QTime(1, 30, 7), Qt::UTC);
    const auto typed = [](const char *text) {
        return std::function([text](const QDateTime &previous) {
            return DateTimeText::parseDateTime(
                QString::fromLatin1(text), previous, QLocale(QStringLiteral("en_US")));
        });
    };
    const auto timePicked
        = std::function([](const QDateTime &previous) { return DateTimeText::withTime(previous, 2, 45); });
    const auto dayPicked = std::function(
        [](const QDateTime &previous) { return DateTimeText::withDay(previous, 2024, 10, 27); });
    QTest::newRow("second 02:30, typed 02:45")
        << second << typed("10/27/2024 2:45 AM") << QDateTime(QDate(2024, 10, 27), QTime(1, 45, 7), Qt::UTC);
    QTest::newRow("first 02:30, typed 02:45")
        << first << typed("10/27/2024 2:45 AM") << QDateTime(QDate(2024, 10, 27), QTime(0, 45, 7), Qt::UTC);
    QTest::newRow("second 02:30, time picked")
        << second << timePicked << QDateTime(QDate(2024, 10, 27), QTime(1, 45, 7), Qt::UTC);
    QTest::newRow("second 02:30, same day picked") << second << dayPicked << second;
    QTest::newRow("first 02:30, same day picked") << first << dayPicked << first;
    // Out of the repeated hour, the offset of the day reached.
    QTest::newRow("second 02:30, typed 04:00")
        << second << typed("10/27/2024 4:00 AM") << QDateTime(QDate(2024, 10, 27), QTime(3, 0, 7), Qt::UTC);
    QTest::newRow("second 02:30, typed the day before")
        << second << typed("10/26/2024 2:30 AM") << QDateTime(QDate(2024, 10, 26), QTime(0, 30, 7), Qt::UTC);
}

void DateTimeTextTest::timesTheClocksShowTwiceKeepTheirOccurrence()
{
    QFETCH(QDateTime, previous);
    QFETCH(std::function<QDateTime(const QDateTime &)>, change);
    QFETCH(QDateTime, expected);
    const QDateTime reached = change(previous.toLocalTime());
    QVERIFY(reached.isValid());
    QCOMPARE(reached.toUTC(), expected);
}

void DateTimeTextTest::inputReportsOnlyUserEdits()
{
    DateTimeInput input;
    input.setLocale(QLocale(QStringLiteral("en_US")));
    const QDateTime start(QDate(2024, 1, 31), QTime(10, 20, 30));
    input.setValue(start);
    QSignalSpy edits(&input, &DateTimeInput::edited);
    QCOMPARE(input.text(), QStringLiteral("1/31/2024 10:20 AM"));
    QCOMPARE(input.month(), 1);

    QVERIFY(input.commitText(input.text()));
    QCOMPARE(edits.count(), 0);
    QVERIFY(!input.commitText(QStringLiteral("31/1/2024 10:20")));
    QCOMPARE(input.value(), start);

    input.addMonths(1);
    QCOMPARE(input.value(), QDateTime(QDate(2024, 2, 29), QTime(10, 20, 30)));
    input.addDays(1);
    input.pickTime(23, 59);
    QVERIFY(input.commitText(QStringLiteral("3/2/2024 1:05 PM")));
    QCOMPARE(edits.count(), 4);
    QCOMPARE(edits.constLast().constFirst().toDateTime(), QDateTime(QDate(2024, 3, 2), QTime(13, 5, 30)));

    input.setValue(start);
    QCOMPARE(edits.count(), 4);
}

void DateTimeTextTest::goingBackIntoTheSkippedHourGoesPastIt_data()
{
    // Berlin skips 02:00 to 03:00 on 29 March 2026. The hour box stepped down from 03 asks for 02,
    // which would resolve to the 03 shown: the box would read 02 while the post stays at 03.
    QTest::addColumn<QTime>("shown");
    QTest::addColumn<QTime>("asked");
    QTest::addColumn<QTime>("expected");
    QTest::newRow("hour down from 03:30") << QTime(3, 30, 7) << QTime(2, 30) << QTime(1, 30, 7);
    QTest::newRow("hour down from 03:00") << QTime(3, 0, 7) << QTime(2, 0) << QTime(1, 0, 7);
    QTest::newRow("hour up from 01:30, over it") << QTime(1, 30, 7) << QTime(2, 30) << QTime(3, 30, 7);
}

void DateTimeTextTest::goingBackIntoTheSkippedHourGoesPastIt()
{
    QFETCH(QTime, shown);
    QFETCH(QTime, asked);
    QFETCH(QTime, expected);
    DateTimeInput input;
    input.setValue(QDateTime(QDate(2026, 3, 29), shown));
    QSignalSpy changes(&input, &DateTimeInput::valueChanged);
    QSignalSpy edits(&input, &DateTimeInput::edited);
    input.pickTime(asked.hour(), asked.minute());
    QCOMPARE(input.value().toLocalTime().time(), expected);
    QCOMPARE(input.hour(), expected.hour());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(edits.count(), 1);
}

QTEST_GUILESS_MAIN(DateTimeTextTest)
#include "tst_datetimetext.moc"

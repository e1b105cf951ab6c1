/*
 * Checks formatRFC822Date() and parseRFC822Date() against tables of fixed cases, and then against
 * each other. Dates are doubles counting seconds from 1 January 2001 UTC, and the text keeps whole
 * seconds, so a fraction is floored on the way out and does not come back.
 * agreesWithQtAndReadsBack() generates dates for several zones, compares the text with one built
 * by Qt and parses it again. The process's TZ variable is shared state: it is set to UTC before
 * the first test, and followsSystemTimeZone() sets it back after changing it.
 */
#include "feed/RFC822Date.h"
#include "platform/ReferenceDate.h"

#include <QDateTime>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// 8400 days of 86400 seconds: 23 years of 365 days and the five leap days of 2004 to 2020.
constexpr double k2024 = 725760000.0; // 2024-01-01T00:00:00Z

// Counts whole seconds, dropping any milliseconds, and moves the start from 1970 to 2001.
double referenceSeconds(const QDateTime &dateTime)
{
    return double(dateTime.toSecsSinceEpoch()) - ReferenceDate::kUnixOffset;
}

/// The same text built the slow way, through QDateTime and the C locale.
QByteArray formattedByQt(double reference, const QTimeZone &zone)
{
    // Floored before the cast, which alone would round toward zero and so move times before 1970
    // up to the next second.
    const QDateTime utc
        = QDateTime::fromSecsSinceEpoch(qint64(std::floor(reference + ReferenceDate::kUnixOffset)), Qt::UTC);
    const QDateTime local = utc.toTimeZone(zone);
    const int offsetMinutes = local.offsetFromUtc() / 60;
    // The sign is written apart and the digits come from the absolute value: -210 minutes gives
    // "-", 210 / 60 = 03 and 210 % 60 = 30, so -0330. Dividing the negative number would put a
    // second minus into the digits.
    const QString offset = QStringLiteral("%1%2%3")
                               .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                               .arg(std::abs(offsetMinutes) / 60, 2, 10, QLatin1Char('0'))
                               .arg(std::abs(offsetMinutes) % 60, 2, 10, QLatin1Char('0'));
    // The C locale keeps the day and month names English whatever the user's language is.
    return (QLocale::c().toString(local, u"ddd, d MMM yyyy HH:mm:ss ") + offset).toLatin1();
}

} // namespace

class RFC822DateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this before the first test, so the system time zone does not depend on the
    // machine.
    void initTestCase() { qputenv("TZ", "UTC"); }

    void format_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<double>("reference");
        QTest::addColumn<QByteArray>("expected");

        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("reference date")
            << QByteArray("UTC") << 0.0 << QByteArray("Mon, 1 Jan 2001 00:00:00 +0000");
        QTest::newRow("fraction floored")
            << QByteArray("UTC") << k2024 + 0.999 << QByteArray("Mon, 1 Jan 2024 00:00:00 +0000");
        // Floors to -1, the last second of 2000. Cutting off the fraction would give 0 and with it
        // the wrong day, month and year.
        QTest::newRow("negative fraction floored")
            << QByteArray("UTC") << -0.25 << QByteArray("Sun, 31 Dec 2000 23:59:59 +0000");
        QTest::newRow("two-digit day")
            << QByteArray("UTC") << 756777600.0 << QByteArray("Wed, 25 Dec 2024 00:00:00 +0000");
        // 60 days after the start of 2024, less one second: the last second before 1 March.
        QTest::newRow("leap day") << QByteArray("UTC") << 730943999.0
                                  << QByteArray("Thu, 29 Feb 2024 23:59:59 +0000");
        // The year 2000 had 366 days, or 31622400 seconds; one more reaches back into 1999.
        QTest::newRow("before the reference date")
            << QByteArray("UTC") << -31622401.0 << QByteArray("Fri, 31 Dec 1999 23:59:59 +0000");
        QTest::newRow("Berlin summer")
            << QByteArray("Europe/Berlin") << 741528000.0 << QByteArray("Mon, 1 Jul 2024 14:00:00 +0200");
        QTest::newRow("Berlin winter")
            << QByteArray("Europe/Berlin") << 727012800.0 << QByteArray("Mon, 15 Jan 2024 13:00:00 +0100");
        // Summer time begins at 01:00 UTC, so this row and the next are one second apart while the
        // local clock jumps from 01:59:59 to 03:00:00.
        QTest::newRow("Berlin second before summer time")
            << QByteArray("Europe/Berlin") << 733539599.0 << QByteArray("Sun, 31 Mar 2024 01:59:59 +0100");
        QTest::newRow("Berlin first second of summer time")
            << QByteArray("Europe/Berlin") << 733539600.0 << QByteArray("Sun, 31 Mar 2024 03:00:00 +0200");
        // At 01:00 UTC the clock goes back from 03:00 to 02:00. That hour occurs twice, and the
        // offset alone tells the second 02:00:00 from the first.
        QTest::newRow("Berlin first second of winter time")
            << QByteArray("Europe/Berlin") << 751683600.0 << QByteArray("Sun, 27 Oct 2024 02:00:00 +0100");
        QTest::newRow("half-hour offset")
            << QByteArray("Asia/Kolkata") << k2024 << QByteArray("Mon, 1 Jan 2024 05:30:00 +0530");
        // The negative offset also takes the date back over midnight into the previous year.
        QTest::newRow("negative half-hour offset")
            << QByteArray("America/St_Johns") << k2024 << QByteArray("Sun, 31 Dec 2023 20:30:00 -0330");
        // Validators take only whole and half hours: other offsets are written as UTC.
        QTest::newRow("quarter-hour offset")
            << QByteArray("Asia/Kathmandu") << k2024 << QByteArray("Mon, 1 Jan 2024 00:00:00 +0000");
        // In January the islands are at +13:45, so this row too falls back to UTC.
        QTest::newRow("quarter-hour summer time")
            << QByteArray("Pacific/Chatham") << k2024 << QByteArray("Mon, 1 Jan 2024 00:00:00 +0000");
        QTest::newRow("date line") << QByteArray("Pacific/Kiritimati") << k2024
                                   << QByteArray("Mon, 1 Jan 2024 14:00:00 +1400");
        QTest::newRow("west of UTC") << QByteArray("America/Los_Angeles") << 741808800.0
                                     << QByteArray("Thu, 4 Jul 2024 11:00:00 -0700");
        // Out-of-range dates are written as the nearest end of years 1 to 9999, NaN as the reference date.
        QTest::newRow("NaN") << QByteArray("UTC") << std::nan("")
                             << QByteArray("Mon, 1 Jan 2001 00:00:00 +0000");
        QTest::newRow("infinity") << QByteArray("UTC") << inf
                                  << QByteArray("Fri, 31 Dec 9999 23:59:59 +0000");
        QTest::newRow("minus infinity")
            << QByteArray("UTC") << -inf << QByteArray("Mon, 1 Jan 0001 00:00:00 +0000");
        // Far beyond what a 64-bit integer holds, and converting such a double is undefined. The
        // range has to be limited before any cast.
        QTest::newRow("huge") << QByteArray("UTC") << 1e300 << QByteArray("Fri, 31 Dec 9999 23:59:59 +0000");
        // The limit applies to the local date. The last second of 9999 in UTC would already be 1
        // January 10000 in Tokyo, a year of five digits.
        QTest::newRow("last second, zone east")
            << QByteArray("Asia/Tokyo") << 1e18 << QByteArray("Fri, 31 Dec 9999 23:59:59 +0900");
    }

    void format()
    {
        QFETCH(QByteArray, zone);
        QFETCH(double, reference);
        QFETCH(QByteArray, expected);

        const QTimeZone timeZone(zone);
        // A zone missing from the system's time zone data fails here by name, rather than as a
        // puzzling difference in the text.
        QVERIFY2(timeZone.isValid(), zone.constData());
        QCOMPARE(formatRFC822Date(reference, timeZone), expected);
    }

    void followsSystemTimeZone()
    {
        // Both texts are made before either is compared. A failing QCOMPARE leaves the function at
        // once, and by then TZ is back at UTC for the tests that follow.
        qputenv("TZ", "Asia/Kolkata");
        const QByteArray inKolkata = formatRFC822Date(k2024, QTimeZone::systemTimeZone());
        qputenv("TZ", "UTC");
        const QByteArray inUtc = formatRFC822Date(k2024, QTimeZone::systemTimeZone());
        QCOMPARE(inKolkata, QByteArray("Mon, 1 Jan 2024 05:30:00 +0530"));
        QCOMPARE(inUtc, QByteArray("Mon, 1 Jan 2024 00:00:00 +0000"));
    }

    // Dates in no particular order and on both sides of every transition; Qt's own formatting is
    // the reference, and reading the text back gives the same second.
    void agreesWithQtAndReadsBack_data()
    {
        QTest::addColumn<QByteArray>("zone");
        // The zones need whole or half-hour offsets throughout the tested years. formattedByQt()
        // writes any offset as it is, while the formatter falls back to UTC for others, so
        // Kathmandu would fail here by design.
        QTest::newRow("UTC") << QByteArray("UTC");
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
        QTest::newRow("New York") << QByteArray("America/New_York");
        QTest::newRow("Lord Howe (half-hour summer time)") << QByteArray("Australia/Lord_Howe");
        QTest::newRow("Santiago (southern summer time)") << QByteArray("America/Santiago");
        QTest::newRow("Kolkata") << QByteArray("Asia/Kolkata");
    }

    void agreesWithQtAndReadsBack()
    {
        QFETCH(QByteArray, zone);
        const QTimeZone timeZone(zone);
        QVERIFY(timeZone.isValid());

        QList<double> dates;
        const QDateTime from(QDate(1990, 1, 1), QTime(0, 0), Qt::UTC);
        const QDateTime to(QDate(2060, 1, 1), QTime(0, 0), Qt::UTC);
        // UTC has no transitions, so its row is left with just the random dates.
        for (const QTimeZone::OffsetData &transition : timeZone.transitions(from, to)) {
            const double at = referenceSeconds(transition.atUtc);
            // The second before the change, half a second before it (which floors to that same
            // second), the change itself and the second after.
            dates << at - 1 << at - 0.5 << at << at + 1;
        }
        // The fixed seed gives the same dates and the same order in each run, so a failure can be
        // repeated.
        QRandomGenerator random(42);
        for (int i = 0; i < 3000; ++i)
            dates << referenceSeconds(from) + random.bounded(double(from.secsTo(to)));
        // Without the shuffle the transitions would come in rising order, and anything the
        // formatter might keep from one call to the next would be tried mostly with neighbouring
        // dates.
        std::shuffle(dates.begin(), dates.end(), random);

        for (const double date : dates) {
            const QByteArray text = formatRFC822Date(date, timeZone);
            QCOMPARE(text, formattedByQt(date, timeZone));
            // The text has no fraction, so the floor is what comes back. Whole seconds of this
            // size are exact in a double, so comparing for equality is sound.
            QCOMPARE(parseRFC822Date(text.toStdString()), std::optional<double>(std::floor(date)));
        }
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<double>>("expected");

        // Wraps the number so that it fits the optional column, where an empty value stands for
        // text that must be refused.
        const auto at = [](double seconds) { return std::optional<double>(seconds); };
        QTest::newRow("writer's form") << QByteArray("Mon, 1 Jan 2024 00:00:00 +0000") << at(k2024);
        QTest::newRow("no weekday") << QByteArray("1 Jan 2024 00:00:00 +0000") << at(k2024);
        QTest::newRow("leading zero, no seconds") << QByteArray("Mon, 01 Jan 2024 00:00 +0000") << at(k2024);
        QTest::newRow("no space after comma") << QByteArray("Mon,1 Jan 2024 00:00:00 GMT") << at(k2024);
        QTest::newRow("surrounding whitespace")
            << QByteArray(" \n\tMon, 1 Jan 2024 00:00:00 +0000\r\n ") << at(k2024);
        QTest::newRow("runs of spaces") << QByteArray("Mon,  1  Jan   2024 00:00:00    UT") << at(k2024);
        QTest::newRow("any letter case") << QByteArray("mon, 1 JAN 2024 00:00:00 utc") << at(k2024);
        QTest::newRow("Z") << QByteArray("1 Jan 2024 00:00:00 Z") << at(k2024);
        QTest::newRow("east offset") << QByteArray("Mon, 1 Jan 2024 02:00:00 +0200") << at(k2024);
        // A west offset is added to reach UTC: 20:30 and 3:30 make midnight, the start of 2024.
        QTest::newRow("west offset with minutes")
            << QByteArray("Sun, 31 Dec 2023 20:30:00 -0330") << at(k2024);
        // In each of these eight rows the local hour and the zone's distance from UTC add up to
        // 24: 19 + 5 for EST, 20 + 4 for EDT, down to 17 + 7 for PDT.
        QTest::newRow("EST") << QByteArray("Sun, 31 Dec 2023 19:00:00 EST") << at(k2024);
        QTest::newRow("EDT") << QByteArray("Sun, 31 Dec 2023 20:00:00 EDT") << at(k2024);
        QTest::newRow("CST") << QByteArray("Sun, 31 Dec 2023 18:00:00 CST") << at(k2024);
        QTest::newRow("CDT") << QByteArray("Sun, 31 Dec 2023 19:00:00 CDT") << at(k2024);
        QTest::newRow("MST") << QByteArray("Sun, 31 Dec 2023 17:00:00 MST") << at(k2024);
        QTest::newRow("MDT") << QByteArray("Sun, 31 Dec 2023 18:00:00 MDT") << at(k2024);
        QTest::newRow("PST") << QByteArray("Sun, 31 Dec 2023 16:00:00 PST") << at(k2024);
        QTest::newRow("PDT") << QByteArray("Sun, 31 Dec 2023 17:00:00 PDT") << at(k2024);
        QTest::newRow("two-digit year 24") << QByteArray("1 Jan 24 00:00:00 +0000") << at(k2024);
        // The last two-digit year read as 20xx, here 2049. The next row, 50, is the first read as
        // 19xx and so lies before the reference date, hence the negative number.
        QTest::newRow("two-digit year 49") << QByteArray("1 Jan 49 00:00:00 +0000") << at(1514764800.0);
        QTest::newRow("two-digit year 50") << QByteArray("1 Jan 50 00:00:00 +0000") << at(-1609459200.0);
        QTest::newRow("two-digit year 99") << QByteArray("31 Dec 99 23:59:59 +0000") << at(-31622401.0);
        QTest::newRow("leap day") << QByteArray("Thu, 29 Feb 2024 23:59:59 +0000") << at(730943999.0);
        // A second of 60 is accepted and counted on into the next minute, which here is the first
        // second of 2024.
        QTest::newRow("leap second") << QByteArray("31 Dec 2023 23:59:60 +0000") << at(k2024);

        const std::optional<double> none;
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("only whitespace") << QByteArray(" \n ") << none;
        QTest::newRow("ISO 8601") << QByteArray("2024-01-01T00:00:00Z") << none;
        QTest::newRow("weekday without comma") << QByteArray("Mon 1 Jan 2024 00:00:00 +0000") << none;
        QTest::newRow("full weekday name") << QByteArray("Monday, 1 Jan 2024 00:00:00 +0000") << none;
        QTest::newRow("other language's weekday") << QByteArray("Lun, 1 Jan 2024 00:00:00 +0000") << none;
        QTest::newRow("full month name") << QByteArray("1 January 2024 00:00:00 +0000") << none;
        QTest::newRow("other language's month") << QByteArray("1 Okt 2024 00:00:00 +0000") << none;
        // A time without a zone is refused rather than taken as UTC or local time.
        QTest::newRow("no zone") << QByteArray("Mon, 1 Jan 2024 00:00:00") << none;
        QTest::newRow("unknown zone name") << QByteArray("Mon, 1 Jan 2024 00:00:00 CET") << none;
        QTest::newRow("short offset") << QByteArray("Mon, 1 Jan 2024 00:00:00 +02") << none;
        QTest::newRow("offset with colon") << QByteArray("Mon, 1 Jan 2024 00:00:00 +02:00") << none;
        // The digits are a valid number but not a valid offset: its minutes end at 59.
        QTest::newRow("offset minutes 60") << QByteArray("Mon, 1 Jan 2024 00:00:00 +0060") << none;
        QTest::newRow("three-digit year") << QByteArray("1 Jan 202 00:00:00 +0000") << none;
        QTest::newRow("five-digit year") << QByteArray("1 Jan 20245 00:00:00 +0000") << none;
        QTest::newRow("year 0") << QByteArray("1 Jan 0000 00:00:00 +0000") << none;
        QTest::newRow("day 0") << QByteArray("0 Jan 2024 00:00:00 +0000") << none;
        QTest::newRow("three-digit day") << QByteArray("001 Jan 2024 00:00:00 +0000") << none;
        QTest::newRow("31 February") << QByteArray("31 Feb 2024 00:00:00 +0000") << none;
        // The day is checked against the month's length in that very year; the same day in 2024 is
        // accepted above.
        QTest::newRow("29 February of a common year") << QByteArray("29 Feb 2023 00:00:00 +0000") << none;
        QTest::newRow("hour 24") << QByteArray("1 Jan 2024 24:00:00 +0000") << none;
        QTest::newRow("minute 60") << QByteArray("1 Jan 2024 00:60 +0000") << none;
        // One past the leap second, the highest value accepted above.
        QTest::newRow("second 61") << QByteArray("1 Jan 2024 00:00:61 +0000") << none;
        QTest::newRow("one-digit hour") << QByteArray("1 Jan 2024 0:00:00 +0000") << none;
        QTest::newRow("no time") << QByteArray("1 Jan 2024 +0000") << none;
        QTest::newRow("text after the zone") << QByteArray("Mon, 1 Jan 2024 00:00:00 +0000 (UTC)") << none;
        // From here the rows named "written form" keep the exact layout that formatRFC822Date()
        // writes and spoil one part each. A parser that recognises the layout by its length and
        // separators must still check the names, digits and ranges.
        QTest::newRow("written form, unknown weekday")
            << QByteArray("Xyz, 1 Jan 2024 00:00:00 +0000") << none;
        QTest::newRow("written form, unknown month") << QByteArray("Mon, 1 Jam 2024 00:00:00 +0000") << none;
        QTest::newRow("written form, 30 February") << QByteArray("Fri, 30 Feb 2024 00:00:00 +0000") << none;
        QTest::newRow("written form, hour 24") << QByteArray("Mon, 1 Jan 2024 24:00:00 +0000") << none;
        QTest::newRow("written form, zone hour 24") << QByteArray("Mon, 1 Jan 2024 00:00:00 +2400") << none;
        QTest::newRow("written form, letter for a digit")
            << QByteArray("Mon, 1 Jan 2O24 00:00:00 +0000") << none;
        QTest::newRow("written form, zone without sign")
            << QByteArray("Mon, 1 Jan 2024 00:00:00 00000") << none;
        QTest::newRow("text before") << QByteArray("on Mon, 1 Jan 2024 00:00:00 +0000") << none;
        // Four digits make a full offset, so a fifth may not be left over unread.
        QTest::newRow("digits run on") << QByteArray("1 Jan 2024 00:00:00 +00000") << none;
    }

    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<double>, expected);
        // The view is given its length, so the text is not searched for a terminating zero, and an
        // empty array becomes a view of length 0.
        QCOMPARE(parseRFC822Date(std::string_view(text.constData(), size_t(text.size()))), expected);
    }
};

QTEST_GUILESS_MAIN(RFC822DateTest)
#include "tst_rfc822date.moc"

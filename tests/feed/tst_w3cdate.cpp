// W3C dates, as dc:date holds them and some feeds write them for pubDate.
#include "feed/W3CDate.h"
#include "platform/ReferenceDate.h"

#include <QDateTime>
#include <QTest>
#include <QTimeZone>

#include <optional>

// Checks parseW3CDate against a table of texts and the seconds each should give, counted from the
// reference date. parse_data fills the rows, with at() working out the expected value through
// QDateTime, and parse runs once per row. An empty optional stands for a refused text, so a
// refusal can't be confused with the valid value 0. The declaration here lets the test columns
// carry the optional.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// Takes date and time as local to the given offset, so 10:00 with 3600 becomes 09:00 UTC. Dividing
// by 1000.0, not 1000, keeps the milliseconds.
std::optional<double> at(QDate date, QTime time, int offsetSeconds = 0)
{
    return QDateTime(date, time, QTimeZone(offsetSeconds)).toMSecsSinceEpoch() / 1000.0
        - ReferenceDate::kUnixOffset;
}

} // namespace

class W3CDateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<std::optional<double>>("expected");
        const QDate day(2024, 1, 15);
        QTest::newRow("date alone") << QByteArray("2024-01-15") << at(day, QTime(0, 0));
        QTest::newRow("UTC") << QByteArray("2024-01-15T10:00:00Z") << at(day, QTime(10, 0));
        QTest::newRow("minutes only") << QByteArray("2024-01-15T10:30Z") << at(day, QTime(10, 30));
        QTest::newRow("offset ahead")
            << QByteArray("2024-01-15T10:00:00+01:00") << at(day, QTime(10, 0), 3600);
        // The minutes take the sign of the hours: -05:30 is -19800 seconds, so 10:00 there is
        // 15:30 UTC.
        QTest::newRow("offset behind")
            << QByteArray("2024-01-15T10:00:00-05:30") << at(day, QTime(10, 0), -(5 * 3600 + 1800));
        QTest::newRow("offset without colon")
            << QByteArray("2024-01-15T10:00:00+0100") << at(day, QTime(10, 0), 3600);
        QTest::newRow("fraction") << QByteArray("2024-01-15T10:00:00.25Z") << at(day, QTime(10, 0, 0, 250));
        QTest::newRow("lower case, as RFC 3339 allows")
            << QByteArray("2024-01-15t10:00:00z") << at(day, QTime(10, 0));
        QTest::newRow("space for the T") << QByteArray("2024-01-15 10:00:00Z") << at(day, QTime(10, 0));
        QTest::newRow("whitespace around")
            << QByteArray("\n  2024-01-15T10:00:00Z  ") << at(day, QTime(10, 0));
        // UTC is an hour behind the text, so day, month and year all step back.
        QTest::newRow("across midnight")
            << QByteArray("2024-01-01T00:30:00+01:00") << at(QDate(2023, 12, 31), QTime(23, 30));
        QTest::newRow("leap day") << QByteArray("2024-02-29") << at(QDate(2024, 2, 29), QTime(0, 0));
        // Second 60 is accepted and gives the same value as the start of the next day; 61 is
        // refused below.
        QTest::newRow("leap second") << QByteArray("2023-12-31T23:59:60Z")
                                     << at(QDate(2024, 1, 1), QTime(0, 0));

        const std::optional<double> none;
        QTest::newRow("empty") << QByteArray() << none;
        QTest::newRow("RFC 822") << QByteArray("Mon, 15 Jan 2024 10:00:00 +0000") << none;
        // A date alone is taken as midnight UTC, but once a time follows, the zone is required.
        QTest::newRow("time without zone") << QByteArray("2024-01-15T10:00:00") << none;
        QTest::newRow("year and month only") << QByteArray("2024-01") << none;
        QTest::newRow("one-digit month") << QByteArray("2024-1-15") << none;
        QTest::newRow("month 13") << QByteArray("2024-13-01") << none;
        QTest::newRow("30 February") << QByteArray("2024-02-30") << none;
        QTest::newRow("29 February of a common year") << QByteArray("2023-02-29") << none;
        QTest::newRow("year 0") << QByteArray("0000-01-01") << none;
        QTest::newRow("hour 24") << QByteArray("2024-01-15T24:00:00Z") << none;
        QTest::newRow("minute 60") << QByteArray("2024-01-15T10:60:00Z") << none;
        QTest::newRow("second 61") << QByteArray("2024-01-15T10:00:61Z") << none;
        QTest::newRow("empty fraction") << QByteArray("2024-01-15T10:00:00.Z") << none;
        QTest::newRow("zone hour 24") << QByteArray("2024-01-15T10:00:00+24:00") << none;
        QTest::newRow("short zone") << QByteArray("2024-01-15T10:00:00+01") << none;
        QTest::newRow("text after") << QByteArray("2024-01-15T10:00:00Z today") << none;
        QTest::newRow("text before") << QByteArray("on 2024-01-15") << none;
    }

    void parse()
    {
        QFETCH(QByteArray, text);
        QFETCH(std::optional<double>, expected);
        // The view is given its length and doesn't look for a terminating zero. The optionals are
        // compared with ==, without the tolerance QCOMPARE gives plain doubles.
        QCOMPARE(parseW3CDate(std::string_view(text.constData(), size_t(text.size()))), expected);
    }
};

QTEST_GUILESS_MAIN(W3CDateTest)
#include "tst_w3cdate.moc"

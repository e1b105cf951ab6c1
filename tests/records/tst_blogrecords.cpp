#include "FilePieces.h"
#include "SampleBlog.h"
#include "records/BlogJson.h"
#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

const QUuid kId = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b}"));
const QByteArray kIdText = "6F1C2A3B-4D5E-4F60-8A9B-0C1D2E3F4A5B";
// Seconds from 2001-01-01 to 2024-01-01.
constexpr double k2024 = 725760000.0;

BlogPost samplePost()
{
    return BlogPost { kId, QStringLiteral("Hello"), QStringLiteral(" "), k2024, QStringLiteral("First post"),
        QStringLiteral("https://example.com/hello") };
}

QByteArray postObject(const QByteArray &members)
{
    return "[{" + members + "}]";
}

const QByteArray kValidMembers = "\"id\":\"" + kIdText
    + "\",\"title\":\"T\",\"content\":\"C\",\"date\":1.5,\"description\":\"D\",\"permalink\":\"P\"";

/// The valid post with `title` (JSON text) as its title's value.
QByteArray withTitle(const QByteArray &title)
{
    return postObject(QByteArray(kValidMembers).replace("\"title\":\"T\"", "\"title\":" + title));
}

QByteArray withDate(const QByteArray &date)
{
    return postObject(QByteArray(kValidMembers).replace("\"date\":1.5", "\"date\":" + date));
}

/// `count` containers, each an object's member or an array's element, around `inner`.
QByteArray nested(char open, int count, const QByteArray &inner)
{
    const QByteArray start = open == '[' ? QByteArray("[") : QByteArray("{\"k\":");
    const char close = open == '[' ? ']' : '}';
    return start.repeated(count) + inner + QByteArray(count, close);
}

/// Field by field, texts code unit by code unit and dates bit by bit, unlike operator==.
QString differences(const BlogPost &actual, const BlogPost &expected)
{
    QStringList different;
    if (actual.id != expected.id)
        different << QStringLiteral("id");
    if (actual.title != expected.title)
        different << QStringLiteral("title '%1'").arg(actual.title);
    if (actual.content != expected.content)
        different << QStringLiteral("content '%1'").arg(actual.content);
    if (std::memcmp(&actual.date, &expected.date, sizeof(double)) != 0)
        different << QStringLiteral("date %1").arg(actual.date, 0, 'g', 17);
    if (actual.description != expected.description)
        different << QStringLiteral("description '%1'").arg(actual.description);
    if (actual.permalink != expected.permalink)
        different << QStringLiteral("permalink '%1'").arg(actual.permalink);
    return different.join(QStringLiteral(", "));
}

} // namespace

class BlogRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void datesBeyondAnyCalendarHaveNoDateTime_data();
    void datesBeyondAnyCalendarHaveNoDateTime();
    void equalityComparesEveryField_data();
    void equalityComparesEveryField();
    void canonicallyEquivalentTextsAreEqual();

    void writesTheStoredForm();
    void writesEveryEscapeAndNonAscii_data();
    void writesEveryEscapeAndNonAscii();
    void writesShortestRoundTripDates_data();
    void writesShortestRoundTripDates();
    void emptyListIsTwoCharacters();
    void nonFiniteDateFailsTheEncoding();
    void writtenInPieces_data();
    void writtenInPieces();
    void refusedPieceEndsTheWriting();

    void readsValidPosts_data();
    void readsValidPosts();
    void readsEveryKindOfText_data();
    void readsEveryKindOfText();
    void readsDatesAsNumbersAlwaysWere_data();
    void readsDatesAsNumbersAlwaysWere();
    void rejectsInvalidPosts_data();
    void rejectsInvalidPosts();
    void rejectsInvalidTexts_data();
    void rejectsInvalidTexts();
    void roundTripsPosts();
    void sharesADescriptionEqualToItsContent_data();
    void sharesADescriptionEqualToItsContent();
    void sharesAContentEqualToThePreviousPosts_data();
    void sharesAContentEqualToThePreviousPosts();

    void settingsRoundTrip();
    void publishSettingsAreWrittenOnlyWhenSet_data();
    void publishSettingsAreWrittenOnlyWhenSet();
    void feedAddressRoundTrip();
    void rejectsInvalidSettings_data();
    void rejectsInvalidSettings();
};

void BlogRecordsTest::equalityComparesEveryField_data()
{
    QTest::addColumn<BlogPost>("changed");
    BlogPost p = samplePost();
    p.id = QUuid::createUuid();
    QTest::newRow("id") << p;
    p = samplePost();
    p.title += QLatin1Char('!');
    QTest::newRow("title") << p;
    p = samplePost();
    p.content = QString();
    QTest::newRow("content") << p;
    p = samplePost();
    p.date += 0.001;
    QTest::newRow("date") << p;
    p = samplePost();
    p.description = QStringLiteral("other");
    QTest::newRow("description") << p;
    p = samplePost();
    p.permalink = QStringLiteral("https://example.com/other");
    QTest::newRow("permalink") << p;
}

void BlogRecordsTest::equalityComparesEveryField()
{
    QFETCH(BlogPost, changed);
    QVERIFY(samplePost() == samplePost());
    QVERIFY(!(changed == samplePost()));
}

void BlogRecordsTest::canonicallyEquivalentTextsAreEqual()
{
    BlogPost composed = samplePost();
    composed.title = QStringLiteral("Caf\u00e9");
    BlogPost decomposed = samplePost();
    decomposed.title = QStringLiteral("Cafe\u0301");
    QVERIFY(composed == decomposed);

    const RSSSettings a { QStringLiteral("\u00c5ngstr\u00f6m"), QString(), QString() };
    const RSSSettings b { QStringLiteral("A\u030angstro\u0308m"), QString(), QString() };
    QVERIFY(a == b);
    QVERIFY(!(a == RSSSettings { QStringLiteral("Angstrom"), QString(), QString() }));
}

void BlogRecordsTest::writesTheStoredForm()
{
    const QByteArray expected = "[{\"id\":\"" + kIdText
        + "\",\"title\":\"Hello\",\"content\":\" \",\"date\":725760000,\"description\":\"First post\","
          "\"permalink\":\"https:\\/\\/example.com\\/hello\"}]";
    QCOMPARE(encodePosts({ samplePost() }).value(), expected);
    // Seconds since 2001 to 2024 are the first moment of 2024, whatever the time zone.
    QCOMPARE(samplePost().dateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
}

void BlogRecordsTest::datesBeyondAnyCalendarHaveNoDateTime_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("year"); // 0: no date and time
    QTest::newRow("2024") << 725760000.0 << 2024;
    QTest::newRow("year 1") << -63113904000.0 << 1;
    QTest::newRow("far future") << 1e300 << 0;
    QTest::newRow("far past") << -1e300 << 0;
    QTest::newRow("just past 64-bit milliseconds") << 9.3e15 << 0;
    QTest::newRow("not a number") << std::nan("") << 0;
}

void BlogRecordsTest::datesBeyondAnyCalendarHaveNoDateTime()
{
    QFETCH(double, date);
    QFETCH(int, year);
    BlogPost post = samplePost();
    post.date = date;
    const QDateTime shown = post.dateTime();
    QCOMPARE(shown.isValid(), year != 0);
    if (year != 0)
        QCOMPARE(shown.date().year(), year);
}

void BlogRecordsTest::writesEveryEscapeAndNonAscii_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("quote and backslash") << QStringLiteral("a\"b\\c") << QByteArray("\"a\\\"b\\\\c\"");
    QTest::newRow("slash") << QStringLiteral("a/b") << QByteArray("\"a\\/b\"");
    QTest::newRow("named controls") << QStringLiteral("\b\f\n\r\t") << QByteArray("\"\\b\\f\\n\\r\\t\"");
    QTest::newRow("other controls") << QString(QChar(0x01)) + QChar(0x1f) << QByteArray("\"\\u0001\\u001f\"");
    QTest::newRow("latin and cjk") << QStringLiteral("é日") << QByteArray("\"\xC3\xA9\xE6\x97\xA5\"");
    QTest::newRow("emoji pair") << QStringLiteral("😀") << QByteArray("\"\xF0\x9F\x98\x80\"");
    QTest::newRow("noncharacters") << QStringLiteral("a\uFFFE\uFFFF")
                                   << QByteArray("\"a\xEF\xBF\xBE\xEF\xBF\xBF\"");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("\"\xEF\xBF\xBD\"");
    QTest::newRow("long with specials") << QStringLiteral("abcdefgh/ijklmnopqrstuvwx\"yz0123456789")
                                        << QByteArray("\"abcdefgh\\/ijklmnopqrstuvwx\\\"yz0123456789\"");
}

void BlogRecordsTest::writesEveryEscapeAndNonAscii()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, json);
    const QByteArray encoded = encodeSettings({ text, QString(), QString() });
    QCOMPARE(encoded, "{\"title\":" + json + ",\"link\":\"\",\"description\":\"\"}");
}

void BlogRecordsTest::writesShortestRoundTripDates_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("integral") << k2024 << QByteArray("725760000");
    QTest::newRow("fraction") << 725760000.25 << QByteArray("725760000.25");
    QTest::newRow("negative") << -31.5 << QByteArray("-31.5");
    QTest::newRow("zero") << 0.0 << QByteArray("0");
    QTest::newRow("seventeen digits") << 0.1 + 0.2 << QByteArray("0.30000000000000004");
    // Written as digits, these would be integers too large to read back.
    QTest::newRow("beyond 64-bit integers")
        << 123456078901234565120.0 << QByteArray("1.2345607890123457e+20");
    QTest::newRow("two to the 64th") << 18446744073709551616.0 << QByteArray("1.8446744073709552e+19");
    QTest::newRow("below minus two to the 63rd")
        << -9223372036854777856.0 << QByteArray("-9.223372036854778e+18");
    QTest::newRow("largest finite") << std::numeric_limits<double>::max()
                                    << QByteArray("1.7976931348623157e+308");
}

void BlogRecordsTest::writesShortestRoundTripDates()
{
    QFETCH(double, date);
    QFETCH(QByteArray, text);
    BlogPost post = samplePost();
    post.date = date;
    const QByteArray json = encodePosts({ post }).value();
    QVERIFY2(json.contains(",\"date\":" + text + ","), json.constData());
    QCOMPARE(decodePosts(json).value().first().date, date);
}

void BlogRecordsTest::emptyListIsTwoCharacters()
{
    QCOMPARE(encodePosts({}).value(), QByteArray("[]"));
    QVERIFY(decodePosts("[]").value().isEmpty());
}

void BlogRecordsTest::nonFiniteDateFailsTheEncoding()
{
    BlogPost post = samplePost();
    post.date = std::numeric_limits<double>::quiet_NaN();
    QVERIFY(!encodePosts({ samplePost(), post }).has_value());
    post.date = std::numeric_limits<double>::infinity();
    QVERIFY(!encodePosts({ post }).has_value());
    QVERIFY(!postsStorable({ samplePost(), post }));
    QVERIFY(postsStorable({ samplePost() }));
    QVERIFY(!writePosts({ post }, [](QByteArrayView) { return true; }));
}

// Written piece by piece, the file is the same bytes; a piece ends after a post, once it has
// filled, so a save never holds the whole of a large blog.
void BlogRecordsTest::writtenInPieces_data()
{
    QTest::addColumn<QList<BlogPost>>("posts");
    QTest::addColumn<int>("leastPieces");

    QList<BlogPost> oneHuge = sampleBlog(3);
    oneHuge[1].description = QString(int(kFilePieceBytes), u'"');
    QTest::newRow("no posts") << QList<BlogPost> {} << 1;
    QTest::newRow("many posts") << sampleBlog(6000, Descriptions::Uneven) << 3;
    QTest::newRow("one post larger than a piece") << oneHuge << 2;
}

void BlogRecordsTest::writtenInPieces()
{
    QFETCH(QList<BlogPost>, posts);
    QFETCH(int, leastPieces);
    const FilePieces written = collectPieces([&](const FileSink &sink) { return writePosts(posts, sink); });
    QVERIFY(written.finished);
    QVERIFY(written.pieces.size() >= leastPieces);
    const QString broken = written.brokenRule("}");
    QVERIFY2(broken.isEmpty(), qPrintable(broken));
    const QByteArray whole = written.whole();
    QCOMPARE(whole, encodePosts(posts).value());
    QCOMPARE(decodePosts(whole), std::optional(posts));
}

// A refused piece ends the writing: nothing more is offered and the failure is told.
void BlogRecordsTest::refusedPieceEndsTheWriting()
{
    int offered = 0;
    QVERIFY(!writePosts(sampleBlog(6000, Descriptions::Uneven), [&](QByteArrayView) {
        ++offered;
        return false;
    }));
    QCOMPARE(offered, 1);
}

void BlogRecordsTest::readsValidPosts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<BlogPost>("expected");
    const BlogPost plain { kId, "T", "C", 1.5, "D", "P" };
    QTest::newRow("all six") << postObject(kValidMembers) << plain;
    QByteArray lower = kValidMembers;
    lower.replace(kIdText, kIdText.toLower());
    QTest::newRow("lower-case id") << postObject(lower) << plain;
    QTest::newRow("unknown member") << postObject(kValidMembers + ",\"tags\":[\"a\",{\"b\":null}]") << plain;
    QByteArray integral = kValidMembers;
    integral.replace("1.5", "725760000");
    QTest::newRow("integer date") << postObject(integral) << BlogPost { kId, "T", "C", k2024, "D", "P" };
    QByteArray slashes = kValidMembers;
    slashes.replace("\"P\"", "\"a\\/b/c\"");
    QTest::newRow("slash either way") << postObject(slashes) << BlogPost { kId, "T", "C", 1.5, "D", "a/b/c" };
    QTest::newRow("members reordered") << postObject(
        "\"permalink\":\"P\",\"date\":1.5,\"description\":\"D\",\"content\":\"C\",\"title\":\"T\",\"id\":\""
        + kIdText + "\"") << plain;
    QTest::newRow("surrounding white space") << " \n" + postObject(kValidMembers) + "\t\r\n" << plain;

    const auto titled = [&plain](const QString &title) {
        BlogPost post = plain;
        post.title = title;
        return post;
    };
    QTest::newRow("named escapes") << withTitle(R"("\"\\\/\b\f\n\r\t")")
                                   << titled(QStringLiteral("\"\\/\b\f\n\r\t"));
    QTest::newRow("unicode escapes in either case") << withTitle(R"("\u0041\u00e9\u00C9\u65e5\uFFFF")")
                                                    << titled(QStringLiteral("A\u00e9\u00c9\u65e5\uffff"));
    QTest::newRow("escaped nul") << withTitle(R"("a\u0000b")")
                                 << titled(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    QTest::newRow("surrogate pair escape")
        << withTitle(R"("\ud83d\ude00")") << titled(QStringLiteral("\U0001F600"));
    QTest::newRow("surrogate pair escape in upper case")
        << withTitle(R"("\uD83D\uDE00")") << titled(QStringLiteral("\U0001F600"));
    QTest::newRow("highest code point")
        << withTitle(R"("\udbff\udfff")") << titled(QStringLiteral("\U0010FFFF"));
    QTest::newRow("raw utf-8 of each length")
        << withTitle("\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF\"")
        << titled(QStringLiteral("\u00e9\u65e5\U0001F600\U0010FFFF"));
    QTest::newRow("delete is no control character")
        << withTitle("\"a\x7F\"") << titled(QStringLiteral("a\x7f"));
    QTest::newRow("empty title") << withTitle(R"("")") << titled(QString());

    QByteArray escapedKeys = kValidMembers;
    escapedKeys.replace("\"id\"", R"("\u0069d")")
        .replace("\"title\"", R"("ti\u0074le")")
        .replace("\"date\"", R"("d\u0061te")");
    QTest::newRow("escaped keys") << postObject(escapedKeys) << plain;
    QByteArray escapedId = kValidMembers;
    escapedId.replace(kIdText, R"(\u0036F1C2A3B\u002D4D5E-4F60-8A9B-0C1D2E3F4A5B)");
    QTest::newRow("escaped id") << postObject(escapedId) << plain;
    QTest::newRow("last of two titles")
        << postObject(kValidMembers + ",\"title\":\"U\"") << titled(QStringLiteral("U"));
    QByteArray spaced = kValidMembers;
    spaced.replace(",", " \n, \t").replace(":", "\r : ");
    QTest::newRow("white space between all tokens") << "[ {\n" + spaced + " \n} ]" << plain;
    for (const char *member :
        { "\"id\":", "\"title\":", "\"content\":", "\"date\":", "\"description\":", "\"permalink\":" }) {
        QByteArray spacedValue = kValidMembers;
        spacedValue.replace(member, member + QByteArray(" \n"));
        QTest::addRow("white space before the value of %s", member) << postObject(spacedValue) << plain;
    }
    QTest::newRow("unknown member of every kind") << postObject(kValidMembers
        + R"(,"x":{"a":[true,false,null,-1.5e3,0,"s\n\u00e9\ud83d\ude00",{},[]],"b":{"c":{"d":18446744073709551615}}})")
                                                  << plain;
    // simdjson's DOM allows 1023 levels of nesting, a 1024th only when it is empty; the post is at 2.
    QTest::newRow("unknown member nested to the limit")
        << postObject(kValidMembers + ",\"x\":" + nested('[', 1021, "1")) << plain;
    QTest::newRow("unknown member nested past it, empty")
        << postObject(kValidMembers + ",\"x\":" + nested('[', 1022, {})) << plain;
    QTest::newRow("unknown objects nested to the limit")
        << postObject(kValidMembers + ",\"x\":" + nested('{', 1021, "1")) << plain;
    QTest::newRow("unknown objects nested past it, empty")
        << postObject(kValidMembers + ",\"x\":" + nested('{', 1021, "{}")) << plain;
    for (const int length : { 0, 5 }) {
        QTest::addRow("unknown key of %d bytes", length)
            << postObject(kValidMembers + ",\"" + QByteArray(length, 'k') + "\":1") << plain;
        QTest::addRow("unknown key of %d bytes and an escape", length)
            << postObject(kValidMembers + ",\"" + QByteArray(length, 'k') + "\\n\":1") << plain;
        QTest::addRow("unknown key of %d bytes and utf-8", length)
            << postObject(kValidMembers + ",\"" + QByteArray(length, 'k') + "\xC3\xA9\":1") << plain;
    }
}

void BlogRecordsTest::readsValidPosts()
{
    QFETCH(QByteArray, json);
    QFETCH(BlogPost, expected);
    const auto posts = decodePosts(json);
    QVERIFY(posts.has_value());
    QCOMPARE(posts->size(), 1);
    QVERIFY(posts->first() == expected);
    const QString different = differences(posts->first(), expected);
    QVERIFY2(different.isEmpty(), qPrintable(different));
    // Unknown members are not kept and ids come back in upper case.
    QCOMPARE(encodePosts(*posts).value(), encodePosts({ expected }).value());
    QVERIFY(encodePosts(*posts)->contains(kIdText));
}

void BlogRecordsTest::readsEveryKindOfText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    struct Special
    {
        const char *name;
        QByteArray json;
        QString text;
    };
    const Special specials[] = {
        { "nothing", {}, {} },
        { "escaped line feed", R"(\n)", QStringLiteral("\n") },
        { "escaped quote", R"(\")", QStringLiteral("\"") },
        { "escaped backslash", R"(\\)", QStringLiteral("\\") },
        { "escaped slash", R"(\/)", QStringLiteral("/") },
        { "unicode escape", R"(\u00e9)", QStringLiteral("\u00e9") },
        { "surrogate pair escape", R"(\ud83d\ude00)", QStringLiteral("\U0001F600") },
        { "two-byte utf-8", "\xC3\xA9", QStringLiteral("\u00e9") },
        { "three-byte utf-8", "\xE6\x97\xA5", QStringLiteral("\u65e5") },
        { "four-byte utf-8", "\xF0\x9F\x98\x80", QStringLiteral("\U0001F600") },
    };
    // Alone, and between other text.
    for (const Special &special : specials) {
        for (const int around : { 0, 3 }) {
            QTest::addRow("%s, %d around", special.name, around)
                << withTitle('"' + QByteArray(around, 'a') + special.json + QByteArray(around, 'b') + '"')
                << QString(around, u'a') + special.text + QString(around, u'b');
        }
    }
}

void BlogRecordsTest::readsEveryKindOfText()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, expected);
    const auto posts = decodePosts(json);
    QVERIFY(posts.has_value());
    QCOMPARE(posts->first().title, expected);
    QCOMPARE(posts->first().content, QStringLiteral("C"));
}

void BlogRecordsTest::readsDatesAsNumbersAlwaysWere_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("integer") << QByteArray("725760000") << k2024;
    QTest::newRow("fraction") << QByteArray("725760000.25") << 725760000.25;
    QTest::newRow("negative") << QByteArray("-31.5") << -31.5;
    // Integers are read as integers first: one of zero has no sign.
    QTest::newRow("integer minus zero") << QByteArray("-0") << 0.0;
    QTest::newRow("fraction minus zero") << QByteArray("-0.0") << -0.0;
    QTest::newRow("exponent") << QByteArray("1E+2") << 100.0;
    QTest::newRow("negative exponent") << QByteArray("25e-1") << 2.5;
    QTest::newRow("seventeen digits") << QByteArray("0.30000000000000004") << 0.1 + 0.2;
    QTest::newRow("integer rounded to even") << QByteArray("9007199254740993") << 9007199254740992.0;
    QTest::newRow("nineteen digits") << QByteArray("1234567890123456789") << 1234567890123456789.0;
    QTest::newRow("largest unsigned integer") << QByteArray("18446744073709551615") << 18446744073709551615.0;
    QTest::newRow("smallest signed integer") << QByteArray("-9223372036854775808") << -9223372036854775808.0;
    QTest::newRow("forty digits") << QByteArray("1234567890123456789012345678901234567890e-20")
                                  << 12345678901234567890.123456789012345678;
    QTest::newRow("long exponent") << QByteArray("1.0e0000000000000000000000001") << 10.0;
    QTest::newRow("long exact fraction")
        << QByteArray("0.1000000000000000055511151231257827021181583404541015625") << 0.1;
    QTest::newRow("underflow") << QByteArray("1e-400") << 0.0;
    QTest::newRow("negative underflow") << QByteArray("-1e-400") << -0.0;
    QTest::newRow("smallest subnormal")
        << QByteArray("4.9e-324") << std::numeric_limits<double>::denorm_min();
    QTest::newRow("largest finite") << QByteArray("1.7976931348623157e308")
                                    << std::numeric_limits<double>::max();
}

void BlogRecordsTest::readsDatesAsNumbersAlwaysWere()
{
    QFETCH(QByteArray, text);
    QFETCH(double, expected);
    const auto posts = decodePosts(withDate(text));
    QVERIFY(posts.has_value());
    const double date = posts->first().date;
    QCOMPARE(date, expected);
    QCOMPARE(std::signbit(date), std::signbit(expected));
}

void BlogRecordsTest::rejectsInvalidPosts_data()
{
    QTest::addColumn<QByteArray>("json");
    for (const char *member : { "id", "title", "content", "date", "description", "permalink" }) {
        QByteArray members = kValidMembers;
        const QByteArray key = QByteArray("\"") + member + "\":";
        const qsizetype start = members.indexOf(key);
        qsizetype end = members.indexOf(",\"", start + 1);
        if (end < 0)
            end = members.size();
        QByteArray missing = members;
        missing.remove(start, end - start);
        if (missing.startsWith(','))
            missing.remove(0, 1);
        missing.replace(",,", ",");
        if (missing.endsWith(','))
            missing.chop(1);
        QTest::addRow("missing %s", member) << postObject(missing);
        QByteArray null = members;
        null.replace(start + key.size(), end - start - key.size(), "null");
        QTest::addRow("null %s", member) << postObject(null);
        QByteArray mistyped = members;
        mistyped.replace(
            start + key.size(), end - start - key.size(), qstrcmp(member, "date") ? "1" : "\"1\"");
        QTest::addRow("mistyped %s", member) << postObject(mistyped);
    }
    const auto withId = [](const QByteArray &id) {
        QByteArray members = kValidMembers;
        return postObject(members.replace(kIdText, id));
    };
    QTest::newRow("id in braces") << withId("{" + kIdText + "}");
    QTest::newRow("id without hyphens") << withId(QByteArray(kIdText).replace("-", ""));
    QTest::newRow("id too short") << withId(kIdText.left(35));
    QTest::newRow("id not hex") << withId(QByteArray(kIdText).replace('F', 'G'));
    QTest::newRow("id hyphens moved") << withId("6F1C2A3B4-D5E-4F60-8A9B-0C1D2E3F4A5B");
    QTest::newRow("one good one bad") << "[{" + kValidMembers + "},{" + kValidMembers.mid(1) + "}]";
    QTest::newRow("top level object") << "{" + kValidMembers + "}";
    QTest::newRow("element not an object") << QByteArray("[1]");
    QTest::newRow("raw tab in string") << postObject(QByteArray(kValidMembers).replace("\"T\"", "\"a\tb\""));
    QTest::newRow("number 2.") << postObject(QByteArray(kValidMembers).replace("1.5", "2."));
    QTest::newRow("trailing garbage") << postObject(kValidMembers) + "x";
    QTest::newRow("second document") << postObject(kValidMembers) + " []";
    // Members that are otherwise ignored must still be valid JSON.
    for (const char *unknown : { "2.", "tru", "[1,]", "{\"a\"}", "\"\\x\"", "nul", "[[[]]" })
        QTest::addRow("unknown member %s", unknown) << postObject(kValidMembers + ",\"extra\":" + unknown);
    for (const char *unknown : { R"([[[[{"a":[1,]}]]]])", R"({"a":{"b":{"c":tru}}})", R"([{"a" 1}])",
             R"({"a":1,})", R"({,})", "[,1]", "[1 2]", R"({"a":1 "b":2})", R"({"\x":1})", R"({"a":"\ud800"})",
             R"(["\u12"])", "1e400", "123456789012345678901234567890", "18446744073709551616", "-", "01",
             "nulll", "truex", "True", "[1]]", "{\"a\":1}}", "\"a\xC3\x28\"", "\"a\tb\"" })
        QTest::addRow("deep in unknown member %s", unknown)
            << postObject(kValidMembers + ",\"extra\":" + unknown);
    QTest::newRow("unknown key with a bad escape") << postObject(kValidMembers + R"(,"\x":1)");
    QTest::newRow("unknown key with a lone surrogate") << postObject(kValidMembers + R"(,"\ud800":1)");
    QTest::newRow("unknown key with a raw tab") << postObject(kValidMembers + ",\"a\tb\":1");
    QTest::newRow("unknown key not closed") << "[{" + kValidMembers + ",\"abc";
    QTest::newRow("unknown member nested too deep")
        << postObject(kValidMembers + ",\"x\":" + nested('[', 1022, "1"));
    QTest::newRow("unknown member nested too deep, empty")
        << postObject(kValidMembers + ",\"x\":" + nested('[', 1023, {}));
    QTest::newRow("unknown objects nested too deep")
        << postObject(kValidMembers + ",\"x\":" + nested('{', 1022, "1"));
    for (const char *date : { "01", "-01", "00", "-", "1.", ".5", "+1", "1e", "1e+", "1.e1", "0x10", "1e400",
             "-1e400", "1.7976931348623159e308", "123456789012345678901234567890", "18446744073709551616",
             "-9223372036854775809", "NaN", "Infinity", "1.5.5", "1,5", "1 5", "true" })
        QTest::addRow("date %s", date) << withDate(date);
    QTest::newRow("invalid title, then a valid one") << postObject(kValidMembers + ",\"title\":1");
    QTest::newRow("valid title, then an invalid one") << postObject("\"title\":1," + kValidMembers);
    QTest::newRow("comma after the last member") << postObject(kValidMembers + ",");
    QTest::newRow("comma after the last post") << "[{" + kValidMembers + "},]";
    QTest::newRow("comma before the first post") << "[,{" + kValidMembers + "}]";
    QTest::newRow("no colon") << postObject(QByteArray(kValidMembers).replace("\"title\":", "\"title\" "));
    QTest::newRow("no comma") << postObject(QByteArray(kValidMembers).replace(",\"title\"", "\"title\""));
    QTest::newRow("colon between members")
        << postObject(QByteArray(kValidMembers).replace(",\"title\"", ":\"title\""));
    QTest::newRow("colon between posts") << "[{" + kValidMembers + "}:{" + kValidMembers + "}]";
    QTest::newRow("escaped quote at the end of the document") << QByteArray(R"([{"id":"a\")");
    QTest::newRow("two colons") << postObject(QByteArray(kValidMembers).replace("\"title\":", "\"title\"::"));
    QTest::newRow("string as a key") << postObject(
        QByteArray(kValidMembers).replace(",\"title\":", ",\"title\":\"T\":"));
    QTest::newRow("closing bracket for the post") << "[{" + kValidMembers + "]]";
    QTest::newRow("not closed") << "[{" + kValidMembers + "}";
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + postObject(kValidMembers);
    QTest::newRow("nul after the document") << postObject(kValidMembers) + QByteArray(1, '\0');
    QTest::newRow("string not closed") << QByteArray("[{\"id\":\"");
    QTest::newRow("truncated") << postObject(kValidMembers).chopped(2);
    QTest::newRow("not utf-8") << postObject(QByteArray(kValidMembers).replace("\"T\"", "\"\xC3\x28\""));
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x00\x01posts", 7);
}

void BlogRecordsTest::rejectsInvalidPosts()
{
    QFETCH(QByteArray, json);
    QVERIFY(!decodePosts(json).has_value());
}

void BlogRecordsTest::rejectsInvalidTexts_data()
{
    QTest::addColumn<QByteArray>("json");
    const std::pair<const char *, QByteArray> invalid[] = {
        { "raw tab", "\t" },
        { "raw control character", "\x01" },
        { "raw unit separator", "\x1F" },
        { "unknown escape", R"(\x)" },
        { "escaped space", R"(\ )" },
        { "non-hex unicode escape", R"(\u12z4)" },
        { "lone high surrogate", R"(\ud800)" },
        { "lone low surrogate", R"(\udc00)" },
        { "high surrogate, then a letter", R"(\ud800\u0041)" },
        { "two high surrogates", R"(\ud800\ud800)" },
        { "high surrogate, then another escape", R"(\ud800\n)" },
        { "lead byte without continuation", "\xC3\x28" },
        { "continuation without lead", "\x80" },
        { "overlong two bytes", "\xC0\xAF" },
        { "overlong three bytes", "\xE0\x80\xAF" },
        { "overlong four bytes", "\xF0\x80\x80\xAF" },
        { "utf-8 surrogate", "\xED\xA0\x80" },
        { "past U+10FFFF", "\xF4\x90\x80\x80" },
        { "lead byte F5", "\xF5\x80\x80\x80" },
        { "three-byte sequence cut short", "\xE6\x97" },
        { "four-byte sequence cut short", "\xF0\x9F\x98" },
    };
    // Right before the closing quote, and with text after it.
    for (const auto &[name, bytes] : invalid) {
        for (const int after : { 0, 5 })
            QTest::addRow("%s, %d after", name, after)
                << withTitle("\"a" + bytes + QByteArray(after, 'b') + '"');
    }
}

void BlogRecordsTest::rejectsInvalidTexts()
{
    QFETCH(QByteArray, json);
    QVERIFY(!decodePosts(json).has_value());
}

void BlogRecordsTest::roundTripsPosts()
{
    BlogPost second { QUuid::createUuid(), QString(), QString(), 725760000.123456, QString(), QString() };
    BlogPost third { QUuid::createUuid(), QStringLiteral("Ünïcødé 😀 \"/\\"), QStringLiteral("a\nb"), -1e-7,
        QStringLiteral("<&>"), QStringLiteral("https://x.test/?a=1&b=2") };
    const QList<BlogPost> posts { samplePost(), second, third };
    const auto decoded = decodePosts(encodePosts(posts).value());
    QVERIFY(decoded.has_value());
    QCOMPARE(decoded->size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(decoded->at(i) == posts.at(i), qPrintable(QString::number(i)));
}

void BlogRecordsTest::sharesADescriptionEqualToItsContent_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("description");
    QTest::newRow("equal") << QStringLiteral("Same text") << QStringLiteral("Same text");
    QTest::newRow("equal with escapes")
        << QStringLiteral("\"q\" / \\ \n é😀") << QStringLiteral("\"q\" / \\ \n é😀");
    QTest::newRow("description longer") << QStringLiteral("abc") << QStringLiteral("abcd");
    QTest::newRow("description shorter") << QStringLiteral("abcd") << QStringLiteral("abc");
    QTest::newRow("description ends in a quote") << QStringLiteral("abc") << QStringLiteral("abc\"");
    QTest::newRow("both empty") << QString() << QString();
}

// Imported posts hold their description as their content too: one copy of it, in both places.
void BlogRecordsTest::sharesADescriptionEqualToItsContent()
{
    QFETCH(QString, content);
    QFETCH(QString, description);
    BlogPost post = samplePost();
    post.content = content;
    post.description = description;
    const auto decoded = decodePosts(encodePosts({ samplePost(), post }).value());
    QVERIFY(decoded.has_value());
    QCOMPARE(decoded->at(1).content, content);
    QCOMPARE(decoded->at(1).description, description);
    QCOMPARE(
        decoded->at(1).content.constData() == decoded->at(1).description.constData(), content == description);
}

void BlogRecordsTest::sharesAContentEqualToThePreviousPosts_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("content");
    QTest::newRow("a single space, as posts written here hold") << QStringLiteral(" ") << QStringLiteral(" ");
    QTest::newRow("equal with escapes") << QStringLiteral("\"q\"\n é😀") << QStringLiteral("\"q\"\n é😀");
    QTest::newRow("both empty") << QString() << QString();
    QTest::newRow("longer") << QStringLiteral("abc") << QStringLiteral("abcd");
    QTest::newRow("shorter") << QStringLiteral("abcd") << QStringLiteral("abc");
    QTest::newRow("same length") << QStringLiteral("abc") << QStringLiteral("abd");
    QTest::newRow("empty after text") << QStringLiteral(" ") << QString();
}

// Posts written here all hold the same content: one copy of it serves a run of them.
void BlogRecordsTest::sharesAContentEqualToThePreviousPosts()
{
    QFETCH(QString, previous);
    QFETCH(QString, content);
    BlogPost first = samplePost();
    first.content = previous;
    BlogPost second = samplePost();
    second.id = QUuid::createUuid();
    second.content = content;
    second.description = QStringLiteral("Second post");
    const auto decoded = decodePosts(encodePosts({ first, second }).value());
    QVERIFY(decoded.has_value());
    QCOMPARE(decoded->at(0).content, previous);
    QCOMPARE(decoded->at(1).content, content);
    QCOMPARE(decoded->at(1).content.constData() == decoded->at(0).content.constData(), content == previous);
}

void BlogRecordsTest::settingsRoundTrip()
{
    const RSSSettings settings { QStringLiteral("Mein Blog"), QStringLiteral("https://example.com/blog"),
        QStringLiteral("Über \"alles\"") };
    const QByteArray json = encodeSettings(settings);
    QCOMPARE(json,
        QByteArray("{\"title\":\"Mein Blog\",\"link\":\"https:\\/\\/example.com\\/blog\","
                   "\"description\":\"\xC3\x9C"
                   "ber \\\"alles\\\"\"}"));
    QVERIFY(decodeSettings(json).value() == settings);
    QVERIFY(decodeSettings("{\"title\":\"\",\"link\":\"\",\"description\":\"\"}").value() == RSSSettings {});
    const auto extra = decodeSettings("{\"posts\":[],\"title\":\"a\",\"link\":\"b\",\"description\":\"c\"}");
    QVERIFY(extra.has_value());
    QCOMPARE(encodeSettings(*extra), QByteArray("{\"title\":\"a\",\"link\":\"b\",\"description\":\"c\"}"));
}

void BlogRecordsTest::publishSettingsAreWrittenOnlyWhenSet_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("autoPublish");
    QTest::addColumn<QByteArray>("members"); // after the description
    QTest::newRow("neither") << QString() << false << QByteArray();
    QTest::newRow("target") << QStringLiteral("sftp://ann@example.org/www/feed.xml") << false
                            << QByteArray(R"(,"publishTarget":"sftp:\/\/ann@example.org\/www\/feed.xml")");
    QTest::newRow("both") << QStringLiteral("~/Sites/feed.xml") << true
                          << QByteArray(R"(,"publishTarget":"~\/Sites\/feed.xml","autoPublish":true)");
    QTest::newRow("auto without target") << QString() << true << QByteArray(R"(,"autoPublish":true)");
}

void BlogRecordsTest::publishSettingsAreWrittenOnlyWhenSet()
{
    QFETCH(QString, target);
    QFETCH(bool, autoPublish);
    QFETCH(QByteArray, members);
    const RSSSettings settings { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), target,
        autoPublish };
    const QByteArray json = encodeSettings(settings);
    QCOMPARE(json, R"({"title":"a","link":"b","description":"c")" + members + "}");
    QVERIFY(decodeSettings(json).value() == settings);
}

// The feed address is a fourth member, written only when set: a blog that never sets it keeps
// the three-member file, and a file without it reads as an empty address.
void BlogRecordsTest::feedAddressRoundTrip()
{
    const QByteArray withAddress = "{\"title\":\"a\",\"link\":\"b\",\"description\":\"c\","
                                   "\"feedURL\":\"https:\\/\\/example.com\\/feed.xml\"}";
    RSSSettings settings { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    settings.feedURL = QStringLiteral("https://example.com/feed.xml");
    QCOMPARE(encodeSettings(settings), withAddress);
    QCOMPARE(decodeSettings(withAddress)->feedURL, settings.feedURL);
    QVERIFY(decodeSettings(withAddress).value() == settings);

    const QByteArray without = "{\"title\":\"a\",\"link\":\"b\",\"description\":\"c\"}";
    QCOMPARE(encodeSettings({ QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }), without);
    QVERIFY(decodeSettings(without).value().feedURL.isEmpty());
    QVERIFY(!(decodeSettings(without).value() == settings));
    // Written first or as an empty string, it reads the same.
    const auto first = decodeSettings("{\"feedURL\":\"https://example.com/"
                                      "feed.xml\",\"title\":\"a\",\"link\":\"b\",\"description\":\"c\"}");
    QVERIFY(first.value() == settings);
    QCOMPARE(encodeSettings(
                 decodeSettings("{\"title\":\"a\",\"link\":\"b\",\"description\":\"c\",\"feedURL\":\"\"}")
                     .value()),
        without);
    // Before the publishing members, when they are set too.
    settings.publishTarget = QStringLiteral("/srv/feed.xml");
    QCOMPARE(encodeSettings(settings), withAddress.chopped(1) + R"(,"publishTarget":"\/srv\/feed.xml"})");
    QVERIFY(decodeSettings(encodeSettings(settings)).value() == settings);
}

void BlogRecordsTest::rejectsInvalidSettings_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("no link") << QByteArray("{\"title\":\"a\",\"description\":\"c\"}");
    QTest::newRow("no title") << QByteArray("{\"link\":\"b\",\"description\":\"c\"}");
    QTest::newRow("no description") << QByteArray("{\"title\":\"a\",\"link\":\"b\"}");
    QTest::newRow("null link") << QByteArray("{\"title\":\"a\",\"link\":null,\"description\":\"c\"}");
    QTest::newRow("number title") << QByteArray("{\"title\":1,\"link\":\"b\",\"description\":\"c\"}");
    QTest::newRow("array") << QByteArray("[\"a\",\"b\",\"c\"]");
    QTest::newRow("not json") << QByteArray("title=a");
    const QByteArray valid = "{\"title\":\"a\",\"link\":\"b\",\"description\":\"c\"}";
    QTest::newRow("trailing garbage") << valid + "x";
    QTest::newRow("second document") << valid + "{}";
    QTest::newRow("invalid unknown member")
        << QByteArray("{\"x\":[1,],\"title\":\"a\",\"link\":\"b\",\"description\":\"c\"}");
    QTest::newRow("bad escape") << QByteArray(R"({"title":"\x","link":"b","description":"c"})");
    QTest::newRow("raw tab") << QByteArray("{\"title\":\"a\tb\",\"link\":\"b\",\"description\":\"c\"}");
    QTest::newRow("number target") << valid.chopped(1) + R"(,"publishTarget":7})";
    QTest::newRow("text auto-publish") << valid.chopped(1) + R"(,"autoPublish":"yes"})";
    QTest::newRow("feed address null")
        << QByteArray("{\"title\":\"a\",\"link\":\"b\",\"description\":\"c\",\"feedURL\":null}");
    QTest::newRow("feed address a number")
        << QByteArray("{\"title\":\"a\",\"link\":\"b\",\"description\":\"c\",\"feedURL\":1}");
    QTest::newRow("feed address but no title")
        << QByteArray("{\"link\":\"b\",\"description\":\"c\",\"feedURL\":\"u\"}");
}

void BlogRecordsTest::rejectsInvalidSettings()
{
    QFETCH(QByteArray, json);
    QVERIFY(!decodeSettings(json).has_value());
}

QTEST_GUILESS_MAIN(BlogRecordsTest)
#include "tst_blogrecords.moc"

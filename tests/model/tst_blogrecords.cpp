/*
 * Pins down the JSON form in which posts and feed settings are stored, and the equality of the two
 * records. Fixed samples go through encodePosts and encodeSettings and are compared byte for byte,
 * while decodePosts and decodeSettings are fed valid, altered and broken texts. One bad post or
 * date fails the whole list, and the result then holds no value instead of a shorter list.
 * Equality has tests of its own because the reading and round-trip tests rely on it.
 */
#include "model/BlogJson.h"
#include "model/BlogPost.h"
#include "model/RSSSettings.h"

#include <QTest>

#include <numeric>

namespace {

// The same id as kIdText, but in lower case and braces; the stored form is upper case without
// braces.
const QUuid kId = QUuid::fromString(QStringLiteral("{6f1c2a3b-4d5e-4f60-8a9b-0c1d2e3f4a5b}"));
const QByteArray kIdText = "6F1C2A3B-4D5E-4F60-8A9B-0C1D2E3F4A5B";
// Seconds from 2001-01-01 to 2024-01-01.
constexpr double k2024 = 725760000.0;

// The content is a lone space, so trimming would show, and the link holds slashes, which the
// encoder escapes.
BlogPost samplePost()
{
    return BlogPost {kId, QStringLiteral("Hello"), QStringLiteral(" "), k2024, QStringLiteral("First post"),
                     QStringLiteral("https://example.com/hello")};
}

// Wraps the members of one post as a list of one object, since decodePosts refuses an object at
// the top level.
QByteArray postObject(const QByteArray &members)
{
    return "[{" + members + "}]";
}

// One valid post without its braces, for cutting and replacing. It must stay below kIdText, since
// these constants are initialised in the order they are defined. The slicing in
// rejectsInvalidPosts_data relies on no value here containing a comma followed by a quote.
const QByteArray kValidMembers = "\"id\":\"" + kIdText
    + "\",\"title\":\"T\",\"content\":\"C\",\"date\":1.5,\"description\":\"D\",\"permalink\":\"P\"";

} // namespace

class BlogRecordsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
    void partsJoinToTheStoredForm();

    void readsValidPosts_data();
    void readsValidPosts();
    void rejectsInvalidPosts_data();
    void rejectsInvalidPosts();
    void roundTripsPosts();

    void settingsRoundTrip();
    void rejectsInvalidSettings_data();
    void rejectsInvalidSettings();
};

void BlogRecordsTest::equalityComparesEveryField_data()
{
    QTest::addColumn<BlogPost>("changed");
    // Each row starts from a fresh sample so that just one field differs; without the reset, an
    // earlier change would hide a field that the comparison leaves out.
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
    // Doubles of this size lie about 0.0000001 apart, so a millisecond survives the addition.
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

// Equality goes by canonical equivalence, not by code units: U+00E9 equals e followed by U+0301.
// Letters without their marks stay different, as Angstrom shows.
void BlogRecordsTest::canonicallyEquivalentTextsAreEqual()
{
    BlogPost composed = samplePost();
    composed.title = QStringLiteral("Caf\u00e9");
    BlogPost decomposed = samplePost();
    decomposed.title = QStringLiteral("Cafe\u0301");
    QVERIFY(composed == decomposed);

    const RSSSettings a {QStringLiteral("\u00c5ngstr\u00f6m"), QString(), QString()};
    const RSSSettings b {QStringLiteral("A\u030angstro\u0308m"), QString(), QString()};
    QVERIFY(a == b);
    QVERIFY(!(a == RSSSettings {QStringLiteral("Angstrom"), QString(), QString()}));
}

// Fixes the member order, the upper-case id, the escaped slashes and a whole date written without
// a decimal point.
void BlogRecordsTest::writesTheStoredForm()
{
    const QByteArray expected = "[{\"id\":\"" + kIdText
        + "\",\"title\":\"Hello\",\"content\":\" \",\"date\":725760000,\"description\":\"First post\","
          "\"permalink\":\"https:\\/\\/example.com\\/hello\"}]";
    QCOMPARE(encodePosts({samplePost()}).value(), expected);
    // Seconds since 2001 to 2024 are the first moment of 2024, whatever the time zone.
    QCOMPARE(samplePost().dateTime(), QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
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
    // Two UTF-16 units become one four-byte UTF-8 sequence, not two escapes.
    QTest::newRow("emoji pair") << QStringLiteral("😀") << QByteArray("\"\xF0\x9F\x98\x80\"");
    // A surrogate without its partner has no UTF-8 form, so U+FFFD is written in its place and the
    // original text can't be read back.
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("\"\xEF\xBF\xBD\"");
    // Long enough to go through the wide copy loop with a special character inside a block.
    QTest::newRow("long with specials")
        << QStringLiteral("abcdefgh/ijklmnopqrstuvwx\"yz0123456789") << QByteArray("\"abcdefgh\\/ijklmnopqrstuvwx\\\"yz0123456789\"");
}

// The title of a settings record carries the text and the other two fields stay empty, so the
// expected bytes are the JSON string in a fixed frame.
void BlogRecordsTest::writesEveryEscapeAndNonAscii()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, json);
    const QByteArray encoded = encodeSettings({text, QString(), QString()});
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
    // This sum is not the double nearest to 0.3 and needs all 17 digits; with 16 it would read
    // back as 0.3.
    QTest::newRow("seventeen digits") << 0.1 + 0.2 << QByteArray("0.30000000000000004");
}

void BlogRecordsTest::writesShortestRoundTripDates()
{
    QFETCH(double, date);
    QFETCH(QByteArray, text);
    BlogPost post = samplePost();
    post.date = date;
    const QByteArray json = encodePosts({post}).value();
    // The comma after the number belongs to the pattern: without it, 725760000 would also match
    // inside 725760000.25.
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
    // The good post in front doesn't rescue the list: JSON has no NaN or infinity, so the encoding
    // as a whole yields no value.
    QVERIFY(!encodePosts({samplePost(), post}).has_value());
    post.date = std::numeric_limits<double>::infinity();
    QVERIFY(!encodePosts({post}).has_value());
}

// A long list is encoded in parts at once; wherever they split it, the parts must join to the one
// stored form, commas and brackets included, and a date that cannot be stored must fail them all.
void BlogRecordsTest::partsJoinToTheStoredForm()
{
    QList<BlogPost> posts;
    // 23 is prime, so the posts can't be shared out equally among 2 to 9 parts. The quarter-second
    // steps are exact in binary.
    for (int i = 0; i < 23; ++i) {
        BlogPost post = samplePost();
        post.title = QStringLiteral("Post %1 \"/\\ café").arg(i);
        post.date = 725760000.0 + i * 0.25;
        posts << post;
    }
    const QByteArray whole = encodePosts(posts).value();
    for (std::size_t count = 1; count <= 9; ++count) {
        const std::vector<QByteArray> parts = encodePostsInParts(posts, count).value();
        QCOMPARE(parts.size(), count);
        // Joined in order, the parts must give the very bytes of encodePosts, so they can be
        // written one after another with nothing added in between.
        QCOMPARE(std::accumulate(parts.begin(), parts.end(), QByteArray()), whole);
    }
    // Asking for more parts than there are posts adds no empty ones: one post in 5 gives one part.
    // An empty list still gives the single part [].
    QCOMPARE(encodePostsInParts(posts.first(1), 5).value(), std::vector<QByteArray> {encodePosts(posts.first(1)).value()});
    QCOMPARE(encodePostsInParts({}, 3).value(), std::vector<QByteArray> {QByteArray("[]")});

    // Position 20 comes late in the list, so an even split into 2 or 7 puts it in the last part,
    // whose failure must reach the caller too.
    posts[20].date = std::numeric_limits<double>::quiet_NaN();
    for (const std::size_t count : {1, 2, 7})
        QVERIFY(!encodePostsInParts(posts, count).has_value());
}

void BlogRecordsTest::readsValidPosts_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<BlogPost>("expected");
    const BlogPost plain {kId, "T", "C", 1.5, "D", "P"};
    QTest::newRow("all six") << postObject(kValidMembers) << plain;
    QByteArray lower = kValidMembers;
    lower.replace(kIdText, kIdText.toLower());
    QTest::newRow("lower-case id") << postObject(lower) << plain;
    QTest::newRow("unknown member") << postObject(kValidMembers + ",\"tags\":[\"a\",{\"b\":null}]") << plain;
    QByteArray integral = kValidMembers;
    integral.replace("1.5", "725760000");
    QTest::newRow("integer date") << postObject(integral) << BlogPost {kId, "T", "C", k2024, "D", "P"};
    QByteArray slashes = kValidMembers;
    // The quotes in the pattern keep the replacement to the value. Reading takes both \/ and /,
    // though writing gives the escaped form.
    slashes.replace("\"P\"", "\"a\\/b/c\"");
    QTest::newRow("slash either way") << postObject(slashes) << BlogPost {kId, "T", "C", 1.5, "D", "a/b/c"};
    QTest::newRow("members reordered")
        << postObject("\"permalink\":\"P\",\"date\":1.5,\"description\":\"D\",\"content\":\"C\",\"title\":\"T\",\"id\":\"" + kIdText
                      + "\"")
        << plain;
    QTest::newRow("surrounding white space") << " \n" + postObject(kValidMembers) + "\t\r\n" << plain;
}

void BlogRecordsTest::readsValidPosts()
{
    QFETCH(QByteArray, json);
    QFETCH(BlogPost, expected);
    const auto posts = decodePosts(json);
    QVERIFY(posts.has_value());
    QCOMPARE(posts->size(), 1);
    // Equality lets canonically equivalent texts pass, so the comparison of encodings below is the
    // stricter check on the strings.
    QVERIFY(posts->first() == expected);
    // Unknown members are not kept and ids come back in upper case.
    QCOMPARE(encodePosts(*posts).value(), encodePosts({expected}).value());
    QVERIFY(encodePosts(*posts)->contains(kIdText));
}

void BlogRecordsTest::rejectsInvalidPosts_data()
{
    QTest::addColumn<QByteArray>("json");
    for (const char *member : {"id", "title", "content", "date", "description", "permalink"}) {
        QByteArray members = kValidMembers;
        const QByteArray key = QByteArray("\"") + member + "\":";
        const qsizetype start = members.indexOf(key);
        // A member runs from its key to the comma before the next key; permalink, the last one,
        // has no such comma and runs to the end. For title the slice is 11 bytes, of which the key
        // with its colon takes 8 and the value 3.
        qsizetype end = members.indexOf(",\"", start + 1);
        if (end < 0)
            end = members.size();
        QByteArray missing = members;
        missing.remove(start, end - start);
        // Cutting a member leaves a comma behind: at the front for id, doubled in the middle, at
        // the end for permalink. It is tidied away so that the text stays valid JSON and is
        // refused for the absent member alone.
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
        // qstrcmp gives 0 for equal texts, so date gets a string and the others get a number.
        mistyped.replace(start + key.size(), end - start - key.size(), qstrcmp(member, "date") ? "1" : "\"1\"");
        QTest::addRow("mistyped %s", member) << postObject(mistyped);
    }
    // Copies the constant first, because replace changes the array it is called on.
    const auto withId = [](const QByteArray &id) {
        QByteArray members = kValidMembers;
        return postObject(members.replace(kIdText, id));
    };
    // QUuid reads the brace form, as kId shows, but the decoder has to refuse it.
    QTest::newRow("id in braces") << withId("{" + kIdText + "}");
    QTest::newRow("id without hyphens") << withId(QByteArray(kIdText).replace("-", ""));
    QTest::newRow("id too short") << withId(kIdText.left(35));
    QTest::newRow("id not hex") << withId(QByteArray(kIdText).replace('F', 'G'));
    // Still 36 characters with 32 digits, so counting alone would let it through: the first two
    // groups have 9 and 3 digits instead of 8 and 4.
    QTest::newRow("id hyphens moved") << withId("6F1C2A3B4-D5E-4F60-8A9B-0C1D2E3F4A5B");
    // Dropping the first byte takes the opening quote off the second post's id key. The good post
    // before it must not be returned on its own.
    QTest::newRow("one good one bad") << "[{" + kValidMembers + "},{" + kValidMembers.mid(1) + "}]";
    QTest::newRow("top level object") << "{" + kValidMembers + "}";
    QTest::newRow("element not an object") << QByteArray("[1]");
    QTest::newRow("raw tab in string") << postObject(QByteArray(kValidMembers).replace("\"T\"", "\"a\tb\""));
    QTest::newRow("number 2.") << postObject(QByteArray(kValidMembers).replace("1.5", "2."));
    QTest::newRow("trailing garbage") << postObject(kValidMembers) + "x";
    QTest::newRow("second document") << postObject(kValidMembers) + " []";
    // Members that are otherwise ignored must still be valid JSON.
    for (const char *unknown : {"2.", "tru", "[1,]", "{\"a\"}", "\"\\x\"", "nul", "[[[]]"})
        QTest::addRow("unknown member %s", unknown) << postObject(kValidMembers + ",\"extra\":" + unknown);
    QTest::newRow("truncated") << postObject(kValidMembers).chopped(2);
    // 0xC3 opens a two-byte sequence, and 0x28 can't continue it.
    QTest::newRow("not utf-8") << postObject(QByteArray(kValidMembers).replace("\"T\"", "\"\xC3\x28\""));
    QTest::newRow("empty file") << QByteArray();
    // The length is given because the text starts with a zero byte, where a plain C string would
    // end.
    QTest::newRow("garbage") << QByteArray("\x00\x01posts", 7);
}

void BlogRecordsTest::rejectsInvalidPosts()
{
    QFETCH(QByteArray, json);
    QVERIFY(!decodePosts(json).has_value());
}

void BlogRecordsTest::roundTripsPosts()
{
    // Null strings are written as empty ones and have to compare equal to what comes back.
    BlogPost second {QUuid::createUuid(), QString(), QString(), 725760000.123456, QString(), QString()};
    BlogPost third {QUuid::createUuid(), QStringLiteral("Ünïcødé 😀 \"/\\"), QStringLiteral("a\nb"),
                    -1e-7, QStringLiteral("<&>"), QStringLiteral("https://x.test/?a=1&b=2")};
    const QList<BlogPost> posts {samplePost(), second, third};
    const auto decoded = decodePosts(encodePosts(posts).value());
    QVERIFY(decoded.has_value());
    QCOMPARE(decoded->size(), 3);
    // Comparing post by post lets the failure message name the position that differs.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(decoded->at(i) == posts.at(i), qPrintable(QString::number(i)));
}

void BlogRecordsTest::settingsRoundTrip()
{
    const RSSSettings settings {QStringLiteral("Mein Blog"), QStringLiteral("https://example.com/blog"),
                                QStringLiteral("Über \"alles\"")};
    const QByteArray json = encodeSettings(settings);
    // The literal is split after \x9C because a hex escape takes in every hex digit that follows,
    // and b and e are such digits.
    QCOMPARE(json, QByteArray("{\"title\":\"Mein Blog\",\"link\":\"https:\\/\\/example.com\\/blog\","
                              "\"description\":\"\xC3\x9C" "ber \\\"alles\\\"\"}"));
    QVERIFY(decodeSettings(json).value() == settings);
    // Empty strings are valid values; what counts is that all three members are present as
    // strings.
    QVERIFY(decodeSettings("{\"title\":\"\",\"link\":\"\",\"description\":\"\"}").value() == RSSSettings {});
    const auto extra = decodeSettings("{\"posts\":[],\"title\":\"a\",\"link\":\"b\",\"description\":\"c\"}");
    QVERIFY(extra.has_value());
    QCOMPARE(encodeSettings(*extra), QByteArray("{\"title\":\"a\",\"link\":\"b\",\"description\":\"c\"}"));
}

// Nothing is filled in for a member that is absent, null or of the wrong type: the whole record is
// refused, so a caller can't end up with half of it.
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
}

void BlogRecordsTest::rejectsInvalidSettings()
{
    QFETCH(QByteArray, json);
    QVERIFY(!decodeSettings(json).has_value());
}

QTEST_GUILESS_MAIN(BlogRecordsTest)
#include "tst_blogrecords.moc"

/*
 * Runs literal feed documents through findRSSItems, readRSSPosts and decodeXmlText and compares
 * the results with expected text. The checks go in layers: the raw text of each item, then the
 * decoded posts with their dates, ids and permalinks, and last the decoding of a single piece of
 * text. Qt Test calls each slot once per row that the slot of the same name ending in _data has
 * added, and the two are tied together by column name and type alone. Helpers join the four text
 * fields of an item or post with bars, so that a row's expectation fits in one string. Rows share
 * no state, so their order does not matter.
 */
#include "feed/RSSFeedImport.h"
#include "feed/XmlText.h"

#include <QSet>
#include <QTest>

namespace {

// Copies the bytes into a QString by pointer and length, because a string_view need not end in a
// null byte. Invalid UTF-8 would turn into replacement characters here, and fromUtf8 drops a byte
// order mark at the very start, so neither can be checked through this helper.
QString describe(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// Each item as "title|link|description|pubDate".
QStringList itemsOf(const QByteArray &document)
{
    // Items come out in the order the search returns them, and an element that was not found shows
    // as an empty field: an item with just a title A reads "A|||". The guid is left out here and
    // has its own test.
    QStringList items;
    for (const RSSItemText &item :
        findRSSItems(std::string_view(document.constData(), size_t(document.size())))) {
        items << QStringList { describe(item.title), describe(item.link), describe(item.description),
            describe(item.pubDate) }
                     .join(u'|');
    }
    return items;
}

/// Each post as "title|link|description|date", or nothing when the document was refused.
std::optional<QStringList> postsOf(const QByteArray &document)
{
    // 7.0 stands for the moment of the import, so an expected text that ends in "|7" means no
    // usable date was found. Dates count seconds from the start of 2001 in UTC: nine seconds past
    // that midnight gives 9.
    const std::optional<QList<BlogPost>> posts
        = readRSSPosts(std::string_view(document.constData(), size_t(document.size())), 7.0);
    // A refused document must stay distinct from an accepted one without items, which would give
    // an empty list. The optional carries that difference into the comparison.
    if (!posts)
        return std::nullopt;
    QStringList texts;
    // QString::number writes a double with six significant digits, so 9.0 becomes "9" but a
    // present-day date would be rounded into exponent form. Rows that compare dates therefore need
    // ones within a few seconds of the start of 2001.
    for (const BlogPost &post : *posts)
        texts << QStringList { post.title, post.permalink, post.description, QString::number(post.date) }
                     .join(u'|');
    return texts;
}

} // namespace

class RSSFeedImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Rows for the raw search. Nothing is decoded or trimmed at this stage, so the expected
    // strings hold entities, CDATA marks and line breaks just as they stand in the document.
    void findsItems_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("expected");

        // The channel has a title, link and description of its own before the first item, and none
        // of them may leak into an item. pubDate also stands before description here, which shows
        // that the fields are found by name and not by position.
        QTest::newRow("writer's form") << QByteArray(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<rss version=\"2.0\">\n  <channel>\n"
            "    <title>Blog</title>\n    <link>https://blog</link>\n    <description>About</description>\n"
            "    <item>\n  <title>One</title>\n  <link>https://blog/1</link>\n"
            "  <pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate>\n  "
            "<description>First</description>\n</item>\n"
            "<item>\n  <title>Two</title>\n  <link>https://blog/2</link>\n"
            "  <pubDate>Tue, 2 Jan 2024 00:00:00 +0000</pubDate>\n  "
            "<description>Second</description>\n</item>\n"
            "  </channel>\n</rss>")
                                       << QStringList {
                                              "One|https://blog/1|First|Mon, 1 Jan 2024 00:00:00 +0000",
                                              "Two|https://blog/2|Second|Tue, 2 Jan 2024 00:00:00 +0000"
                                          };
        QTest::newRow("empty document") << QByteArray() << QStringList {};
        // Atom calls its elements entry, so an Atom feed gives an empty result and not an error.
        QTest::newRow("feed without items") << QByteArray(
            "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>A</title></entry></feed>")
                                            << QStringList {};
        QTest::newRow("item without elements") << QByteArray("<item></item>") << QStringList { "|||" };
        QTest::newRow("first of two titles")
            << QByteArray("<item><title>First</title><title>Second</title></item>")
            << QStringList { "First|||" };
        QTest::newRow("text, spaces, line breaks and markup kept")
            << QByteArray("<item>before<description>\n  line one\n  <b>bold</b> &amp; "
                          "more\n</description>after</item>")
            << QStringList { "||\n  line one\n  <b>bold</b> &amp; more\n|" };
        QTest::newRow("item tags with attributes or white space")
            << QByteArray("<item xml:lang=\"en\"><title>A</title></item><item ><title>B</title></item>"
                          "<item\n  rdf:about='x'\n><title>C</title></item><item\t><title>D</title></item>")
            << QStringList { "A|||", "B|||", "C|||", "D|||" };
        // A self-closing item has to end at its own tag. Were it taken for an opening one, the
        // first would run on to the single closing tag and the four expected items would shrink to
        // one titled A.
        QTest::newRow("self-closing items are empty")
            << QByteArray("<item/><item /><item a=\"1\"/><item><title>A</title></item>")
            << QStringList { "|||", "|||", "|||", "A|||" };
        // After "<item" the name must end: white space, a slash or ">" may follow, but not a
        // letter, dash or colon. The closing tags left over in this row have no opening one and
        // are passed over.
        QTest::newRow("names that only start like an item")
            << QByteArray("<items><title>A</title></items><itemx><title>B</title></item>"
                          "<item-1><title>C</title></item><item:x><title>D</title></item>")
            << QStringList {};
        QTest::newRow("item start tag never ended")
            << QByteArray("<item><title>A</title></item><item lang=\"en\"<title>B</title>")
            << QStringList { "A|||" };
        QTest::newRow("tags are case-sensitive")
            << QByteArray("<ITEM><title>A</title></ITEM><item><Title>B</Title><LINK>x</LINK></item>")
            << QStringList { "|||" };
        // Title and link are matched as bare tags, so one with attributes counts as absent. The
        // guid is treated differently, as findsGuids_data shows.
        QTest::newRow("element tag with attributes gives empty text")
            << QByteArray("<item><title lang=\"en\">A</title><link href=\"x\"/></item>")
            << QStringList { "|||" };
        // The search does not stop at the tag it cannot use but goes on to the next bare one
        // within the item, hence B and not an empty title.
        QTest::newRow("plain tag after one with attributes")
            << QByteArray("<item><title lang=\"en\">A</title><title>B</title></item>")
            << QStringList { "B|||" };
        QTest::newRow("self-closing elements give empty text")
            << QByteArray("<item><title/><link /><description/></item>") << QStringList { "|||" };
        QTest::newRow("names that only start like a tag")
            << QByteArray("<item><titles>a</titles><linked>b</linked><descriptions>c</descriptions>"
                          "<pubDates>d</pubDates><title>T</title></item>")
            << QStringList { "T|||" };
        QTest::newRow("a second opening tag is part of the text")
            << QByteArray("<item><title>a<title>b</title></item>") << QStringList { "a<title>b|||" };
        QTest::newRow("first closing tag after the opening one")
            << QByteArray("<item></title><title>A</title>B</title></item>") << QStringList { "A|||" };
        // The search knows nothing of CDATA: the title ends at the first closing tag, even inside
        // a section, and the field keeps the opened "<![CDATA[a". Decoding such a field later
        // leaves the unterminated mark in place.
        QTest::newRow("closing tag only inside CDATA still closes") << QByteArray(
            "<item><title><![CDATA[a</title>b]]></title></item>") << QStringList { "<![CDATA[a|||" };
        // The end of the item limits the search for a closing tag. Without that limit the first
        // title would run through the second item to a closing tag that belongs to another
        // element.
        QTest::newRow("element not closed inside its item gives empty text") << QByteArray(
            "<item><title>A</item><item><title>B</title></item></title>") << QStringList { "|||", "B|||" };
        // Comments are not recognised either, so the opening tag inside this one counts, and the
        // item runs from there to the closing tag after the channel.
        QTest::newRow("item opening inside a comment starts an item")
            << QByteArray("<channel><!-- <item> --><title>T</title></channel></item>")
            << QStringList { "T|||" };
        QTest::newRow("item opening inside another element starts an item") << QByteArray(
            "<description>see <item></description><link>L</link></item>") << QStringList { "|L||" };
        // After the first closing tag the search resumes behind it. The inner item lies within the
        // text already used, so B is not reported on its own, the spare closing tag is skipped and
        // C is found next.
        QTest::newRow("an item inside an item ends at the first closing tag")
            << QByteArray(
                   "<item><title>A</title><item><title>B</title></item></item><item><title>C</title></item>")
            << QStringList { "A|||", "C|||" };
        QTest::newRow("unclosed item ends the search")
            << QByteArray("<item><title>A</title></item><item><title>B</title>") << QStringList { "A|||" };
        QTest::newRow("document ends inside a tag")
            << QByteArray("<item><title>A</title></it") << QStringList {};
        QTest::newRow("document ends at a less-than sign") << QByteArray("<item><") << QStringList {};
        QTest::newRow("non-ASCII text")
            << QByteArray("<item><title>Zürich ☕ 😀</title></item>") << QStringList { "Zürich ☕ 😀|||" };
        // Quadratic matching would take minutes over these; plain forward search takes milliseconds.
        QTest::newRow("many item openings, never closed")
            << QByteArray("<item>").repeated(400000) << QStringList {};
        // The item itself is closed here, so it is reported, but its 400000 title openings have no
        // closing tag between them. Looking for one again from each opening would make the work
        // quadratic.
        QTest::newRow("many title openings, never closed")
            << QByteArray("<item>") + QByteArray("<title>").repeated(400000) + QByteArray("</item>")
            << QStringList { "|||" };
    }

    void findsItems()
    {
        // QFETCH looks a column up by the variable's name and checks its type, so renaming either
        // one without the other fails when the test runs and not when it is built.
        QFETCH(QByteArray, document);
        QFETCH(QStringList, expected);
        QCOMPARE(itemsOf(document), expected);
    }

    // Every item becomes a post with its decoded texts; a date that is neither RFC 822 nor W3C
    // gives the moment of the import. A document that is not UTF-8 anywhere gives nothing at all.
    void makesPostsOfUtf8Only_data()
    {
        QTest::addColumn<QByteArray>("document");
        // The type streamed into a row has to be the column's exact type, as Qt Test does not
        // convert it. That is why the lists below are wrapped in std::optional, and why a refusal
        // is written as an empty optional of the same type.
        QTest::addColumn<std::optional<QStringList>>("expected");

        // A complete item, used alone and as the valid part of the damaged documents below. Its
        // references are decoded once, so the description becomes "<b>D", and its date gives 9.
        const QByteArray item
            = "<item><title>T&amp;1</title><link>L1</link><description>&lt;b&gt;D</description>"
              "<pubDate>Mon, 1 Jan 2001 00:00:09 +0000</pubDate></item>\n";
        const QStringList one { "T&1|L1|<b>D|9" };
        QTest::newRow("one item") << item << std::optional(one);
        QTest::newRow("date in the W3C form")
            << QByteArray("<item><title>A</title><pubDate>2001-01-01T00:00:09Z</pubDate></item>")
            << std::optional(QStringList { "A|||9" });
        QTest::newRow("dc:date without a pubDate")
            << QByteArray("<item><title>A</title><dc:date>2001-01-01T00:00:09Z</dc:date></item>")
            << std::optional(QStringList { "A|||9" });
        // pubDate wins by its name and not its place: it comes second here, yet the result is 5
        // and not the 9 of dc:date. The next row shows dc:date stepping in when pubDate cannot be
        // parsed.
        QTest::newRow("pubDate before dc:date") << QByteArray(
            "<item><dc:date>2001-01-01T00:00:09Z</dc:date><pubDate>Mon, 1 Jan 2001 00:00:05 "
            "+0000</pubDate></item>") << std::optional(QStringList { "|||5" });
        QTest::newRow("dc:date after a pubDate in no known form")
            << QByteArray("<item><pubDate>soon</pubDate><dc:date>2001-01-01T00:00:09Z</dc:date></item>")
            << std::optional(QStringList { "|||9" });
        QTest::newRow("date in no known form")
            << QByteArray("<item><title>A</title><pubDate>yesterday at noon</pubDate></item>")
            << std::optional(QStringList { "A|||7" });
        // The plus sign of the time zone is written as a reference, so the date parses just when
        // its text is decoded first. Parsing the raw text would fall back to 7.
        QTest::newRow("date with an entity")
            << QByteArray("<item><pubDate>Mon, 1 Jan 2001 00:00:09 &#x2B;0000</pubDate></item>")
            << std::optional(QStringList { "|||9" });
        // The first item ends at the inner closing tag, which leaves its description without an
        // end and therefore empty. The title stays A because it comes before the inner one, and
        // the rest up to the second item is skipped.
        QTest::newRow("an item's text holds <item>") << QByteArray(
            "<item><title>A</title><description>x <item><title>inner</title></item> y</description></item>"
            "<item><title>B</title></item>") << std::optional(QStringList { "A|||7", "B|||7" });
        // Title and link on lines of their own, as many generators write them; the description's
        // white space is its text's.
        QTest::newRow("white space around the title and link")
            << QByteArray(
                   "<item>\n<title>\n   Padded title\n</title>\n<link>\r\n  https://e.com/p\t\r\n</link>"
                   "<description>\n d \n</description></item>")
            << std::optional(QStringList { "Padded title|https://e.com/p|\n d \n|7" });
        // Trimming has to follow decoding. The title decodes to a space, " T " and a line feed,
        // and all of that white space goes; trimming the raw text first would leave the spaces
        // inside the CDATA section and the referenced characters.
        QTest::newRow("white space around CDATA and references")
            << QByteArray("<item><title> <![CDATA[ T ]]>&#10;</title><link>&#32;L&#9;</link></item>")
            << std::optional(QStringList { "T|L||7" });
        // Just the white space of XML is trimmed: space, tab, carriage return and line feed. The
        // no-break space and the em space around the link stay, which rules out QString::trimmed,
        // as that removes them too.
        QTest::newRow("white space inside kept, other spaces at the ends too")
            << QByteArray("<item><title> a \n b </title><link>\xc2\xa0x\xe2\x80\x83</link></item>")
            << std::optional(QStringList { "a \n b|\u00A0x\u2003||7" });
        // Some feeds (Medium's) keep an item's whole text in content:encoded and have no description.
        QTest::newRow("text in content:encoded alone") << QByteArray(
            "<item><title>M</title><content:encoded><![CDATA[<p>Story &amp; more</p>]]>"
            "</content:encoded></item>") << std::optional(QStringList { "M||<p>Story &amp; more</p>|7" });
        // A description that is nothing but white space counts as having no text, so
        // content:encoded takes its place. Its entities are decoded just as a description's are.
        QTest::newRow("content:encoded with entities, blank description")
            << QByteArray("<item><description> "
                          "\n\t</description><content:encoded>&lt;p&gt;Hi&lt;/p&gt;</content:encoded></item>")
            << std::optional(QStringList { "||<p>Hi</p>|7" });
        QTest::newRow("empty description element, content:encoded after it") << QByteArray(
            "<item><description/><content:encoded>Text</content:encoded><description></description></item>")
                                                                             << std::optional(QStringList {
                                                                                    "||Text|7" });
        QTest::newRow("a description with text is kept") << QByteArray(
            "<item><content:encoded>Long</content:encoded><description>Short</description></item>")
                                                         << std::optional(QStringList { "||Short|7" });
        // When content:encoded is blank as well, the description keeps its own text: the result
        // holds the description's single space and not the line feed of the other element.
        QTest::newRow("neither has text")
            << QByteArray("<item><description> </description><content:encoded>\n</content:encoded></item>")
            << std::optional(QStringList { "|| |7" });
        QTest::newRow("characters of every length")
            << QByteArray("<item><title>日本語😀é</title><description>ü☕😀</description></item>")
            << std::optional(QStringList { "日本語😀é||ü☕😀|7" });
        // The byte 0xFF occurs nowhere in UTF-8. It stands after a complete, readable item, and
        // still no post may come back: the whole document is checked, not just the parts that
        // become posts.
        QTest::newRow("not UTF-8 at the end") << item + "\xff" << std::optional<QStringList>();
        QTest::newRow("not UTF-8 at the start: a run of continuation bytes")
            << QByteArray(111, '\x9e') + item << std::optional<QStringList>();
        // These are the first two bytes of a three-byte character, cut off by the "<" of the next
        // item.
        QTest::newRow("not UTF-8 in the middle") << item + "\xe6\x97" + item << std::optional<QStringList>();
        // An overlong form of the slash, which UTF-8 forbids although its bits would decode to a
        // plain character. It also lies where no item text is ever taken from.
        QTest::newRow("not UTF-8 outside any item")
            << QByteArray("<rss>\xc0\xaf</rss>") + item << std::optional<QStringList>();
        // The three bytes encode a surrogate, U+D800, which UTF-8 does not allow. With 4000 items
        // before them, a check that looked at just the beginning of the file would miss them.
        QTest::newRow("not UTF-8 far into a long file")
            << item.repeated(4000) + "\xed\xa0\x80" + item << std::optional<QStringList>();
    }

    void makesPostsOfUtf8Only()
    {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<QStringList>, expected);
        QCOMPARE(postsOf(document), expected);
    }

    // Rows for the raw guid. Unlike the title and link, its opening tag may carry attributes,
    // because isPermaLink is commonly written there. Its text is still neither decoded nor trimmed
    // at this stage.
    void findsGuids_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("plain tag") << QByteArray("<item><guid>abc</guid></item>") << QStringList { "abc" };
        QTest::newRow("with attributes")
            << QByteArray("<item><guid isPermaLink=\"false\">A-1</guid></item>") << QStringList { "A-1" };
        QTest::newRow("attributes over lines")
            << QByteArray("<item><guid\n  isPermaLink='false'\n>x</guid></item>") << QStringList { "x" };
        QTest::newRow("raw text kept")
            << QByteArray("<item><guid> a&amp;b </guid></item>") << QStringList { " a&amp;b " };
        // A self-closing guid is taken as the item's guid, with empty text, and the later one is
        // not used. This differs from a title whose tag has attributes, where the search moves on.
        QTest::newRow("self-closing")
            << QByteArray("<item><guid isPermaLink=\"true\"/><guid>b</guid></item>") << QStringList { "" };
        QTest::newRow("names that only start like the tag")
            << QByteArray("<item><guids>a</guids><guidance x>b</guidance><guid>c</guid></item>")
            << QStringList { "c" };
        QTest::newRow("first of two")
            << QByteArray("<item><guid>a</guid><guid>b</guid></item>") << QStringList { "a" };
        QTest::newRow("not closed inside its item")
            << QByteArray("<item><guid>a</item><item><guid>b</guid></item>") << QStringList { "", "b" };
        // The next ">" is that of the item's closing tag and so lies outside the item. It must not
        // be taken as the end of the guid tag.
        QTest::newRow("opening tag never ended")
            << QByteArray("<item><guid isPermaLink=\"false\"</item>") << QStringList { "" };
        QTest::newRow("missing") << QByteArray("<item><title>t</title></item>") << QStringList { "" };
        // Each "<guidx" begins like the tag but has a further letter and no ">" of its own.
        // Scanning ahead for an end from every one of the 400000 would take quadratic time.
        QTest::newRow("many near-misses")
            << QByteArray("<item>") + QByteArray("<guidx").repeated(400000) + "</item>" << QStringList { "" };
    }

    void findsGuids()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, expected);
        QStringList guids;
        for (const RSSItemText &item :
            findRSSItems(std::string_view(document.constData(), size_t(document.size()))))
            guids << describe(item.guid);
        QCOMPARE(guids, expected);
    }

    // A guid that is a UUID becomes the post's id, once per document; anything else gets a new one.
    void idsFromGuids_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("expected"); // each post's id, or "new"

        // Both ids are in upper case because the test compares them as text with an upper-case
        // form. An id added here in lower case would slip past the check on new ids.
        const QByteArray a = "6F2C1A3E-0B4D-4C5E-9F70-A1B2C3D4E5F6";
        const QByteArray b = "00000000-0000-4000-8000-00000000000A";
        const auto item = [](const QByteArray &guid) {
            return "<item><guid isPermaLink=\"false\">" + guid + "</guid></item>";
        };
        QTest::newRow("as Tolvo writes them") << item(a) + item(b) << QStringList { a, b };
        QTest::newRow("lower case, white space around")
            << item(" \n" + a.toLower() + "\t") << QStringList { a };
        // The first dash is written as a reference, so the guid has to be decoded before it is
        // read as a UUID.
        QTest::newRow("written with a reference")
            << item("6F2C1A3E&#x2D;0B4D-4C5E-9F70-A1B2C3D4E5F6") << QStringList { a };
        QTest::newRow("repeated: the first keeps it")
            << item(a) + item(a) + item(b) << QStringList { a, "new", b };
        // The ids are compared as values and not as text, so the same UUID in lower case counts as
        // a repeat and its item gets a new id.
        QTest::newRow("repeated in another case") << item(a) + item(a.toLower()) << QStringList { a, "new" };
        QTest::newRow("a permalink") << item("https://blog.example/1") << QStringList { "new" };
        // QUuid::fromString would itself accept the braces, so the import has to be stricter than
        // that parser and insist on the bare form with dashes.
        QTest::newRow("braces") << item("{" + a + "}") << QStringList { "new" };
        QTest::newRow("no dashes") << item(QByteArray(a).replace("-", "")) << QStringList { "new" };
        // This has the right form but is the null UUID, which a post may not have as its id.
        QTest::newRow("all zeros") << item("00000000-0000-0000-0000-000000000000") << QStringList { "new" };
        QTest::newRow("one digit short") << item(a.chopped(1)) << QStringList { "new" };
        QTest::newRow("no guid") << QByteArray("<item><title>t</title></item>") << QStringList { "new" };
    }

    void idsFromGuids()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, expected);
        // value() throws if the document was refused, so a refusal fails the row here and does not
        // pass for a document without posts.
        const QList<BlogPost> posts
            = readRSSPosts(std::string_view(document.constData(), size_t(document.size())), 7.0).value();
        QCOMPARE(posts.size(), expected.size());
        QSet<QUuid> ids;
        for (qsizetype i = 0; i < posts.size(); ++i) {
            QVERIFY(!posts[i].id.isNull());
            ids.insert(posts[i].id);
            // A new id is random and has no expected value, so the check is that it equals none of
            // the row's listed ids. toString gives lower case; without toUpper the comparison
            // would never match and the check would always pass.
            if (expected[i] == u"new")
                QVERIFY(!expected.contains(posts[i].id.toString(QUuid::WithoutBraces).toUpper()));
            else
                QCOMPARE(posts[i].id, QUuid::fromString(expected[i]));
        }
        // Equal sizes mean that no two posts share an id, which also covers the new ones that have
        // no expected value to be compared with.
        QCOMPARE(ids.size(), posts.size());
    }

    // RSS makes a guid the item's permalink unless isPermaLink is "false"; an item may have no link.
    void permalinkFromGuid_data()
    {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("permalink");

        // The address as it should come out, with a plain ampersand. The rows write it as
        // "&amp;amp;", so a match also proves that the guid's text was decoded.
        const QString page = QStringLiteral("https://blog.example/2024/a?x=1&y=2");
        QTest::newRow("guid without isPermaLink")
            << QByteArray("<item><title>T</title><guid>https://blog.example/2024/a?x=1&amp;y=2</guid></item>")
            << page;
        // Spaces around the equals sign and single quotes are both legal in XML, so the attribute
        // cannot be found by looking for one fixed spelling. The white space around the address is
        // trimmed as it is for a link.
        QTest::newRow("isPermaLink true, white space around") << QByteArray(
            "<item><guid isPermaLink = 'true'>\n https://blog.example/2024/a?x=1&amp;y=2 </guid></item>")
                                                              << page;
        QTest::newRow("isPermaLink false")
            << QByteArray("<item><guid isPermaLink=\"false\">https://blog.example/2024/a</guid></item>")
            << QString();
        QTest::newRow("isPermaLink false in single quotes, beside another attribute") << QByteArray(
            "<item><guid xml:base=\"x\" isPermaLink='false'>https://blog.example/2024/a</guid></item>")
                                                                                      << QString();
        // The link is judged after trimming: one that is blank counts as missing, and the guid
        // takes its place.
        QTest::newRow("a link of white space only") << QByteArray(
            "<item><link>\n  </link><guid>https://blog.example/2024/a?x=1&amp;y=2</guid></item>")
                                                    << page;
        QTest::newRow("white space around the link") << QByteArray(
            "<item><link>\n  https://blog.example/l\n</link><guid>https://blog.example/g</guid></item>")
                                                     << QStringLiteral("https://blog.example/l");
        QTest::newRow("the link comes first") << QByteArray(
            "<item><link>https://blog.example/l</link><guid>https://blog.example/g</guid></item>")
                                              << QStringLiteral("https://blog.example/l");
        // Being a permalink by default is not enough: the guid must also look like a web address,
        // or the permalink stays empty. The number and the UUID in the next rows fall under the
        // same rule.
        QTest::newRow("a guid that is no web address")
            << QByteArray("<item><guid>tag:blog.example,2024:1</guid></item>") << QString();
        QTest::newRow("a number") << QByteArray("<item><guid>12345</guid></item>") << QString();
        QTest::newRow("a UUID, taken as the id")
            << QByteArray("<item><guid>6F2C1A3E-0B4D-4C5E-9F70-A1B2C3D4E5F6</guid></item>") << QString();
        QTest::newRow("no guid") << QByteArray("<item><title>T</title></item>") << QString();
    }

    void permalinkFromGuid()
    {
        QFETCH(QByteArray, item);
        QFETCH(QString, permalink);
        const QList<BlogPost> posts
            = readRSSPosts(std::string_view(item.constData(), size_t(item.size())), 7.0).value();
        // QCOMPARE leaves the function when it fails, so first() below is not reached on an empty
        // list, where it would be undefined.
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().permalink, permalink);
    }

    void decodesElementText_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << QByteArray("Plain text, Zürich ☕")
                               << QStringLiteral("Plain text, Zürich ☕");
        QTest::newRow("empty") << QByteArray() << QString();
        // The repeated unit is 52 bytes long, which is not a multiple of 8 or 16, so the repeats
        // place the multi-byte characters, the entity and the CDATA marks at different offsets. A
        // decoder that works in blocks is thus tried across their borders.
        QTest::newRow("long text, every sequence length, across wide steps")
            << QByteArray("Zürich ☕ 😀 café &amp; x<![CDATA[ü&lt;😀]]>").repeated(40)
            << QStringLiteral("Zürich ☕ 😀 café & xü&lt;😀").repeated(40);
        QTest::newRow("predefined entities")
            << QByteArray("&amp; &lt; &gt; &quot; &apos;") << QStringLiteral("& < > \" '");
        // The output is not scanned again. "&amp;amp;" gives "&amp;" and stops there, and the
        // ampersand that comes from "&#38;" does not join the "lt;" behind it to form a new
        // entity.
        QTest::newRow("decoded once only")
            << QByteArray("&amp;amp; &#38;lt;") << QStringLiteral("&amp; &lt;");
        QTest::newRow("decimal reference")
            << QByteArray("Fish &#38; chips") << QStringLiteral("Fish & chips");
        QTest::newRow("hexadecimal reference") << QByteArray("&#x26;&#x3C;&#x3c;") << QStringLiteral("&<<");
        QTest::newRow("leading zeros") << QByteArray("&#0000038;&#x0000026;") << QStringLiteral("&&");
        QTest::newRow("references beyond ASCII")
            << QByteArray("&#233;&#x20AC;&#x1F600;&#xFFFD;") << QStringLiteral("é€😀\uFFFD");
        QTest::newRow("allowed controls") << QByteArray("&#9;&#10;&#13;") << QStringLiteral("\t\n\r");
        // The section ends at the first "]]>", so of the three closing brackets the first is still
        // content and shows up in the result.
        QTest::newRow("CDATA kept verbatim")
            << QByteArray("<![CDATA[<b>&amp;</b> & ]]]>") << QStringLiteral("<b>&amp;</b> & ]");
        QTest::newRow("CDATA between decoded text")
            << QByteArray("a &amp; <![CDATA[&amp;]]> b &lt; <![CDATA[]]>c")
            << QStringLiteral("a & &amp; b < c");
        QTest::newRow("unknown entity kept")
            << QByteArray("&nbsp;&eacute;&AMP;") << QStringLiteral("&nbsp;&eacute;&AMP;");
        // A reference that does not parse stays as written, ampersand included. The hexadecimal
        // mark must be a lower-case x, as XML requires, so "&#X26;" stays while "&#x26;" would
        // become an ampersand.
        QTest::newRow("malformed entities kept")
            << QByteArray("& amp; &amp &#; &#x; &#X26; &#xZZ; &#12a; &")
            << QStringLiteral("& amp; &amp &#; &#x; &#X26; &#xZZ; &#12a; &");
        // The values at the edges matter: surrogates at both ends of their range, the first number
        // beyond Unicode, and one too large for 64 bits. The last must not wrap round during
        // parsing into a character that is allowed.
        QTest::newRow("references to characters XML forbids kept")
            << QByteArray("&#0;&#x1;&#xB;&#xD800;&#xDFFF;&#xFFFE;&#xFFFF;&#x110000;&#99999999999999999999;")
            << QStringLiteral(
                   "&#0;&#x1;&#xB;&#xD800;&#xDFFF;&#xFFFE;&#xFFFF;&#x110000;&#99999999999999999999;");
        // The first ampersand of each pair starts no reference and is kept, and the reading must
        // resume at the very next character to find the entity there. Four ampersands come out.
        QTest::newRow("ampersand before an entity") << QByteArray("&&amp;&&#38;") << QStringLiteral("&&&&");
        // Without an end mark the section does not count as CDATA: its opening stays as text and
        // the entity behind it is decoded as usual.
        QTest::newRow("unterminated CDATA kept, the rest decoded")
            << QByteArray("<![CDATA[a &amp; b") << QStringLiteral("<![CDATA[a & b");
        // QString::fromUtf8 drops a mark at the start of its input, so converting each stretch of
        // text with it would lose these. The literals are split because a hexadecimal escape would
        // otherwise take in the following "a" or "b" as another digit.
        QTest::newRow("byte order marks are text") << QByteArray("\xef\xbb\xbf"
                                                                 "a<![CDATA[\xef\xbb\xbf"
                                                                 "b]]>&amp;\xef\xbb\xbf")
                                                   << QStringLiteral("\uFEFFa\uFEFFb&\uFEFF");
        QTest::newRow("other markup kept")
            << QByteArray("<b>x</b> <!-- c --> ]]>") << QStringLiteral("<b>x</b> <!-- c --> ]]>");
        // No section end exists anywhere, so searching to the end of the text again from each of
        // the 300000 openings would be quadratic. One failed search is enough to know that none of
        // the later ones can succeed.
        QTest::newRow("many unterminated CDATA starts")
            << QByteArray("<![CDATA[").repeated(300000)
            << QString::fromLatin1(QByteArray("<![CDATA[").repeated(300000));
    }

    void decodesElementText()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, expected);
        // The view does not own its bytes; they belong to raw, which lives until the end of the
        // function. Taking the length from raw also makes the empty row a valid view of length
        // zero.
        const std::string_view text(raw.constData(), size_t(raw.size()));
        QCOMPARE(decodeXmlText(text), expected);
    }
};

// Creates a QCoreApplication and no GUI, so the tests run without a display. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(RSSFeedImportTest)
#include "tst_rssfeedimport.moc"

#include "feed/RSSFeedImport.h"
#include "feed/RSSFeedReader.h"
#include "feed/XmlText.h"

#include <QTest>

namespace {

QString describe(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// Each item as "title|link|description|pubDate".
QStringList itemsOf(const QByteArray &document)
{
    QStringList items;
    for (const RSSItemText &item : findRSSItems(std::string_view(document.constData(), size_t(document.size())))) {
        items << QStringList {describe(item.title), describe(item.link), describe(item.description),
                              describe(item.pubDate)}
                     .join(u'|');
    }
    return items;
}

/// Each post as "title|link|description|date", or nothing when the document was refused.
std::optional<QStringList> postsOf(const QByteArray &document, std::size_t pieces)
{
    const std::optional<QList<BlogPost>> posts
        = readRSSPosts(std::string_view(document.constData(), size_t(document.size())),
                       document.constData() + document.size(), 7.0, pieces);
    if (!posts)
        return std::nullopt;
    QStringList texts;
    for (const BlogPost &post : *posts)
        texts << QStringList {post.title, post.permalink, post.description, QString::number(post.date)}.join(u'|');
    return texts;
}

} // namespace

class RSSFeedReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsItems_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("writer's form")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<rss version=\"2.0\">\n  <channel>\n"
                          "    <title>Blog</title>\n    <link>https://blog</link>\n    <description>About</description>\n"
                          "    <item>\n  <title>One</title>\n  <link>https://blog/1</link>\n"
                          "  <pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate>\n  <description>First</description>\n</item>\n"
                          "<item>\n  <title>Two</title>\n  <link>https://blog/2</link>\n"
                          "  <pubDate>Tue, 2 Jan 2024 00:00:00 +0000</pubDate>\n  <description>Second</description>\n</item>\n"
                          "  </channel>\n</rss>")
            << QStringList {"One|https://blog/1|First|Mon, 1 Jan 2024 00:00:00 +0000",
                            "Two|https://blog/2|Second|Tue, 2 Jan 2024 00:00:00 +0000"};
        QTest::newRow("empty document") << QByteArray() << QStringList {};
        QTest::newRow("feed without items")
            << QByteArray("<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>A</title></entry></feed>")
            << QStringList {};
        QTest::newRow("item without elements") << QByteArray("<item></item>") << QStringList {"|||"};
        QTest::newRow("first of two titles")
            << QByteArray("<item><title>First</title><title>Second</title></item>") << QStringList {"First|||"};
        QTest::newRow("text, spaces, line breaks and markup kept")
            << QByteArray("<item>before<description>\n  line one\n  <b>bold</b> &amp; more\n</description>after</item>")
            << QStringList {"||\n  line one\n  <b>bold</b> &amp; more\n|"};
        QTest::newRow("item tag with attributes not found")
            << QByteArray("<item id=\"1\"><title>A</title></item><item><title>B</title></item>")
            << QStringList {"B|||"};
        QTest::newRow("tags are case-sensitive")
            << QByteArray("<ITEM><title>A</title></ITEM><item><Title>B</Title><LINK>x</LINK></item>")
            << QStringList {"|||"};
        QTest::newRow("element tag with attributes gives empty text")
            << QByteArray("<item><title lang=\"en\">A</title><link href=\"x\"/></item>") << QStringList {"|||"};
        QTest::newRow("plain tag after one with attributes")
            << QByteArray("<item><title lang=\"en\">A</title><title>B</title></item>") << QStringList {"B|||"};
        QTest::newRow("self-closing elements give empty text")
            << QByteArray("<item><title/><link /><description/></item>") << QStringList {"|||"};
        QTest::newRow("names that only start like a tag")
            << QByteArray("<item><titles>a</titles><linked>b</linked><descriptions>c</descriptions>"
                          "<pubDates>d</pubDates><title>T</title></item>")
            << QStringList {"T|||"};
        QTest::newRow("a second opening tag is part of the text")
            << QByteArray("<item><title>a<title>b</title></item>") << QStringList {"a<title>b|||"};
        QTest::newRow("first closing tag after the opening one")
            << QByteArray("<item></title><title>A</title>B</title></item>") << QStringList {"A|||"};
        QTest::newRow("closing tag only inside CDATA still closes")
            << QByteArray("<item><title><![CDATA[a</title>b]]></title></item>") << QStringList {"<![CDATA[a|||"};
        QTest::newRow("element not closed inside its item gives empty text")
            << QByteArray("<item><title>A</item><item><title>B</title></item></title>")
            << QStringList {"|||", "B|||"};
        QTest::newRow("item opening inside a comment starts an item")
            << QByteArray("<channel><!-- <item> --><title>T</title></channel></item>") << QStringList {"T|||"};
        QTest::newRow("item opening inside another element starts an item")
            << QByteArray("<description>see <item></description><link>L</link></item>") << QStringList {"|L||"};
        QTest::newRow("an item inside an item ends at the first closing tag")
            << QByteArray("<item><title>A</title><item><title>B</title></item></item><item><title>C</title></item>")
            << QStringList {"A|||", "C|||"};
        QTest::newRow("unclosed item ends the search")
            << QByteArray("<item><title>A</title></item><item><title>B</title>") << QStringList {"A|||"};
        QTest::newRow("document ends inside a tag")
            << QByteArray("<item><title>A</title></it") << QStringList {};
        QTest::newRow("document ends at a less-than sign") << QByteArray("<item><") << QStringList {};
        QTest::newRow("non-ASCII text") << QByteArray("<item><title>Zürich ☕ 😀</title></item>")
                                        << QStringList {"Zürich ☕ 😀|||"};
        // Quadratic matching would take minutes over these; plain forward search takes milliseconds.
        QTest::newRow("many item openings, never closed") << QByteArray("<item>").repeated(400000) << QStringList {};
        QTest::newRow("many title openings, never closed")
            << QByteArray("<item>") + QByteArray("<title>").repeated(400000) + QByteArray("</item>")
            << QStringList {"|||"};
    }

    void findsItems()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, expected);
        QCOMPARE(itemsOf(document), expected);
    }

    // A large file is read in pieces at once; wherever the cuts fall, and however items straddle
    // them, the posts must be those of one reading from the start.
    void piecesGiveTheSamePosts_data()
    {
        QTest::addColumn<QByteArray>("document");
        QByteArray small;
        for (int i = 0; i < 30; ++i)
            small += QStringLiteral("<item><title>T%1</title><link>L%1</link><description>D&amp;%1</description>"
                                    "<pubDate>Mon, 1 Jan 2024 00:00:%2 +0000</pubDate></item>\n")
                         .arg(i)
                         .arg(i % 60, 2, 10, QLatin1Char('0'))
                         .toUtf8();
        QTest::newRow("many small items") << small;
        QTest::newRow("an item's text holds <item>")
            << QByteArray("<item><title>A</title><description>x <item><title>inner</title></item> y</description></item>"
                          "<item><title>B</title></item>")
                   .repeated(6);
        QTest::newRow("one item spans many openings")
            << QByteArray("<item><title>first</title><description>") + QByteArray("<item><title>no</title>").repeated(40)
                + QByteArray("</description></item>") + small;
        QTest::newRow("an item never closed in the middle")
            << small.left(small.size() / 2) + "<item><title>open" + small;
        QTest::newRow("characters of every length at the cuts")
            << QByteArray("<item><title>日本語😀é</title><description>ü☕😀</description></item>").repeated(25);
        QTest::newRow("no items") << QByteArray("<rss><channel><title>none</title></channel></rss>").repeated(20);
        QTest::newRow("not UTF-8 at the end") << small + "\xff";
        QTest::newRow("not UTF-8 at the start: a run of continuation bytes") << QByteArray(111, '\x9e') + small;
        QTest::newRow("not UTF-8 in the middle") << small + "\xe6\x97" + small;
        QTest::newRow("not UTF-8 far into a long file") << small.repeated(40) + "\xe6\x97" + small.repeated(20);
    }

    void piecesGiveTheSamePosts()
    {
        QFETCH(QByteArray, document);
        for (int shift = 0; shift < 24; ++shift) {
            const QByteArray shifted = QByteArray(shift, ' ') + document;
            const std::optional<QStringList> whole = postsOf(shifted, 1);
            for (std::size_t pieces = 2; pieces <= 9; ++pieces)
                QCOMPARE(postsOf(shifted, pieces), whole);
        }
        QCOMPARE(postsOf(document, 1).has_value(), QString::fromUtf8(document).toUtf8() == document);
    }

    void decodesElementText_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("expected");

        QTest::newRow("plain") << QByteArray("Plain text, Zürich ☕") << QStringLiteral("Plain text, Zürich ☕");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("long text, every sequence length, across wide steps")
            << QByteArray("Zürich ☕ 😀 café &amp; x<![CDATA[ü&lt;😀]]>").repeated(40)
            << QStringLiteral("Zürich ☕ 😀 café & xü&lt;😀").repeated(40);
        QTest::newRow("predefined entities")
            << QByteArray("&amp; &lt; &gt; &quot; &apos;") << QStringLiteral("& < > \" '");
        QTest::newRow("decoded once only") << QByteArray("&amp;amp; &#38;lt;") << QStringLiteral("&amp; &lt;");
        QTest::newRow("decimal reference") << QByteArray("Fish &#38; chips") << QStringLiteral("Fish & chips");
        QTest::newRow("hexadecimal reference") << QByteArray("&#x26;&#x3C;&#x3c;") << QStringLiteral("&<<");
        QTest::newRow("leading zeros") << QByteArray("&#0000038;&#x0000026;") << QStringLiteral("&&");
        QTest::newRow("references beyond ASCII")
            << QByteArray("&#233;&#x20AC;&#x1F600;&#xFFFD;") << QStringLiteral("é€😀\uFFFD");
        QTest::newRow("allowed controls") << QByteArray("&#9;&#10;&#13;") << QStringLiteral("\t\n\r");
        QTest::newRow("CDATA kept verbatim")
            << QByteArray("<![CDATA[<b>&amp;</b> & ]]]>") << QStringLiteral("<b>&amp;</b> & ]");
        QTest::newRow("CDATA between decoded text")
            << QByteArray("a &amp; <![CDATA[&amp;]]> b &lt; <![CDATA[]]>c") << QStringLiteral("a & &amp; b < c");
        QTest::newRow("unknown entity kept") << QByteArray("&nbsp;&eacute;&AMP;") << QStringLiteral("&nbsp;&eacute;&AMP;");
        QTest::newRow("malformed entities kept")
            << QByteArray("& amp; &amp &#; &#x; &#X26; &#xZZ; &#12a; &") << QStringLiteral("& amp; &amp &#; &#x; &#X26; &#xZZ; &#12a; &");
        QTest::newRow("references to characters XML forbids kept")
            << QByteArray("&#0;&#x1;&#xB;&#xD800;&#xDFFF;&#xFFFE;&#xFFFF;&#x110000;&#99999999999999999999;")
            << QStringLiteral("&#0;&#x1;&#xB;&#xD800;&#xDFFF;&#xFFFE;&#xFFFF;&#x110000;&#99999999999999999999;");
        QTest::newRow("ampersand before an entity") << QByteArray("&&amp;&&#38;") << QStringLiteral("&&&&");
        QTest::newRow("unterminated CDATA kept, the rest decoded")
            << QByteArray("<![CDATA[a &amp; b") << QStringLiteral("<![CDATA[a & b");
        QTest::newRow("other markup kept") << QByteArray("<b>x</b> <!-- c --> ]]>") << QStringLiteral("<b>x</b> <!-- c --> ]]>");
        QTest::newRow("many unterminated CDATA starts")
            << QByteArray("<![CDATA[").repeated(300000) << QString::fromLatin1(QByteArray("<![CDATA[").repeated(300000));
    }

    void decodesElementText()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, expected);
        const std::string_view text(raw.constData(), size_t(raw.size()));
        QCOMPARE(decodeXmlText(text), expected);
        QCOMPARE(QString::fromStdString(decodeXmlTextToUtf8(text)), expected);
    }
};

QTEST_GUILESS_MAIN(RSSFeedReaderTest)
#include "tst_rssfeedreader.moc"

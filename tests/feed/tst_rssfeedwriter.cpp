#include "FilePieces.h"
#include "SampleBlog.h"
#include "feed/RSSFeedWriter.h"

#include <QTest>

namespace {

constexpr double k2024 = 725760000.0; // 2024-01-01T00:00:00Z
constexpr double kChristmas2024 = 756777600.0; // 2024-12-25T00:00:00Z

const RSSSettings kChannel { QStringLiteral("Blog"), QStringLiteral("https://blog.example"),
    QStringLiteral("About") };

BlogPost post(const QString &title, double date, const QString &description, const QString &permalink)
{
    return BlogPost { QUuid::createUuid(), title, QStringLiteral("SECRET CONTENT"), date, description,
        permalink };
}

} // namespace

class RSSFeedWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qputenv("TZ", "UTC"); }
    void cleanup() { qputenv("TZ", "UTC"); }

    void wholeDocument_data()
    {
        QTest::addColumn<RSSSettings>("channel");
        QTest::addColumn<QList<BlogPost>>("posts");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("no posts") << kChannel << QList<BlogPost> {}
                                  << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                                "<rss version=\"2.0\">\n"
                                                "  <channel>\n"
                                                "    <title>Blog</title>\n"
                                                "    <link>https://blog.example</link>\n"
                                                "    <description>About</description>\n"
                                                "    \n"
                                                "  </channel>\n"
                                                "</rss>");

        QTest::newRow("one post, text beyond ASCII")
            << RSSSettings { QStringLiteral("Café ☕"), QStringLiteral("https://blog.example"),
                   QStringLiteral("Über 😀") }
            << QList<BlogPost> { post(QStringLiteral("Zürich"), k2024 + 0.75, QStringLiteral("Hello\nworld"),
                   QStringLiteral("https://blog.example/1")) }
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                          "<rss version=\"2.0\">\n"
                          "  <channel>\n"
                          "    <title>Caf\xC3\xA9 \xE2\x98\x95</title>\n"
                          "    <link>https://blog.example</link>\n"
                          "    <description>\xC3\x9C"
                          "ber \xF0\x9F\x98\x80</description>\n"
                          "    <item>\n"
                          "  <title>Z\xC3\xBCrich</title>\n"
                          "  <link>https://blog.example/1</link>\n"
                          "  <pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate>\n"
                          "  <description>Hello\nworld</description>\n"
                          "</item>\n"
                          "  </channel>\n"
                          "</rss>");

        // The older post first: items keep list order, never sorted by date.
        QTest::newRow("two posts") << kChannel
                                   << QList<BlogPost> { post(QStringLiteral("Old"), k2024,
                                                            QStringLiteral("First"),
                                                            QStringLiteral("https://blog.example/old")),
                                          post(QStringLiteral("New"), kChristmas2024,
                                              QStringLiteral("Second"),
                                              QStringLiteral("https://blog.example/new")) }
                                   << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                                 "<rss version=\"2.0\">\n"
                                                 "  <channel>\n"
                                                 "    <title>Blog</title>\n"
                                                 "    <link>https://blog.example</link>\n"
                                                 "    <description>About</description>\n"
                                                 "    <item>\n"
                                                 "  <title>Old</title>\n"
                                                 "  <link>https://blog.example/old</link>\n"
                                                 "  <pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate>\n"
                                                 "  <description>First</description>\n"
                                                 "</item>\n"
                                                 "<item>\n"
                                                 "  <title>New</title>\n"
                                                 "  <link>https://blog.example/new</link>\n"
                                                 "  <pubDate>Wed, 25 Dec 2024 00:00:00 +0000</pubDate>\n"
                                                 "  <description>Second</description>\n"
                                                 "</item>\n"
                                                 "  </channel>\n"
                                                 "</rss>");

        // A post may be a description alone; a blank title element would draw a validator's warning.
        // So would one of nothing but what XML cannot hold, which would be written blank.
        QString unwritable = QStringLiteral("\x01 \x1F");
        unwritable += QChar(0xD800); // lone high surrogate
        unwritable += QChar(0xFFFE);
        for (const auto &[name, title] : { std::pair("description alone", QStringLiteral(" \t")),
                 std::pair("title of characters XML cannot hold", unwritable) }) {
            QTest::newRow(name) << kChannel
                                << QList<BlogPost> { post(title, k2024, QStringLiteral("Just a note"),
                                       QStringLiteral("https://blog.example/note")) }
                                << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                              "<rss version=\"2.0\">\n"
                                              "  <channel>\n"
                                              "    <title>Blog</title>\n"
                                              "    <link>https://blog.example</link>\n"
                                              "    <description>About</description>\n"
                                              "    <item>\n"
                                              "  <link>https://blog.example/note</link>\n"
                                              "  <pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate>\n"
                                              "  <description>Just a note</description>\n"
                                              "</item>\n"
                                              "  </channel>\n"
                                              "</rss>");
        }

        QTest::newRow("every value escaped, quotes kept")
            << RSSSettings { QStringLiteral("Tom & Jerry's <Blog>"),
                   QStringLiteral("https://blog.example/?a=1&b=2"), QStringLiteral("<p>\"About\"</p>") }
            << QList<BlogPost> { post(QStringLiteral("1 < 2 && 3 > 2"), k2024,
                   QStringLiteral("Fish &amp; chips ]]>"), QStringLiteral("https://blog.example/?q=<&>")) }
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                          "<rss version=\"2.0\">\n"
                          "  <channel>\n"
                          "    <title>Tom &amp; Jerry's &lt;Blog&gt;</title>\n"
                          "    <link>https://blog.example/?a=1&amp;b=2</link>\n"
                          "    <description>&lt;p&gt;\"About\"&lt;/p&gt;</description>\n"
                          "    <item>\n"
                          "  <title>1 &lt; 2 &amp;&amp; 3 &gt; 2</title>\n"
                          "  <link>https://blog.example/?q=&lt;&amp;&gt;</link>\n"
                          "  <pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate>\n"
                          "  <description>Fish &amp;amp; chips ]]&gt;</description>\n"
                          "</item>\n"
                          "  </channel>\n"
                          "</rss>");

        QTest::newRow("empty texts") << RSSSettings {} << QList<BlogPost> { post({}, k2024, {}, {}) }
                                     << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                                   "<rss version=\"2.0\">\n"
                                                   "  <channel>\n"
                                                   "    <title></title>\n"
                                                   "    <link></link>\n"
                                                   "    <description></description>\n"
                                                   "    <item>\n"
                                                   "  <link></link>\n"
                                                   "  <pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate>\n"
                                                   "  <description></description>\n"
                                                   "</item>\n"
                                                   "  </channel>\n"
                                                   "</rss>");

        // Long texts, written in runs: escapes, accents and a surrogate pair just before, at and
        // after the ends of runs, and a lone surrogate as the last unit.
        const QString longText = QString(31, u'x') + u'&' + QString(32, u'y') + QStringLiteral("\u00E9")
            + QString(30, u'z') + QString::fromUcs4(U"\U0001F600") + QString(33, u'w') + u'<' + u'"'
            + QString(40, u'v') + QChar(0xD800);
        const QByteArray longElement = QByteArray(31, 'x') + "&amp;" + QByteArray(32, 'y') + "\xC3\xA9"
            + QByteArray(30, 'z') + "\xF0\x9F\x98\x80" + QByteArray(33, 'w') + "&lt;\"" + QByteArray(40, 'v');
        QTest::newRow("long texts") << RSSSettings { longText, longText, longText }
                                    << QList<BlogPost> { post(longText, k2024, longText, longText) }
                                    << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                                  "<rss version=\"2.0\">\n"
                                                  "  <channel>\n"
                                                  "    <title>"
                                           + longElement + "</title>\n    <link>" + longElement
                                           + "</link>\n    <description>" + longElement
                                           + "</description>\n"
                                             "    <item>\n"
                                             "  <title>"
                                           + longElement + "</title>\n  <link>" + longElement
                                           + "</link>\n"
                                             "  <pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate>\n"
                                             "  <description>"
                                           + longElement
                                           + "</description>\n"
                                             "</item>\n"
                                             "  </channel>\n"
                                             "</rss>");

        QString forbidden = QStringLiteral("a\x01"
                                           "b\x1F"
                                           "c\td\re");
        forbidden += QChar(0xFFFE);
        forbidden += QChar(0xD800); // lone high surrogate
        forbidden += QStringLiteral("f");
        forbidden += QChar(0xDC00); // lone low surrogate
        forbidden += QChar(0xFFFF);
        forbidden += QChar(0);
        QTest::newRow("characters XML forbids dropped")
            << RSSSettings { forbidden, forbidden, forbidden }
            << QList<BlogPost> { post(forbidden, k2024, forbidden, forbidden) }
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                          "<rss version=\"2.0\">\n"
                          "  <channel>\n"
                          "    <title>abc\td\ref</title>\n"
                          "    <link>abc\td\ref</link>\n"
                          "    <description>abc\td\ref</description>\n"
                          "    <item>\n"
                          "  <title>abc\td\ref</title>\n"
                          "  <link>abc\td\ref</link>\n"
                          "  <pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate>\n"
                          "  <description>abc\td\ref</description>\n"
                          "</item>\n"
                          "  </channel>\n"
                          "</rss>");
    }

    void wholeDocument()
    {
        QFETCH(RSSSettings, channel);
        QFETCH(QList<BlogPost>, posts);
        QFETCH(QByteArray, expected);
        QCOMPARE(renderRSSFeed(channel, posts), expected);
    }

    // With the feed address set, the document follows the RSS Best Practices Profile; the rest of
    // its layout is the minimal document's.
    void bestPracticesProfile()
    {
        qputenv("TZ", "Europe/Berlin");
        RSSSettings channel { QStringLiteral("Tom & Jerry's <Blog>"),
            QStringLiteral("https://blog.example/?a=1&b=2"), QStringLiteral("Cats & <mice> \"all\" day") };
        channel.feedURL = QStringLiteral("https://blog.example/feed.xml?x=\"1\"&y=<2>");
        const QList<BlogPost> posts {
            { QUuid::fromString(u"6f2c1a3e-0b4d-4c5e-9f70-a1b2c3d4e5f6"), QStringLiteral("1 < 2 && 3 > 2"),
                QStringLiteral("SECRET CONTENT"), k2024, QStringLiteral("<p>Fish &amp; chips</p>"),
                QStringLiteral("https://blog.example/?q=<&>") },
            { QUuid::fromString(u"00000000-0000-4000-8000-00000000000a"), QStringLiteral("Zürich"), QString(),
                kChristmas2024 + 3600 * 12, QString(), QStringLiteral("https://blog.example/2") },
        };
        const double writtenAt = 741528000.5; // 2024-07-01T12:00:00.5Z
        QCOMPARE(renderRSSFeed(channel, posts, writtenAt),
            QByteArray(
                "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                "<rss version=\"2.0\" xmlns:atom=\"http://www.w3.org/2005/Atom\">\n"
                "  <channel>\n"
                "    <title>Tom &#x26; Jerry's &#x3C;Blog&gt;</title>\n"
                "    <link>https://blog.example/?a=1&amp;b=2</link>\n"
                "    <description>Cats &#x26; &#x3C;mice&gt; \"all\" day</description>\n"
                "    <atom:link href=\"https://blog.example/feed.xml?x=&quot;1&quot;&amp;y=&lt;2&gt;\" "
                "rel=\"self\" type=\"application/rss+xml\" />\n"
                "    <lastBuildDate>Mon, 1 Jul 2024 14:00:00 +0200</lastBuildDate>\n"
                "    <item>\n"
                "  <title>1 &#x3C; 2 &#x26;&#x26; 3 &gt; 2</title>\n"
                "  <link>https://blog.example/?q=&lt;&amp;&gt;</link>\n"
                "  <guid isPermaLink=\"false\">6F2C1A3E-0B4D-4C5E-9F70-A1B2C3D4E5F6</guid>\n"
                "  <pubDate>Mon, 1 Jan 2024 01:00:00 +0100</pubDate>\n"
                "  <description>&lt;p&gt;Fish &amp;amp; chips&lt;/p&gt;</description>\n"
                "</item>\n"
                "<item>\n"
                "  <title>Z\xC3\xBCrich</title>\n"
                "  <link>https://blog.example/2</link>\n"
                "  <guid isPermaLink=\"false\">00000000-0000-4000-8000-00000000000A</guid>\n"
                "  <pubDate>Wed, 25 Dec 2024 13:00:00 +0100</pubDate>\n"
                "  <description></description>\n"
                "</item>\n"
                "  </channel>\n"
                "</rss>"));

        // The moment of writing is the one given, and nothing else depends on it.
        const QByteArray later = renderRSSFeed(channel, posts, writtenAt + 86400);
        QVERIFY(later.contains("<lastBuildDate>Tue, 2 Jul 2024 14:00:00 +0200</lastBuildDate>"));
        QCOMPARE(later.size(), renderRSSFeed(channel, posts, writtenAt).size());
        // Without the address, the moment of writing is not written at all.
        QCOMPARE(renderRSSFeed(kChannel, posts, writtenAt), renderRSSFeed(kChannel, posts, 0));
    }

    // Written piece by piece, the document is the same bytes; a piece ends after an item, once
    // it has filled, so the buffer never holds the whole of a large feed.
    void writtenInPieces_data()
    {
        QTest::addColumn<RSSSettings>("channel");
        QTest::addColumn<QList<BlogPost>>("posts");
        QTest::addColumn<int>("leastPieces");

        RSSSettings profile = sampleBlogSettings(7);
        profile.feedURL = QStringLiteral("https://blog.example/feed.xml");
        const QList<BlogPost> many = sampleBlog(4000, Descriptions::Uneven);
        QList<BlogPost> oneHuge = sampleBlog(3);
        oneHuge[1].description = QString(int(kFilePieceBytes) * 2, u'&');

        QTest::newRow("no posts") << kChannel << QList<BlogPost> {} << 1;
        QTest::newRow("many posts") << kChannel << many << 3;
        QTest::newRow("many posts, best practices") << profile << many << 3;
        QTest::newRow("one item larger than a piece") << kChannel << oneHuge << 2;
    }

    void writtenInPieces()
    {
        QFETCH(RSSSettings, channel);
        QFETCH(QList<BlogPost>, posts);
        QFETCH(int, leastPieces);
        const double writtenAt = 741528000.5;
        const FilePieces written = collectPieces(
            [&](const FileSink &sink) { return writeRSSFeed(channel, posts, sink, writtenAt); });
        QVERIFY(written.finished);
        QVERIFY(written.pieces.size() >= leastPieces);
        const QString broken = written.brokenRule("</item>");
        QVERIFY2(broken.isEmpty(), qPrintable(broken));
        QCOMPARE(written.whole(), renderRSSFeed(channel, posts, writtenAt));
    }

    // A refused piece ends the writing: nothing more is offered and the failure is told.
    void refusedPieceEndsTheWriting()
    {
        int offered = 0;
        QVERIFY(!writeRSSFeed(kChannel, sampleBlog(4000, Descriptions::Uneven), [&](QByteArrayView) {
            ++offered;
            return offered < 2;
        }));
        QCOMPARE(offered, 2);
    }

    void datesInTheSystemTimeZone()
    {
        qputenv("TZ", "Europe/Berlin");
        const QByteArray feed = renderRSSFeed(kChannel,
            { post(QStringLiteral("Summer"), 741528000.0, {}, {}),
                post(QStringLiteral("Winter"), k2024, {}, {}) });
        QVERIFY(feed.contains("\n  <pubDate>Mon, 1 Jul 2024 14:00:00 +0200</pubDate>\n"));
        QVERIFY(feed.contains("\n  <pubDate>Mon, 1 Jan 2024 01:00:00 +0100</pubDate>\n"));
    }
};

QTEST_GUILESS_MAIN(RSSFeedWriterTest)
#include "tst_rssfeedwriter.moc"

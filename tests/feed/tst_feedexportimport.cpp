/*
 * Qt Test cases that push a blog model through RSS export and import against real files, comparing
 * returned errors, file bytes, in-memory posts and emitted signals. Each run gets a fresh
 * temporary home from init(), and the test body then builds its own model on top of it. Export is
 * checked as finished as soon as the call returns. Import is treated in two stages: the call reads
 * the file and reports failure at once, while the new posts arrive later from the event loop, so
 * tests must run the loop before judging the result. The helpers at the top capture standard
 * output and read the feed with an independent XML parser, so the importer is not the sole judge
 * of what the exporter wrote.
 */
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "feed/RSSFeedWriter.h"
#include "model/BlogViewModel.h"
#include "platform/ReferenceDate.h"
#include "records/BlogJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QXmlStreamReader>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

/// Everything the process writes to standard output while it lives.
class StandardOutputCapture
{
public:
    // The swap is made on the file descriptor, so it catches whatever reaches descriptor 1. Qt
    // Test logs there too by default, so checks belong after finish(); a failing one before it
    // would print into the capture.
    StandardOutputCapture()
    {
        // Text still buffered from before the capture must go to the real output now, or it would
        // be flushed into the temporary file later.
        std::fflush(stdout);
        m_file = std::tmpfile();
        // The duplicate keeps the original output open while descriptor 1 points at the temporary
        // file; restore() needs it to switch back.
        m_saved = dup(STDOUT_FILENO);
        dup2(fileno(m_file), STDOUT_FILENO);
    }
    ~StandardOutputCapture() { restore(); }

    // Ends the capture and returns the bytes written during it. Output is restored before
    // rewinding, because descriptor 1 shares its file position with m_file while redirected. A
    // second call finds nothing to restore and reads the same bytes again.
    [[nodiscard]] QByteArray finish()
    {
        restore();
        QByteArray captured;
        std::rewind(m_file);
        char buffer[256];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, m_file)) > 0;)
            captured.append(buffer, qsizetype(n));
        return captured;
    }

private:
    // Runs from both finish() and the destructor; m_saved of -1 marks the work as done, so the
    // second run returns at once. The flush must come before dup2, so that buffered text still
    // lands in the capture file.
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    std::FILE *m_file = nullptr;
    int m_saved = -1;
};

/// The texts of every title, link and description element, as a real XML parser reads them.
QStringList elementTextsReadByXmlParser(const QByteArray &document, QString *error)
{
    // The loop goes on to the end of the document rather than stopping at the last wanted element,
    // so malformed XML anywhere is noticed. readElementText() raises an error on a child element,
    // which means markup that was left unescaped inside a title also shows up as a parse error. On
    // success *error is left untouched, so the caller passes in an empty string.
    QStringList texts;
    QXmlStreamReader xml(document);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()
            && (xml.name() == u"title" || xml.name() == u"link" || xml.name() == u"description"))
            texts << xml.readElementText();
    }
    if (xml.hasError())
        *error = QStringLiteral("%1 at line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return texts;
}

// Root can read and write regardless of permission bits, so the rows that rely on a denied access
// cannot fail as intended and are skipped.
bool runningAsRoot()
{
    return geteuid() == 0;
}

} // namespace

// Qt Test runs the private slots in order and pairs each test with the slot of the same name
// ending in _data, calling init() and cleanup() around every row.
class FeedExportImportTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Fixes the local time zone before any test runs, so that dates do not depend on the machine.
    void initTestCase() { qputenv("TZ", "UTC"); }

    void init()
    {
        // The home has to exist before a test constructs its model, since the tests look for the
        // model's stored posts inside it.
        m_home = std::make_unique<TemporaryHome>();
        QVERIFY(QDir().mkpath(m_home->desktop()));
    }

    void cleanup()
    {
        // Events still queued by the test are delivered while the temporary folder exists, then
        // the folder is dropped.
        QCoreApplication::processEvents();
        m_home.reset();
    }

    void exportWritesTheDocument()
    {
        BlogViewModel model;
        model.addPost(titledPost(QStringLiteral("first")));
        // The umlaut, ampersand and angle brackets make the comparisons below cover UTF-8 encoding
        // as well as escaping.
        model.addPost(titledPost(QStringLiteral("Zürich & <more>")));
        model.setBlogTitle(QStringLiteral("Café"));
        const QString path = QDir(m_home->desktop()).filePath(QStringLiteral("feed.xml"));
        // Created after the setup edits, so those are not counted.
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);

        // An empty error means success; a null and an empty QString compare equal.
        QCOMPARE(model.exportRSS(QUrl::fromLocalFile(path)).error, QString());
        const QByteArray first = readFile(path);
        QCOMPARE(first, renderRSSFeed(model.settings(), model.posts()));
        QCOMPARE(first, model.generateRSSFeed().toUtf8());
        QVERIFY(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"));
        QVERIFY(first.endsWith("</rss>"));

        // The second export goes to the same path and must replace the first document completely.
        // The listing below includes hidden files, so a leftover temporary file would be seen too.
        model.setBlogTitle(QStringLiteral("Renamed"));
        QCOMPARE(model.exportRSS(QUrl::fromLocalFile(path)).error, QString());
        QCOMPARE(readFile(path), renderRSSFeed(model.settings(), model.posts()));
        QCOMPARE(QDir(m_home->desktop()).entryList(QDir::Files | QDir::Hidden), QStringList { "feed.xml" });
        QCOMPARE(willChange.count(), 1); // the rename only
    }

    void exportFailureChangesNothing_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("folder missing") << QStringLiteral("folder missing");
        QTest::newRow("path is a folder") << QStringLiteral("path is a folder");
        QTest::newRow("not a local file") << QStringLiteral("not a local file");
        QTest::newRow("folder not writable") << QStringLiteral("folder not writable");
        QTest::newRow("disk full") << QStringLiteral("disk full");
    }

    // Each row makes the export fail in a different way, then checks that the earlier file, the
    // folder listing, the posts and the signal count are as they were.
    void exportFailureChangesNothing()
    {
        QFETCH(QString, failure);
        const QString folder = QDir(m_home->path()).filePath(QStringLiteral("exports"));
        QString path = QDir(folder).filePath(QStringLiteral("feed.xml"));
        const QByteArray earlier = QByteArrayLiteral("<rss>an earlier export</rss>");
        writeFile(path, earlier);

        BlogViewModel model;
        BlogPost big = titledPost(QStringLiteral("big"));
        // At 200000 characters the document far exceeds the 4096 limit of the disk full row, so
        // that write cannot complete.
        big.description = QString(200000, u'x');
        model.addPost(big);
        const QList<BlogPost> postsBefore = model.posts();
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);

        QUrl target = QUrl::fromLocalFile(path);
        std::unique_ptr<FileSizeLimit> limit;
        if (failure == u"folder missing") {
            target = QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("missing/feed.xml")));
        } else if (failure == u"path is a folder") {
            target = QUrl::fromLocalFile(folder);
        } else if (failure == u"not a local file") {
            target = QUrl(QStringLiteral("https://blog.example/feed.xml"));
        } else if (failure == u"folder not writable") {
            if (runningAsRoot())
                QSKIP("permissions do not bind root");
            // Read and execute still allow listing and entering the folder, but no entry can be
            // created or renamed in it. The earlier feed.xml keeps its own permissions.
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        } else {
            limit = std::make_unique<FileSizeLimit>(4096);
        }

        const QString reason = model.exportRSS(target).error;
        // The limit and the permissions are undone before the first check, because a failing check
        // returns from the function immediately and would leave them in force for the clean-up and
        // later rows.
        limit.reset();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QVERIFY2(!reason.isEmpty(), "a failed export gives its reason");
        QCOMPARE(readFile(path), earlier);
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { "feed.xml" });
        QCOMPARE(model.posts(), postsBefore);
        QCOMPARE(willChange.count(), 0);
    }

    void hostileTextRoundTrips_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("expectedLine"); // of the title and link: no XML white space around

        // For text that must survive unchanged in all places: the same string is the input, the
        // expected description and the expected title and link.
        const auto same = [](const QString &tag, const QString &text) {
            QTest::newRow(qPrintable(tag)) << text << text << text;
        };
        // Sequences such as &amp; are literal text here, so they must come back as typed and not
        // be decoded once too often.
        same(QStringLiteral("ampersands"), QStringLiteral("Fish & chips && &amp; &#38; &nbsp; &"));
        same(QStringLiteral("angle brackets and tags"),
            QStringLiteral(
                "<b>bold</b> 1 < 2 > 0 </description></item><item><title>injected</title></item>"));
        same(QStringLiteral("the reader's own tags"),
            QStringLiteral("<pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate><link>elsewhere</link>"));
        same(QStringLiteral("quotes"), QStringLiteral("\"double\" 'single' «guillemets» “curly”"));
        same(QStringLiteral("CDATA markers"), QStringLiteral("]]> <![CDATA[ inside ]]> ]]]]>"));
        same(QStringLiteral("entity-like text"),
            QStringLiteral("&#0; &#xD800; &#x110000; &unknown; &amp &lt"));
        same(QStringLiteral("emoji"),
            QStringLiteral("😀 👩‍👩‍👧‍👦 🇫🇮 ❤️ 🏳️‍🌈"));
        // These are decomposed forms; a round trip that normalised Unicode would turn e plus
        // U+0301 into a single character and fail.
        same(QStringLiteral("combining marks"),
            QStringLiteral("e\u0301 a\u0308 Z\u0351\u0324\u0308 \u1100\u1161"));
        same(QStringLiteral("right-to-left"),
            QStringLiteral("שלום עולם — مرحبا بالعالم \u200F\u202Babc\u202C \u200E"));
        // The description keeps its outer white space, while the title and link come back trimmed.
        QTest::newRow("whitespace kept in the description")
            << QStringLiteral("  \n\t leading and trailing \n  ")
            << QStringLiteral("  \n\t leading and trailing \n  ") << QStringLiteral("leading and trailing");
        // Import must keep each line end as it was, including the lone carriage return, even
        // though an ordinary XML parser reads them all as line feeds.
        same(QStringLiteral("line ends of every kind"), QStringLiteral("a\rb\r\nc\nd"));
        // The literal is split after \x7F because a following b is a hex digit and would be read
        // as part of the escape.
        same(QStringLiteral("DEL and C1 controls"),
            QStringLiteral("a\x7F"
                           "b")
                + QChar(0x85) + QChar(0x9F));
        // Nine UTF-16 units repeated 150000 times give 1350000 units without a line break. The
        // text ends in a space, which trimming removes from the title and link, hence chopped(1).
        const QString longLine = QStringLiteral("ab&<>ü😀 ").repeated(150000);
        QTest::newRow("very long line") << longLine << longLine << longLine.chopped(1);

        // Each of the 32 control characters is followed by a dash, so the dashes show where one
        // was dropped. The leading a and final dash keep trimming from touching the ends.
        QString controls = QStringLiteral("a");
        for (char16_t c = 0; c < 0x20; ++c)
            controls += QChar(c) + QStringLiteral("-");
        // Codes 0 to 8 vanish and leave nine dashes, tab and line feed stay, 0x0B and 0x0C leave
        // two dashes, carriage return stays, and 0x0E to 0x1F leave eighteen.
        const QString writtenControls = QStringLiteral("a") + QStringLiteral("-").repeated(9)
            + QStringLiteral("\t-\n-") + QStringLiteral("-").repeated(2) + QStringLiteral("\r-")
            + QStringLiteral("-").repeated(18);
        QTest::newRow("control characters") << controls << writtenControls << writtenControls;

        // Both non-characters and both unpaired surrogates are dropped, whereas the proper pair of
        // the final emoji must be kept, giving xy😀z.
        QString broken = QStringLiteral("x");
        broken += QChar(0xFFFE);
        broken += QChar(0xD83D); // high surrogate with no low one
        broken += QStringLiteral("y");
        broken += QChar(0xDE00); // low surrogate with no high one
        broken += QChar(0xFFFF);
        broken += QStringLiteral("😀z");
        QTest::newRow("non-characters and lone surrogates")
            << broken << QStringLiteral("xy😀z") << QStringLiteral("xy😀z");
    }

    // Every inserted value carries the text; a real XML parser must read the file to its end, and
    // import must give back exactly what was exported, less the characters XML forbids.
    void hostileTextRoundTrips()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, expectedLine);

        BlogViewModel model;
        model.setBlogTitle(text);
        model.setBlogLink(text);
        model.setBlogDescription(text);
        // The extra 0.75 second has no place in the feed's date, so the imported post is expected
        // at the whole second.
        BlogPost post { QUuid::createUuid(), text, QStringLiteral(" "), kStartOf2024 + 0.75, text, text };
        model.setPosts({ post });
        const QString path = QDir(m_home->desktop()).filePath(QStringLiteral("feed.xml"));
        QCOMPARE(model.exportRSS(QUrl::fromLocalFile(path)).error, QString());

        QString xmlError;
        const QStringList parsed = elementTextsReadByXmlParser(readFile(path), &xmlError);
        QVERIFY2(xmlError.isEmpty(), qPrintable(xmlError));
        // XML parsers turn every line end into a line feed.
        const QString normalised
            = QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        // Six texts are title, link and description, once for the channel and once for the item.
        // In the expected text, CR LF is replaced before a lone CR, since the other order would
        // turn one line end into two: a\rb\r\nc\nd becomes a\nb\nc\nd.
        QCOMPARE(parsed, QStringList(6, normalised));

        QCOMPARE(model.importRSSFeed(QUrl::fromLocalFile(path)).error, QString());
        // There is one post both before and after the import, so the count cannot tell when it was
        // applied; the new id does. The size check that follows also proves that item tags inside
        // the text did not create a second post.
        QTRY_VERIFY(model.posts().constFirst().id != post.id);
        QCOMPARE(model.posts().size(), 1);
        const BlogPost imported = model.posts().constFirst();
        QCOMPARE(imported.title, expectedLine);
        QCOMPARE(imported.permalink, expectedLine);
        QCOMPARE(imported.description, expected);
        QCOMPARE(imported.content, expected);
        QCOMPARE(imported.date, kStartOf2024);
    }

    void importThatChangesNothing_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QByteArray>("bytes");
        // False means the call must fail and print its message; true means the text could be read
        // but yields no post, which counts as success and still leaves the existing posts alone.
        QTest::addColumn<bool>("readable");

        const QByteArray item = "<rss><channel><item><title>A</title></item></channel></rss>";
        QTest::newRow("missing file") << QStringLiteral("missing") << QByteArray() << false;
        QTest::newRow("folder") << QStringLiteral("folder") << QByteArray() << false;
        QTest::newRow("not a local file") << QStringLiteral("remote") << QByteArray() << false;
        QTest::newRow("no permission") << QStringLiteral("unreadable") << item << false;
        // The length 60 covers the 30 UTF-16 units of the literal without its terminating null.
        // U+D800 is followed by an ordinary character, so it has no partner.
        QTest::newRow("UTF-16 with a lone surrogate") << QStringLiteral("file")
                                                      << QByteArray("\xFF\xFE")
                + QByteArray::fromRawData(
                    reinterpret_cast<const char *>(u"<item><title>A\xD800</title></item>"), 60)
                                                      << false;
        QTest::newRow("encoding unknown")
            << QStringLiteral("file") << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?>") + item
            << false;
        QTest::newRow("Latin-1 byte")
            << QStringLiteral("file") << QByteArray("<item><title>Caf\xE9</title></item>") << false;
        // E2 98 are the first two bytes of a three-byte sequence, cut off by the tag.
        QTest::newRow("truncated UTF-8 sequence")
            << QStringLiteral("file") << QByteArray("<item><title>\xE2\x98</title></item>") << false;
        // ED A0 80 would be U+D800, and UTF-8 does not allow surrogates to be encoded.
        QTest::newRow("encoded surrogate")
            << QStringLiteral("file") << QByteArray("<item>\xED\xA0\x80</item>") << false;
        QTest::newRow("empty file") << QStringLiteral("file") << QByteArray("") << true;
        QTest::newRow("Atom feed")
            << QStringLiteral("file")
            << QByteArray(
                   "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>A</title></entry></feed>")
            << true;
        QTest::newRow("channel without items")
            << QStringLiteral("file") << QByteArray("<rss><channel><title>Blog</title></channel></rss>")
            << true;
        QTest::newRow("item never closed")
            << QStringLiteral("file") << QByteArray("<rss><item><title>A</title>") << true;
    }

    void importThatChangesNothing()
    {
        QFETCH(QString, setup);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);

        BlogViewModel model;
        model.addPost(titledPost(QStringLiteral("kept")));
        // The save has to be finished before the stored file is read, otherwise a late write could
        // look like a change made by the import. The non-empty check keeps the later comparison
        // from passing on two missing files.
        QVERIFY(model.waitForSaves());
        const QList<BlogPost> postsBefore = model.posts();
        const QByteArray storedBefore = readFile(m_home->documentsFile(BlogViewModel::kPostsFileName));
        QVERIFY(!storedBefore.isEmpty());

        QString path = QDir(m_home->path()).filePath(QStringLiteral("import.xml"));
        QUrl from = QUrl::fromLocalFile(path);
        // For the missing row no branch applies, so nothing is created at the path.
        if (setup == u"folder") {
            QVERIFY(QDir().mkpath(path));
        } else if (setup == u"remote") {
            from = QUrl(QStringLiteral("https://blog.example/feed.xml"));
        } else if (setup != u"missing") {
            writeFile(path, bytes);
        }
        if (setup == u"unreadable") {
            if (runningAsRoot())
                QSKIP("permissions do not bind root");
            QFile::setPermissions(path, QFile::WriteOwner);
        }
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);
        QSignalSpy reported(&model, &BlogViewModel::changeReported);

        StandardOutputCapture output;
        const Outcome outcome = model.importRSSFeed(from);
        // Collected before any check, so the test's own log output stays out of it.
        const QByteArray printed = output.finish();
        // A successful import takes effect from the event loop, so the loop runs once here;
        // without that, an unwanted replacement would still be pending and go unnoticed.
        QCoreApplication::processEvents();

        QCOMPARE(outcome.ok(), readable);
        QCOMPARE(reported.count(), 0);
        QCOMPARE(printed, readable ? QByteArray() : QByteArray("Failed to read RSS file\n"));
        QCOMPARE(model.posts(), postsBefore);
        QCOMPARE(readFile(m_home->documentsFile(BlogViewModel::kPostsFileName)), storedBefore);
        QCOMPARE(willChange.count(), 0);
    }

    // Follows a successful import from the call, through the event loop, to the saved file, and
    // then checks two imports queued together.
    void importAppliesFromTheEventLoop()
    {
        BlogViewModel model;
        model.addPost(titledPost(QStringLiteral("old")));
        QVERIFY(model.waitForSaves());
        const QList<BlogPost> postsBefore = model.posts();
        const QString storedPath = m_home->documentsFile(BlogViewModel::kPostsFileName);
        const QByteArray storedBefore = readFile(storedPath);

        // The three items cover a complete post, one whose date cannot be parsed, and an empty one
        // that still counts as a post.
        const QString first = QDir(m_home->path()).filePath(QStringLiteral("first.rss"));
        writeFile(first,
            "<rss version=\"2.0\"><channel><title>Other blog</title>\n"
            "<item><title>Fish &amp; chips</title><link>https://other.example/1?a=1&amp;b=2</link>"
            "<pubDate>Tue, 02 Jan 2024 01:00:00 +0100</pubDate>"
            "<description><![CDATA[<p>Hello & welcome</p>]]></description></item>\n"
            "<item><title>Undated</title><pubDate>yesterday</pubDate><description>&#x1F600; "
            "&lt;3</description></item>\n"
            "<item></item>\n"
            "</channel></rss>");
        const QString second = QDir(m_home->path()).filePath(QStringLiteral("second.rss"));
        writeFile(second, "<rss><channel><item><title>Later import</title></item></channel></rss>");
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);
        QSignalSpy reported(&model, &BlogViewModel::changeReported);

        // Posts without a usable date get the time of import. Rounding outwards to whole seconds
        // lets the check hold even if that time is stored without its fraction.
        const double before = std::floor(ReferenceDate::now());
        const Outcome outcome = model.importRSSFeed(QUrl::fromLocalFile(first));
        const double after = std::ceil(ReferenceDate::now());
        QCOMPARE(outcome.error, QString());
        // The call has succeeded, but until the loop runs neither the posts, the stored file nor
        // the signals may show it.
        QCOMPARE(model.posts(), postsBefore);
        QCOMPARE(readFile(storedPath), storedBefore);
        QCOMPARE(willChange.count(), 0);
        QCOMPARE(reported.count(), 0);

        QTRY_COMPARE(model.posts().size(), 3);
        QCOMPARE(willChange.count(), 1);
        // takeFirst() removes the report, so the messages read at the end belong to the two later
        // imports.
        QCOMPARE(reported.takeFirst().at(0).toString(), QStringLiteral("Imported 3 posts, replacing 1"));
        const QList<BlogPost> imported = model.posts();
        QCOMPARE(titlesOf(imported), (QStringList { "Fish & chips", "Undated", "" }));
        QCOMPARE(imported[0].permalink, QStringLiteral("https://other.example/1?a=1&b=2"));
        QCOMPARE(imported[0].description, QStringLiteral("<p>Hello & welcome</p>"));
        QCOMPARE(imported[1].description, QStringLiteral("😀 <3"));
        QCOMPARE(imported[2].description, QString());
        for (const BlogPost &post : imported)
            QCOMPARE(post.content, post.description);
        // 01:00 on 2 January at +0100 is midnight UTC, exactly 86400 seconds after the start of
        // 2024.
        QCOMPARE(imported[0].date, kStartOf2024 + 86400);
        QVERIFY(imported[1].date >= before && imported[1].date <= after);
        // Equal dates show that both undated posts received the same time, not one clock reading
        // each.
        QCOMPARE(imported[2].date, imported[1].date);
        QVERIFY(
            !imported[0].id.isNull() && imported[0].id != imported[1].id && imported[1].id != imported[2].id);
        QVERIFY(imported[0].id != postsBefore[0].id);
        QVERIFY(model.waitForSaves());
        QCOMPARE(decodePosts(readFile(storedPath)), std::optional<QList<BlogPost>>(imported));

        // Two imports before the loop runs apply in the order they were made: the later wins.
        QVERIFY(model.importRSSFeed(QUrl::fromLocalFile(first)).ok());
        QVERIFY(model.importRSSFeed(QUrl::fromLocalFile(second)).ok());
        // The spy already holds one signal from the first import, so two more make three. Both
        // imports are really applied: the first replaces 3 posts with 3, the second replaces those
        // 3 with 1, as the two reports confirm.
        QTRY_COMPARE(willChange.count(), 3);
        QCOMPARE(titlesOf(model.posts()), QStringList { "Later import" });
        QCOMPARE(reported.takeFirst().at(0).toString(), QStringLiteral("Imported 3 posts, replacing 3"));
        QCOMPARE(reported.takeFirst().at(0).toString(), QStringLiteral("Imported 1 post, replacing 3"));
    }

private:
    // Holds the current test's home from init() to cleanup().
    std::unique_ptr<TemporaryHome> m_home;
};

// Supplies main() with a QCoreApplication, which gives the tests an event loop without needing a
// display. The moc output is included below because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(FeedExportImportTest)
#include "tst_feedexportimport.moc"

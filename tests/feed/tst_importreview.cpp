// What the review of an import finds in a file, read as the import reads it.
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "feed/ImportReview.h"
#include "feed/RSSFeedWriter.h"

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The quarter second cannot come from a pubDate, whose text holds whole seconds. Reading and
// reviewing are given this same moment, so a date taken from it stays distinct from one the file
// named.
constexpr double kImportMoment = 800000000.25;

// Pastes the items in as they are, so callers escape them themselves. The channel's own title, T,
// must not turn up among the item titles: rss({}) is expected to give none.
QByteArray rss(const QByteArray &items)
{
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>T</title>" + items
        + "</channel></rss>";
}

// A null title or pubDate leaves its element out, while an empty or blank one is still written.
// The link element is there in either case, empty for a null link. The default date is a readable
// one, so a row counts undated items only where it passes a date of its own.
QByteArray item(const QByteArray &title, const QByteArray &link,
    const QByteArray &pubDate = "Mon, 01 Jan 2024 10:00:00 GMT")
{
    QByteArray text = "<item>";
    if (!title.isNull())
        text += "<title>" + title + "</title>";
    text += "<link>" + link + "</link><description>d</description>";
    if (!pubDate.isNull())
        text += "<pubDate>" + pubDate + "</pubDate>";
    return text + "</item>";
}

// Builds a post of the blog that the import is compared with. The permalink is set after
// titledPost() so that it replaces whatever that put there.
BlogPost current(const QString &title, const QString &permalink)
{
    BlogPost post = titledPost(title);
    post.permalink = permalink;
    return post;
}

} // namespace

// QTest keeps the cells of a data table through Qt's meta-type system, so the type has to be
// declared before findings_data() makes a column of it. The macro must stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(ImportReview)

class ImportReviewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest pairs a test with its table by name: findings() runs once for each row of
    // findings_data(). Renaming one without the other leaves the test without its rows.
    void findings_data();
    void findings();
    void addingSkipsPostsAlreadyThere();
    void postsWithNeitherTitleNorLinkAreNeverThere();
    void postsNamedByTheirGuidAreThere_data();
    void postsNamedByTheirGuidAreThere();
    void filesAreReadInTheirEncoding_data();
    void filesAreReadInTheirEncoding();

private:
    // Shared by all the tests and removed with the test object. Tests that write a fixed file name
    // rely on writeFile() replacing what the previous row left.
    QTemporaryDir m_dir;
};

// Each row holds the bytes of a file and the review expected of it against the two posts that
// findings() sets up.
void ImportReviewTest::findings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<ImportReview>("expected");
    using Kind = RSSDocumentKind;
    // Takes the fields that differ between rows. emptyDescriptionCount is not among them: it keeps
    // the default of ImportReview, and the one row that needs another value sets it afterwards.
    const auto review = [](int items, QStringList titles, int already, int untitled, int undated, bool cut,
                            Kind kind = Kind::RSS) {
        ImportReview r;
        r.itemCount = items;
        r.firstTitles = std::move(titles);
        // The number of current posts, not of items: findings() passes two posts for each row, so
        // even an empty file gives 2. Adding a post there means changing this.
        r.replacedCount = 2;
        r.alreadyThereCount = already;
        r.untitledCount = untitled;
        r.undatedCount = undated;
        r.mayBeCutShort = cut;
        r.documentKind = kind;
        return r;
    };

    QTest::newRow("plain feed") << rss(item("One", "https://a/1") + item("Two", "https://a/2"))
                                << review(2, { "One", "Two" }, 0, 0, 0, false);
    // All six items are counted, though the sixth title is left out of the list.
    QTest::newRow("first five titles only") << rss(
        item("1", "l") + item("2", "l") + item("3", "l") + item("4", "l") + item("5", "l") + item("6", "l"))
                                            << review(6, { "1", "2", "3", "4", "5" }, 0, 0, 0, false);
    // The bytes end inside the second item's title. Just the finished item counts, and the
    // fragment "Tw" is not listed as a title.
    QTest::newRow("cut short") << QByteArray("<rss><channel>" + item("One", "l") + "<item><title>Tw")
                               << review(1, { "One" }, 0, 0, 0, true);
    QTest::newRow("no items at all") << rss({}) << review(0, {}, 0, 0, 0, false);
    // A missing title and one of two spaces both count as untitled, hence 2. Both keep their place
    // in the list as empty strings, so "Named" comes third.
    QTest::newRow("untitled items") << rss(item(QByteArray(), "l") + item("  ", "l") + item("Named", "l"))
                                    << review(3, { "", "", "Named" }, 0, 2, 0, false);
    // "yesterday" cannot be read and B has no pubDate at all; both count, giving 2. C has the
    // default date.
    QTest::newRow("dates not read") << rss(item("A", "l", "yesterday") + item("B", "l", QByteArray())
        + item("C", "l")) << review(3, { "A", "B", "C" }, 0, 0, 2, false);
    // The entry is neither counted nor its title listed: for an Atom document the kind is the
    // whole finding. It is complete, so it is not called cut short either.
    QTest::newRow("atom feed") << QByteArray(
        "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\">"
        "<entry><title>E</title></entry></feed>")
                               << review(0, {}, 0, 0, 0, false, Kind::Atom);
    // None of these is an RSS document cut short: each is named for what it is.
    QTest::newRow("empty file") << QByteArray() << review(0, {}, 0, 0, 0, false, Kind::Empty);
    QTest::newRow("white space only")
        << QByteArray(" \r\n\t\n") << review(0, {}, 0, 0, 0, false, Kind::Empty);
    // The page has title and link elements, an address ending in /rss and an escaped <rss> in its
    // text. None of these may make it a feed.
    QTest::newRow("web page") << QByteArray(
        "<!DOCTYPE html><html><head><title>Page</title><link rel=\"alternate\" href=\"/rss\"></head>"
        "<body><p>See <a href=\"/feed\">the feed</a> or <b>&lt;rss&gt;</b>.</p></body></html>")
                              << review(0, {}, 0, 0, 0, false, Kind::NotAFeed);
    // Element names have to match as a whole: rss2, feedback and rdf:RDFx each begin with the name
    // of a feed's root element.
    QTest::newRow("tags that only start like a feed's")
        << QByteArray("<rss2><feedback/><rdf:RDFx/></rss2>") << review(0, {}, 0, 0, 0, false, Kind::NotAFeed);
    // In RSS 1.0 the items stand beside the channel, under rdf:RDF. Two are there, yet the
    // expected count is 0 and the kind alone tells why.
    QTest::newRow("RSS 1.0") << QByteArray(
        "<?xml version=\"1.0\"?><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
        "xmlns=\"http://purl.org/rss/1.0/\"><channel rdf:about=\"https://e/\"><title>R</title>"
        "<items><rdf:Seq><rdf:li resource=\"https://e/1\"/></rdf:Seq></items></channel>"
        "<item rdf:about=\"https://e/1\"><title>One</title><link>https://e/1</link></item>"
        "<item><title>Two</title><link>https://e/2</link></item></rdf:RDF>")
                             << review(0, {}, 0, 0, 0, false, Kind::RSS1);
    // The opened rss element is enough to make this RSS, and its missing end makes it cut short,
    // although there is no item to count.
    QTest::newRow("cut short before the channel")
        << QByteArray("<?xml version=\"1.0\"?>\n<rss version=\"2.0\">\n") << review(0, {}, 0, 0, 0, true);
    // Title and permalink must both be a current post's.
    QTest::newRow("already there") << rss(item("Kept", "https://k") + item("Kept", "https://other")
        + item("New", "https://k")) << review(3, { "Kept", "Kept", "New" }, 1, 0, 0, false);
    // A feed that keeps its text in content:encoded alone (as Medium's) has text all the same;
    // only items with text in neither have none.
    ImportReview withoutText = review(4, { "A", "B", "C", "D" }, 0, 0, 0, false);
    // B has a blank description and no content:encoded, and D has both but blank; those are the
    // two. A has its text in content:encoded and C in its description.
    withoutText.emptyDescriptionCount = 2;
    QTest::newRow("items without a description") << rss(
        "<item><title>A</title><link>l</link><content:encoded><![CDATA[<p>Text</p>]]></content:encoded>"
        "<pubDate>Mon, 01 Jan 2024 10:00:00 GMT</pubDate></item>"
        "<item><title>B</title><link>l</link><description> \n </description>"
        "<pubDate>Mon, 01 Jan 2024 10:00:00 GMT</pubDate></item>"
        + item("C", "l")
        + "<item><title>D</title><link>l</link><description></description><content:encoded> "
          "</content:encoded><pubDate>Mon, 01 Jan 2024 10:00:00 GMT</pubDate></item>")
                                                 << withoutText;
    // Matches the second post in findings(), which is written with plain ampersands. Comparing the
    // escaped text would give 0 here instead of 1.
    QTest::newRow("escaped texts compared decoded") << rss(item("Fish &amp; chips", "https://f?a=1&amp;b=2"))
                                                    << review(1, { "Fish & chips" }, 1, 0, 0, false);
}

void ImportReviewTest::findings()
{
    QFETCH(QByteArray, file);
    QFETCH(ImportReview, expected);
    // The row's name becomes the file name, so a row name must not contain a slash, which would
    // point into a directory that does not exist.
    const QString path = QDir(m_dir.path()).filePath(QString::fromLatin1(QTest::currentDataTag()) + ".xml");
    writeFile(path, file);
    const RSSFeedImport read = readRSSFeedFile(path, kImportMoment);
    // Holds for the empty file and the web page too: being no feed is a finding of the review, not
    // a failure to read.
    QVERIFY(read.outcome.ok());
    const QList<BlogPost> posts { current("Kept", "https://k"),
        current("Fish & chips", "https://f?a=1&b=2") };
    const ImportReview found = reviewImport(read, kImportMoment, posts);
    // Compared field by field, so that a failure names the field that differs.
    QCOMPARE(found.itemCount, expected.itemCount);
    QCOMPARE(found.firstTitles, expected.firstTitles);
    QCOMPARE(found.replacedCount, expected.replacedCount);
    QCOMPARE(found.alreadyThereCount, expected.alreadyThereCount);
    QCOMPARE(found.untitledCount, expected.untitledCount);
    QCOMPARE(found.undatedCount, expected.undatedCount);
    QCOMPARE(found.emptyDescriptionCount, expected.emptyDescriptionCount);
    QCOMPARE(found.mayBeCutShort, expected.mayBeCutShort);
    QCOMPARE(found.documentKind, expected.documentKind);
}

void ImportReviewTest::addingSkipsPostsAlreadyThere()
{
    const QList<BlogPost> posts { current("A", "https://a"), current("B", "https://b") };
    // The second post has the title of one current post and the permalink of the other, so it
    // matches neither. The first and last match in full and are dropped, which leaves A and C in
    // their order.
    const QList<BlogPost> imported { current("A", "https://a"), current("A", "https://b"),
        current("C", "https://c"), current("B", "https://b") };
    QCOMPARE(titlesOf(postsToAdd(imported, posts)), QStringList({ "A", "C" }));
    // Both imported posts called A have the same title, so the permalink has to show which one was
    // kept.
    QCOMPARE(postsToAdd(imported, posts).first().permalink, QStringLiteral("https://b"));
    QCOMPARE(postsToAdd(imported, {}).size(), 4);
}

// Such posts (notes imported from a feed of descriptions) say nothing of which post they are.
void ImportReviewTest::postsWithNeitherTitleNorLinkAreNeverThere()
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("notes.xml"));
    // Covers a link that is absent and one that is empty. The third item has an empty link as
    // well, but a title.
    writeFile(path,
        rss("<item><description>Note one</description></item>"
            "<item><link></link><description>Note two</description></item>"
            + item("Titled", QByteArray())));
    const RSSFeedImport read = readRSSFeedFile(path, kImportMoment);
    QVERIFY(read.outcome.ok());
    QCOMPARE(read.posts.size(), 3);
    // The first post is as empty as the two notes and would match them if empty fields counted as
    // equal. The second shows that a title with no link on either side is still a match, so the
    // count is 1.
    const QList<BlogPost> posts { current(QString(), QString()), current("Titled", QString()) };
    QCOMPARE(reviewImport(read, kImportMoment, posts).alreadyThereCount, 1);
    QCOMPARE(titlesOf(postsToAdd(read.posts, posts)), QStringList({ "", "" }));
}

void ImportReviewTest::postsNamedByTheirGuidAreThere_data()
{
    QTest::addColumn<QString>("feedURL"); // set, the feed Tolvo writes carries the posts' ids as guids
    QTest::addColumn<bool>("edited"); // the kept posts' titles, links and texts changed since
    QTest::addColumn<QStringList>("added");

    const QString address = QStringLiteral("https://blog.example/feed.xml");
    QTest::newRow("ids, edited since") << address << true << QStringList { "Three" };
    QTest::newRow("ids, unchanged") << address << false << QStringList { "Three" };
    QTest::newRow("no ids, unchanged") << QString() << false << QStringList { "Three" };
    // Without ids nothing says an edited post is the one in the feed.
    QTest::newRow("no ids, edited since") << QString() << true << QStringList { "One", "Two", "Three" };
}

// A blog's own feed added back, after some of its posts were edited.
void ImportReviewTest::postsNamedByTheirGuidAreThere()
{
    QFETCH(QString, feedURL);
    QFETCH(bool, edited);
    QFETCH(QStringList, added);
    QList<BlogPost> posts = titledPosts({ "One", "Two", "Three" });
    RSSSettings channel;
    channel.title = QStringLiteral("Blog");
    channel.link = QStringLiteral("https://blog.example");
    channel.feedURL = feedURL;
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("own.xml"));
    // The feed has to be written before the posts are changed below, as it stands for the blog's
    // earlier state.
    writeFile(path, renderRSSFeed(channel, posts));

    // "Three" is now in the feed but no longer in the blog, so it is expected to be added in all
    // rows.
    posts.removeLast();
    if (edited) {
        // Changes everything an import could compare except the id, which is left as it was when
        // the feed was written.
        for (BlogPost &post : posts) {
            post.title += QStringLiteral(" (edited)");
            post.permalink += QStringLiteral("-edited");
            post.description = QStringLiteral("New text");
        }
    }
    const RSSFeedImport read = readRSSFeedFile(path, kImportMoment);
    QVERIFY(read.outcome.ok());
    QCOMPARE(read.posts.size(), 3);
    // The three items less those still to be added: 2 are there when just "Three" is missing, 0
    // when nothing matches.
    QCOMPARE(reviewImport(read, kImportMoment, posts).alreadyThereCount, 3 - added.size());
    QCOMPARE(titlesOf(postsToAdd(read.posts, posts)), added);
}

void ImportReviewTest::filesAreReadInTheirEncoding_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("error"); // empty: read
    QTest::addColumn<QStringList>("titles");

    // rss() begins with a declaration of its own, so these files hold two. The one passed in comes
    // first and is the one that names the encoding.
    const auto feed = [](const QByteArray &declaration, const QByteArray &title) {
        return declaration + rss(item(title, "https://e/1"));
    };
    const QString zurich = QStringLiteral("Zürich ½ “Café” 😀");
    // The text declares UTF-16 even when encoded as UTF-32LE, so that row passes only if the byte
    // order mark outweighs the declaration. encode() returns a proxy that refers to the encoder;
    // making the QByteArray here runs it while the encoder still exists.
    const auto encoded = [&](QStringConverter::Encoding encoding) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(
            QString::fromUtf8(feed("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "Zürich ½ “Café” 😀"))));
    };
    QTest::newRow("UTF-8") << feed("<?xml version=\"1.0\" encoding=\"utf-8\"?>", "Zürich ½ “Café” 😀")
                           << QString() << QStringList { zurich };
    QTest::newRow("UTF-8 with a byte order mark")
        << "\xef\xbb\xbf" + feed("<?xml version=\"1.0\"?>", "Zürich ½ “Café” 😀") << QString()
        << QStringList { zurich };
    QTest::newRow("UTF-16LE with a byte order mark")
        << encoded(QStringConverter::Utf16LE) << QString() << QStringList { zurich };
    QTest::newRow("UTF-16BE with a byte order mark")
        << encoded(QStringConverter::Utf16BE) << QString() << QStringList { zurich };
    QTest::newRow("UTF-32LE with a byte order mark")
        << encoded(QStringConverter::Utf32LE) << QString() << QStringList { zurich };
    QTest::newRow("ISO-8859-1") << feed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Z\xfcrich \xbd")
                                << QString() << QStringList { QStringLiteral("Zürich ½") };
    // Other ways to write a valid declaration: single quotes, spaces around the equals sign, a
    // further attribute, and an alias as the encoding's name.
    QTest::newRow("latin1, single quotes, white space")
        << feed("<?xml version='1.0' encoding = 'latin1' standalone='yes' ?>", "Caf\xe9") << QString()
        << QStringList { QStringLiteral("Café") };
    // Beyond Latin-1 and Unicode, the encodings Qt knows through ICU, when it is there.
    const bool windows1252 = QStringDecoder("windows-1252").isValid();
    // The literal is split after \x93 because a hex escape takes in all hex digits that follow,
    // and the C of "Café" is one. Where the encoding is unknown, the row expects the error and no
    // titles.
    QTest::newRow("windows-1252")
        << feed("<?xml version=\"1.0\" encoding=\"windows-1252\"?>",
               "\x93"
               "Caf\xe9\x94 \x80")
        << (windows1252
                   ? QString()
                   : QStringLiteral("The file is in the encoding windows-1252, which cannot be read here"))
        << (windows1252 ? QStringList { QStringLiteral("“Café” €") } : QStringList {});
    // Latin-1 is read as windows-1252 is where that is known, as browsers do.
    QTest::newRow("declared ISO-8859-1, with windows-1252's quotes")
        << feed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
               "\x93"
               "Caf\xe9\x94 \x96")
        << QString()
        << QStringList { windows1252 ? QStringLiteral("“Café” –")
                                     : QStringLiteral("\u0093Café\u0094 \u0096") };
    QTest::newRow("an encoding nobody knows")
        << feed("<?xml version=\"1.0\" encoding=\"x-tolvo-none\"?>", "A")
        << QStringLiteral("The file is in the encoding x-tolvo-none, which cannot be read here")
        << QStringList {};
    // The length is given because the zero bytes would otherwise end the string at the third byte.
    // The 26 bytes are the mark, <rss>, the unit 0xD800 and </rss>. A high surrogate must be
    // followed by a low one, and here "<" follows.
    QTest::newRow("UTF-16 with a lone surrogate")
        << QByteArray("\xff\xfe<\0r\0s\0s\0>\0\x00\xd8<\0/\0r\0s\0s\0>\0", 26)
        << QStringLiteral("The file is not valid UTF-16LE text") << QStringList {};
    // With no encoding named, the file is taken as UTF-8. There 0xE9 opens a three-byte sequence,
    // but the next byte is the "<" of the closing tag. Latin-1 is not tried instead.
    QTest::newRow("Latin-1 without a declaration")
        << feed("<?xml version=\"1.0\"?>", "Caf\xe9") << QStringLiteral("The file is not UTF-8 text")
        << QStringList {};
    QTest::newRow("declared UTF-8, not UTF-8")
        << feed("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "Caf\xe9")
        << QStringLiteral("The file is not UTF-8 text") << QStringList {};
    // The leading space moves the declaration off the first byte, so its ISO-8859-1 is ignored and
    // 0xE9 fails as UTF-8.
    QTest::newRow("a declaration not at the start names nothing")
        << " " + feed("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "Caf\xe9")
        << QStringLiteral("The file is not UTF-8 text") << QStringList {};
}

void ImportReviewTest::filesAreReadInTheirEncoding()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, error);
    QFETCH(QStringList, titles);
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("encoded.xml"));
    writeFile(path, file);
    const RSSFeedImport read = readRSSFeedFile(path, kImportMoment);
    // The whole message is compared, and an empty one stands for success. A file that fails must
    // also yield no posts, as those rows expect an empty list.
    QCOMPARE(read.outcome.error, error);
    QCOMPARE(titlesOf(read.posts), titles);
    // The UTF-16 and UTF-32 files must come out as RSS too, although the bytes "<rss" never stand
    // next to each other in them.
    if (error.isEmpty())
        QCOMPARE(reviewImport(read, kImportMoment, {}).documentKind, RSSDocumentKind::RSS);
}

QTEST_GUILESS_MAIN(ImportReviewTest)
#include "tst_importreview.moc"

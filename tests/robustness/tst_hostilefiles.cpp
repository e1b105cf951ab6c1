// Files made to hurt: huge, unclosed, deeply nested, binary or in another encoding. Import ends in
// time linear in the file's size with memory bounded by it, reports what it found and changes the
// posts only when it found items; a huge posts.json with one bad element loads nothing and is kept.
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "feed/XmlText.h"
#include "model/BlogViewModel.h"
#include "records/BlogJson.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

#include <QSet>
#include <QThread>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

namespace {

#ifdef TOLVO_SANITIZED
// The sanitizers' shadow memory and slow allocator say nothing of the import's own needs.
constexpr bool kMeasureMemory = false;
constexpr qint64 kScale = 10; // sizes divided by this
// Multiplies the time limits. A 100 MB import gets 2 s + 20 s = 22 s in the plain build; the 10 MB
// one of a sanitized build gets 20 × (2 s + 2 s) = 80 s.
constexpr double kSlowdown = 20;
#else
constexpr bool kMeasureMemory = true;
constexpr qint64 kScale = 1;
constexpr double kSlowdown = 1;
#endif

constexpr qint64 kMB = 1024 * 1024;
// main compares the first argument with these flags before Qt Test sees the command line, which
// lets the test binary start itself as its own child.
const char *const kChildFlag = "--import-in-child";
const char *const kOpenFlag = "--open-in-child";

/// Writes `piece(i)` for i = 0, 1, … until the file holds at least `bytes` bytes; returns the count.
qint64 writeRepeated(const QString &path, QByteArrayView head, qint64 bytes,
    const std::function<QByteArray(qint64)> &piece, QByteArrayView tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    file.write(head.data(), head.size());
    // The head counts towards `bytes` but the tail does not, so a caller who wants an exact number
    // of pieces adds the head's size to its target.
    qint64 written = head.size();
    qint64 count = 0;
    QByteArray chunk;
    while (written < bytes) {
        chunk += piece(count++);
        // Small pieces are gathered into writes of about 1 MiB. The second condition flushes as
        // soon as the target is reached; without it the file could run on by up to a whole chunk
        // instead of less than one piece.
        if (chunk.size() >= (1 << 20) || written + chunk.size() >= bytes) {
            file.write(chunk);
            written += chunk.size();
            chunk.clear();
        }
    }
    file.write(tail.data(), tail.size());
    return count;
}

// About 1 KB of feed per item, with an escaped entity in the title and escaped markup and a
// two-byte character in the description. The filler's length and letter follow i: item 205 gets
// 805 copies of 'x'.
QByteArray realisticItem(qint64 i)
{
    return "<item>\n  <title>Post " + QByteArray::number(i)
        + " &amp; more</title>\n  <link>https://example.com/" + QByteArray::number(i)
        + "</link>\n  <pubDate>Mon, 1 Jan 2024 00:00:00 +0000</pubDate>\n  <description>"
        + QByteArray(800 + i % 200, char('a' + i % 26)) + " &lt;b&gt; caf\xc3\xa9</description>\n</item>\n";
}

const QByteArray kHead
    = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<rss version=\"2.0\">\n  <channel>\n"
      "    <title>Hostile</title>\n    <link>https://example.com</link>\n    <description>x"
      "</description>\n    ";
// Closes the channel and rss elements that kHead leaves open.
const QByteArray kTail = "\n  </channel>\n</rss>";

// What the child reported. The figures count only when `ran` is true: it stays false if the child
// timed out, crashed, exited with another code or printed no complete report line, and `errors`
// then holds its standard error for the failure message.
struct ChildImport
{
    bool ran = false;
    bool readable = false;
    bool postsChanged = false;
    int posts = 0; // held once the import was applied
    qint64 baselineKB = 0; // before the import
    qint64 readPeakKB = 0; // reading, matching and decoding, up to the hand-over
    qint64 peakKB = 0; // the whole import, with replacing and saving the posts
    qint64 milliseconds = 0;
    QByteArray standardOutput;
    QByteArray errors;
};

/// Imports `file` in a fresh run of this program, so its peak memory is the import's own.
ChildImport importInChild(const QString &file)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kChildFlag), file });
    ChildImport result;
    // The limit is five minutes. A child still running when this returns is killed by the
    // destructor of QProcess.
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit
        || child.exitCode() != 0) {
        result.errors = child.readAllStandardError();
        return result;
    }
    result.standardOutput = child.readAllStandardOutput();
    result.errors = child.readAllStandardError();
    // Other messages may come before the report on standard error, so the last match is the one to
    // parse.
    const qsizetype at = result.errors.lastIndexOf("IMPORT ");
    if (at < 0)
        return result;
    int readable = 0;
    int changed = 0;
    long long baseline = 0;
    long long readPeak = 0;
    long long peak = 0;
    long long ms = 0;
    // sscanf writes through pointers of exactly the types its format names, so the two flags pass
    // through ints rather than the bool members. Fewer than seven conversions means a damaged line
    // and leaves `ran` false.
    if (std::sscanf(result.errors.constData() + at,
            "IMPORT readable=%d changed=%d posts=%d baseline_kb=%lld read_peak_kb=%lld peak_kb=%lld ms=%lld",
            &readable, &changed, &result.posts, &baseline, &readPeak, &peak, &ms)
        != 7)
        return result;
    result.baselineKB = baseline;
    result.readPeakKB = readPeak;
    result.ran = true;
    result.readable = readable != 0;
    result.postsChanged = changed != 0;
    result.peakKB = peak;
    result.milliseconds = ms;
    return result;
}

// VmHWM is the kernel's high-water mark of this process's resident memory. It does not drop when
// memory is freed, so the difference between two readings is how far the peak rose between them,
// even if the memory is already gone.
qint64 peakResidentKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // From "VmHWM:   123456 kB", mid(6) drops the label, trimmed() the padding, and the first
        // word gives 123456.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

/// The child's side: one import, its outcome and cost on standard error.
int importChildMain(int argc, char **argv)
{
    // A failed import still ends with exit code 0 and reports readable=0; another exit code means
    // that the child itself broke down.
    QCoreApplication app(argc, argv);
    BlogViewModel model;
    const QList<BlogPost> before = model.posts();
    // Taken once the model exists, so that Qt and the posts already stored are not charged to the
    // import.
    const qint64 baseline = peakResidentKB();
    QElapsedTimer timer;
    timer.start();
    const Outcome outcome = model.importRSSFeed(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[2])));
    // Taken before any posted event is delivered, so it covers reading and decoding but not the
    // replacing and saving of posts.
    const qint64 readPeak = peakResidentKB();
    // The posts are replaced and saved from the event loop.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    // Has to follow the event processing: the save starts there, and before it there would be
    // nothing to wait for.
    model.waitForSaves();
    const qint64 ms = timer.elapsed();
    // importInChild parses this line with the same format string, so a change to either must be
    // made in both.
    std::fprintf(stderr,
        "IMPORT readable=%d changed=%d posts=%d baseline_kb=%lld read_peak_kb=%lld peak_kb=%lld ms=%lld\n",
        int(outcome.ok()), int(model.posts() != before), int(model.posts().size()),
        static_cast<long long>(baseline), static_cast<long long>(readPeak),
        static_cast<long long>(peakResidentKB()), static_cast<long long>(ms));
    return 0;
}

using Generator = std::function<qint64(const QString &path)>; // writes the file, returns its items

/// The child's side of a hostile file: open it as posts.json at start or as an import, and say
/// what came of it on standard error.
int openChildMain(int argc, char **argv)
{
    // argv[2] is the mode and argv[3] the file. In storage mode the path is not used: constructing
    // the model is what opens posts.json, and its state afterwards is the result.
    QCoreApplication app(argc, argv);
    BlogViewModel model;
    const bool asImport = std::strcmp(argv[2], "import") == 0;
    Outcome import;
    if (asImport) {
        import = model.importRSSFeed(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[3])));
        QCoreApplication::sendPostedEvents();
    }
    // A set drops duplicates, so its size equals the number of posts only when no two of them
    // share an id.
    QSet<QUuid> ids;
    for (const BlogPost &post : model.posts())
        ids.insert(post.id);
    const bool readable = asImport ? import.ok() : !model.readOnly();
    const QString reason = asImport ? import.error : model.loadError();
    std::fprintf(stderr, "OPENED readable=%d posts=%d unique=%d reason=%s\n", int(readable),
        int(model.posts().size()), int(ids.size()), qPrintable(reason));
    return 0;
}

/// Makes the hostile file at path; returns a function that ends whatever keeps changing it.
using HostileFile = std::function<std::function<void()>(const QString &path)>;

// Three posts with two distinct ids: the third takes over the id of the first.
QByteArray postsWithRepeatedIds()
{
    QList<BlogPost> posts = sampleBlog(3, Descriptions::Uneven);
    posts[2].id = posts[0].id;
    return *encodePosts(posts);
}

QByteArray feedWithRepeatedGuids()
{
    const QByteArray item = "<item><guid>same</guid><title>t</title></item>";
    return kHead + item + item + item + kTail;
}

/// Appends to the file from a thread of the parent, as a program still writing it would.
std::function<void()> keepGrowing(const QString &path, const QByteArray &head)
{
    // Large enough that each read lasts long enough for appends to land in it, even on a busy machine.
    writeFile(path, head + QByteArray(64 << 20, ' '));
    // The returned function shares the flag and the thread through shared pointers, because
    // std::function needs a copyable callable and std::thread cannot be copied.
    auto stop = std::make_shared<std::atomic_bool>(false);
    auto grower = std::make_shared<std::thread>([path, stop] {
        QFile file(path);
        if (!file.open(QIODevice::Append))
            return;
        const QByteArray chunk(16 << 10, ' ');
        // The cap bounds the growth to 25000 × 16 KiB, about 391 MiB. With the 64 MiB written
        // first the file stays below the 1 GiB limit, so the reader meets a changing file and not
        // one that is too large.
        for (int i = 0; i < 25000 && !stop->load(); ++i) {
            file.write(chunk);
            // Pushes each chunk out of QFile's buffer at once, so the file really grows at every
            // step while the child reads it.
            file.flush();
            QThread::usleep(200);
        }
    });
    // The caller must run this before dropping it: destroying a std::thread that was not joined
    // terminates the program.
    return [stop, grower] {
        stop->store(true);
        grower->join();
    };
}

} // namespace

// Qt Test calls each slot once for every row of the matching _data slot. The import and
// special-file cases examine a child process, while the other two work on the decoder and the
// model in this one.
class HostileFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void importStaysLinearAndBounded_data();
    void importStaysLinearAndBounded();
    void hugeElementDecodesAsSmallOnesDo();
    void hugePostsFileWithOneBadElement_data();
    void hugePostsFileWithOneBadElement();
    void specialFilesAreRefusedInTime_data();
    void specialFilesAreRefusedInTime();
};

// Each generator returns the number of items the import must find, which is not always the number
// of pieces written. A row that is readable with 0 items expects success without any change to the
// posts.
void HostileFilesTest::importStaysLinearAndBounded_data()
{
    QTest::addColumn<Generator>("generate");
    QTest::addColumn<bool>("readable");

    QTest::newRow("100 MB of items") << Generator([](const QString &path) {
        return writeRepeated(path, kHead, 100 * kMB / kScale, realisticItem, kTail);
    }) << true;
    QTest::newRow("<item> repeated, never closed") << Generator([](const QString &path) {
        // The count of pieces is dropped on purpose: without a closing tag none of these openings
        // makes an item.
        writeRepeated(
            path, kHead, 50 * kMB / kScale, [](qint64) { return QByteArray("<item>"); }, kTail);
        return qint64(0);
    }) << true;
    QTest::newRow("<item><title> repeated, one close at the end") << Generator([](const QString &path) {
        // The tail holds the only closing tag, so the many openings before it count as one item.
        writeRepeated(
            path, kHead, 30 * kMB / kScale, [](qint64) { return QByteArray("<item><title><link>"); },
            "</item>" + kTail);
        return qint64(1);
    }) << true;
    QTest::newRow("a million tiny items") << Generator([](const QString &path) {
        const QByteArray item = "<item><title>t</title><link>l</link><description>d</description></item>\n";
        // The target is the head plus exactly the wanted number of items. As writeRepeated counts
        // the head as written, it stops after 1,000,000 pieces, or 100,000 when scaled.
        return writeRepeated(
            path, kHead, kHead.size() + 1000000 / kScale * item.size(), [&](qint64) { return item; }, kTail);
    }) << true;
    QTest::newRow("deeply nested elements") << Generator([](const QString &path) {
        // Each level adds 12 bytes of opening and 7 of closing, so two million levels make about
        // 38 MB inside a single title.
        const qint64 depth = 2000000 / kScale;
        QByteArray open;
        QByteArray close;
        for (qint64 i = 0; i < depth; ++i) {
            open += "<a><![CDATA[";
            close += "]]></a>";
        }
        writeFile(path, kHead + "<item><title>" + open + "&#x26;" + close + "</title></item>" + kTail);
        return qint64(1);
    }) << true;
    QTest::newRow("nested items") << Generator([](const QString &path) {
        // Two million openings followed by as many closings, about 26 MB, are expected to give one
        // item.
        const qint64 depth = 2000000 / kScale;
        writeFile(path,
            kHead + QByteArray("<item>").repeated(depth) + QByteArray("</item>").repeated(depth) + kTail);
        return qint64(1);
    }) << true;
    QTest::newRow("random bytes") << Generator([](const QString &path) {
        QByteArray bytes(20 * kMB / kScale, Qt::Uninitialized);
        // The fixed seed makes the same bytes on every run. fillRange fills whole 32-bit words,
        // and both the full and the scaled size are multiples of four, so no byte is left
        // uninitialized.
        QRandomGenerator random(6);
        random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        writeFile(path, bytes);
        return qint64(0);
    }) << false;
    QTest::newRow("control characters and NULs in items") << Generator([](const QString &path) {
        return writeRepeated(
            path, kHead, 20 * kMB / kScale,
            [](qint64 i) {
                // 64 consecutive values modulo 32 put each control character, NUL included, into
                // the text twice; i only shifts where the sequence starts.
                QByteArray text(64, '\0');
                for (int k = 0; k < text.size(); ++k)
                    text[k] = char((i + k) % 32);
                return "<item><title>" + text + "</title><description>&#0;&#xFFFE;" + text
                    + "</description></item>";
            },
            kTail);
    }) << true;
    QTest::newRow("UTF-16 with byte order mark") << Generator([](const QString &path) {
        QByteArray utf8;
        for (int i = 0; i < 20000 / kScale; ++i)
            utf8 += realisticItem(i);
        // The items are decoded to QString first, because its utf16() gives the two-byte units to
        // write. They come in the machine's own byte order, which agrees with the mark FF FE on a
        // little-endian one; size() counts units, hence the doubling.
        const QString text = QString::fromUtf8(kHead + utf8 + kTail);
        writeFile(path,
            QByteArray("\xff\xfe")
                + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
        return qint64(20000 / kScale);
    }) << true;
    QTest::newRow("UTF-8 with byte order mark") << Generator([](const QString &path) {
        return writeRepeated(path, "\xef\xbb\xbf" + kHead, 5 * kMB / kScale, realisticItem, kTail);
    }) << true;
}

void HostileFilesTest::importStaysLinearAndBounded()
{
    QFETCH(Generator, generate);
    QFETCH(bool, readable);
    TemporaryHome home;
    // Five posts are stored beforehand, so an import that finds nothing can be shown to leave
    // posts.json as it was, byte for byte.
    const QByteArray storedBefore = *encodePosts(sampleBlog(5, Descriptions::Uneven));
    writeFile(home.documentsFile(BlogViewModel::kPostsFileName), storedBefore);
    const QString file = QDir(home.path()).filePath(QStringLiteral("hostile.xml"));
    const qint64 items = generate(file);
    const qint64 size = QFileInfo(file).size();

    const ChildImport import = importInChild(file);
    QVERIFY2(import.ran, import.errors.right(2000).constData());
    const QByteArray storedNow = readFile(home.documentsFile(BlogViewModel::kPostsFileName));
    const double readMB = double(import.readPeakKB - import.baselineKB) / 1024;
    const double wholeMB = double(import.peakKB - import.baselineKB) / 1024;
    qInfo("%.1f MB, %lld items: %lld ms; memory beyond the %.0f MB before: reading %.1f MB (%.2f× the file), "
          "with saving %.1f MB (%.2f×; posts.json %.1f MB)",
        double(size) / kMB, static_cast<long long>(items), static_cast<long long>(import.milliseconds),
        double(import.baselineKB) / 1024, readMB, readMB * kMB / double(size), wholeMB,
        wholeMB * kMB / double(size), double(storedNow.size()) / kMB);

    QCOMPARE(import.readable, readable);
    QCOMPARE(import.standardOutput, readable ? QByteArray() : QByteArray("Failed to read RSS file\n"));
    // An unreadable file must bring in nothing, whatever count its generator returned.
    const qint64 imported = readable ? items : 0;
    QCOMPARE(import.postsChanged, imported > 0);
    if (imported > 0) {
        // The count is that of the imported items alone, without the five stored before: an import
        // replaces the posts and does not add to them.
        QCOMPARE(qint64(import.posts), imported);
        // If posts.json does not decode, value_or gives an empty list, and the comparison fails
        // with size 0 instead of reading an empty optional.
        QCOMPARE(decodePosts(storedNow).value_or(QList<BlogPost> {}).size(), qsizetype(imported));
    } else {
        QVERIFY(storedNow == storedBefore);
    }

    // A quadratic step on these sizes would take hours: even a slow machine does 5 MB a second.
    QVERIFY2(double(import.milliseconds) < kSlowdown * (2000 + double(size) / (5 * kMB) * 1000),
        qPrintable(QStringLiteral("%1 ms").arg(import.milliseconds)));
    if (kMeasureMemory) {
        // A 100 MB feed may thus raise the peak by 400 MB while it is read.
        const double bound = 4 * double(size);
        QVERIFY2(readMB * kMB < bound, "reading took more than 4× the file's size");
        // Saving needs the stored form as well as the posts, which reading already held.
        QVERIFY2(wholeMB * kMB < bound + double(storedNow.size()),
            "importing took more than 4× the file's size and the size of posts.json");
    }
}

// A huge element decodes exactly as its pieces do, one after another.
void HostileFilesTest::hugeElementDecodesAsSmallOnesDo()
{
    // Mixes raw UTF-8, named and numeric references, a CDATA section, an unknown entity, a
    // surrogate code point and a lone tag. It begins and ends with complete characters, so nothing
    // can combine across the join when it is repeated.
    const QByteArray piece
        = "caf\xc3\xa9 &amp; &lt;b&gt; &#x1F600;&#233; <![CDATA[<&amp;> \xe2\x9c\x93]]> &bogus; &#xD800; <a>"
          "\xf0\x9f\x98\x80";
    const QString decodedPiece
        = decodeXmlText(std::string_view(piece.constData(), std::size_t(piece.size())));
    // Pins the decoded piece itself first, since the loop below uses it as the reference.
    // References inside CDATA stay literal, and so do &bogus; and &#xD800;, which names no
    // character.
    QCOMPARE(
        decodedPiece, QString::fromUtf8("café & <b> \U0001F600é <&amp;> ✓ &bogus; &#xD800; <a>\U0001F600"));
    // The piece is 86 bytes long, so the larger run decodes about 1.7 MB in one call.
    for (const int repeats : { 1000, 20000 }) {
        const QByteArray huge = piece.repeated(repeats);
        const std::string_view text(huge.constData(), std::size_t(huge.size()));
        QCOMPARE(decodeXmlText(text), decodedPiece.repeated(repeats));
    }
}

void HostileFilesTest::hugePostsFileWithOneBadElement_data()
{
    QTest::addColumn<QByteArray>("bad");
    // Ends before the closing brace, so that each row chooses its own ending: "}]" completes the
    // element and the list, while nothing at all makes the file that is cut short.
    const QByteArray post
        = R"({"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F","title":"t","content":"c","date":1,)"
          R"("description":"d","permalink":"p")";
    // Works on a copy, because replace() changes the array it is called on and the other rows need
    // the post intact.
    QTest::newRow("id not a UUID") << QByteArray(post).replace("E621E1F8-", "E621E1F8_") + "}]";
    QTest::newRow("member missing") << QByteArray(post).replace(R"(,"permalink":"p")", "") + "}]";
    QTest::newRow("date a string") << QByteArray(post).replace(R"("date":1)", R"("date":"1")") + "}]";
    QTest::newRow("null element") << QByteArray("null]");
    QTest::newRow("cut short") << post;
    // C3 announces a two-byte sequence, but 28 is not a continuation byte.
    QTest::newRow("invalid UTF-8") << QByteArray(post).replace(R"("t")", "\"\xc3\x28\"") + "}]";
    QTest::newRow("text after the list") << post + "}]]";
}

void HostileFilesTest::hugePostsFileWithOneBadElement()
{
    QFETCH(QByteArray, bad);
    TemporaryHome home;
    // Static, so that the list is built and encoded once and shared by all rows.
    static const QByteArray goodPosts = [] {
        QList<BlogPost> posts;
        posts.reserve(100000 / kScale);
        for (int i = 0; i < 100000 / kScale; ++i) {
            posts.append({ QUuid::createUuid(), QStringLiteral("Title %1").arg(i), QStringLiteral(" "),
                7e8 + i, QStringLiteral("A short description of post %1, café.").arg(i),
                QStringLiteral("https://example.com/%1").arg(i) });
        }
        return *encodePosts(posts);
    }();
    // chopped(1) removes the list's closing bracket, so the bad element comes last, after all the
    // good ones: [a,b] with null] becomes [a,b,null]. A loader that kept posts as it went would by
    // then hold the whole list.
    const QByteArray stored = goodPosts.chopped(1) + ',' + bad;
    const QString path = home.documentsFile(BlogViewModel::kPostsFileName);
    writeFile(path, stored);

    BlogViewModel model;
    QVERIFY(model.posts().isEmpty());
    // The refused file is moved to another name in the same folder with its bytes unchanged, and
    // nothing is left at the old path.
    QCOMPARE(model.setAsideFiles().size(), 1);
    const QString aside = model.setAsideFiles().constFirst();
    QCOMPARE(QFileInfo(aside).absolutePath(), home.documents());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(readFile(aside) == stored);

    // The model must still be usable afterwards: the next save creates a new posts.json holding
    // just this post and leaves the file set aside alone.
    model.addPost(sampleBlogPost(1, Descriptions::Uneven));
    QVERIFY(model.waitForSaves());
    QCOMPARE(
        decodePosts(readFile(path)), std::optional<QList<BlogPost>>(sampleBlog(1, Descriptions::Uneven)));
    QVERIFY(readFile(aside) == stored);
}

void HostileFilesTest::specialFilesAreRefusedInTime_data()
{
    QTest::addColumn<bool>("asImport");
    QTest::addColumn<HostileFile>("make");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("reason"); // %1: the file's name
    QTest::addColumn<int>("posts");

    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // reader that opens it without checking its type would hang.
    const HostileFile fifo = [](const QString &path) {
        if (mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
            qFatal("mkfifo failed");
        // An empty function says that nothing keeps changing the file; the test checks for that
        // before calling it.
        return std::function<void()> {};
    };
    // Reading /dev/zero yields bytes without end, so a loop that waits for the end of the file
    // would not finish.
    const HostileFile zeroes = [](const QString &path) {
        if (!QFile::link(QStringLiteral("/dev/zero"), path))
            qFatal("link failed");
        return std::function<void()> {};
    };
    const HostileFile folder = [](const QString &path) {
        QDir().mkpath(path);
        return std::function<void()> {};
    };
    const HostileFile sparse = [](const QString &path) {
        QFile file(path);
        // resize() sets the length without writing data, so the file takes up hardly any disk
        // space. The cast matters: 2 << 30 does not fit in an int.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(qint64(2) << 30))
            qFatal("sparse file failed");
        return std::function<void()> {};
    };
    // Spaces are valid after either beginning, an open JSON list or an open channel, so the
    // growing part adds no syntax error of its own.
    const HostileFile growingPosts = [](const QString &path) { return keepGrowing(path, "["); };
    const HostileFile growingFeed = [](const QString &path) { return keepGrowing(path, kHead); };
    const auto written = [](QByteArray bytes) {
        return HostileFile([bytes](const QString &path) {
            writeFile(path, bytes);
            return std::function<void()> {};
        });
    };
    const QString notRegular = QStringLiteral("%1 is not a regular file");
    // The size is in decimal units and the limit in binary ones: 2 GiB is 2,147,483,648 bytes,
    // shown as 2.1 GB.
    const QString tooLarge = QStringLiteral("%1 is too large (2.1 GB; the limit is 1 GiB)");
    const QString changing = QStringLiteral("%1 is changing while read");

    for (const bool asImport : { false, true }) {
        const char *as = asImport ? "import" : "posts.json";
        QTest::addRow("%s: FIFO", as) << asImport << fifo << false << notRegular << 0;
        QTest::addRow("%s: symbolic link to /dev/zero", as) << asImport << zeroes << false << notRegular << 0;
        QTest::addRow("%s: folder", as) << asImport << folder << false << notRegular << 0;
        QTest::addRow("%s: sparse 2 GiB file", as) << asImport << sparse << false << tooLarge << 0;
        QTest::addRow("%s: growing while read", as)
            << asImport << (asImport ? growingFeed : growingPosts) << false << changing << 0;
    }
    // Repeated ids are no reason to refuse a file: all three posts are expected, each with an id
    // of its own.
    QTest::newRow("posts.json: repeated ids")
        << false << written(postsWithRepeatedIds()) << true << QString() << 3;
    QTest::newRow("import: repeated guids")
        << true << written(feedWithRepeatedGuids()) << true << QString() << 3;
}

// Each in a child process with a time limit: a read that blocks or never ends fails the case.
void HostileFilesTest::specialFilesAreRefusedInTime()
{
    QFETCH(bool, asImport);
    QFETCH(HostileFile, make);
    QFETCH(bool, readable);
    QFETCH(QString, reason);
    QFETCH(int, posts);
    TemporaryHome home;
    // Creates the folder in which the storage cases place their file; mkfifo and link do not
    // create missing parents.
    QDir().mkpath(home.documents());
    const QString path = asImport ? QDir(home.path()).filePath(QStringLiteral("hostile.xml"))
                                  : home.documentsFile(BlogViewModel::kPostsFileName);
    const std::function<void()> stop = make(path);

    QProcess child;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(kOpenFlag), QString::fromLatin1(asImport ? "import" : "storage"), path });
    // 20 seconds in the plain build and 400 in a sanitized one.
    const bool ended = child.waitForFinished(20000 * int(kSlowdown));
    const qint64 ms = timer.elapsed();
    if (!ended)
        child.kill();
    // Comes before the checks, because a failing QVERIFY2 returns at once and would leave the
    // appending thread unjoined.
    if (stop)
        stop();
    QVERIFY2(ended, "the child did not finish within its time limit");
    const QByteArray errors = child.readAllStandardError();
    const qsizetype at = errors.lastIndexOf("OPENED ");
    QVERIFY2(at >= 0, errors.right(2000).constData());
    const QString outcome = QString::fromLocal8Bit(errors.mid(at).trimmed());
    qInfo("%lld ms: %s", static_cast<long long>(ms), qPrintable(outcome));
    // %2 stands twice, so one argument fills both the number of posts and that of distinct ids,
    // and repeated ids fail the comparison. A refused FIFO gives "OPENED readable=0 posts=0
    // unique=0 reason=hostile.xml is not a regular file" on import.
    const QString expected = QStringLiteral("OPENED readable=%1 posts=%2 unique=%2 reason=%3")
                                 .arg(int(readable))
                                 .arg(posts)
                                 .arg(reason.isEmpty() ? QString() : reason.arg(QFileInfo(path).fileName()));
    QCOMPARE(outcome, expected);
}

int main(int argc, char **argv)
{
    // Both child modes are handled before the application object below is made, since each creates
    // its own and a process may have only one.
    if (argc == 4 && std::strcmp(argv[1], kOpenFlag) == 0)
        return openChildMain(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0)
        return importChildMain(argc, argv);
    QCoreApplication app(argc, argv);
    HostileFilesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hostilefiles.moc"

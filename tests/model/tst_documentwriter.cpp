// The writer thread: the file follows every kind of list change, saves asked for while one is
// written collapse into one holding the latest state, and going away writes what was asked for.
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "model/DocumentWriter.h"
#include "model/PostListModel.h"
#include "records/BlogJson.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <limits>
#include <memory>

namespace {

const QString kPosts = QStringLiteral("posts.json");
const QString kSettings = QStringLiteral("rss_settings.json");

// Dates run one second apart from the start of 2024, so no two posts of a set share one. The
// prefix keeps titles of different sets apart: a post titled "ins0" cannot be mistaken for the
// "p0" already in the list.
QList<BlogPost> testPosts(int n, const QString &prefix = QStringLiteral("p"))
{
    QList<BlogPost> posts;
    for (int i = 0; i < n; ++i)
        posts.append(titledPost(prefix + QString::number(i), kStartOf2024 + i));
    return posts;
}

} // namespace

using ListEdit = std::function<void(PostListModel &)>;

class DocumentWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A fresh home for every test function and every data row, so no file written by one is found
    // by the next.
    void init() { m_home = std::make_unique<TemporaryHome>(); }
    void cleanup() { m_home.reset(); }

    void fileFollowsEveryListChange_data();
    void fileFollowsEveryListChange();
    void savesAskedForDuringAWriteCollapse();
    void goingAwayWritesWhatWasAskedFor();
    void failuresAreReportedOnTheWindowsThread();
    void unstorableDateLeavesTheFileAndSaysWhy();

private:
    // A file that does not decode reads as an empty list. The comparisons that use this expect
    // posts, so such a file fails them instead of passing unnoticed.
    [[nodiscard]] QList<BlogPost> stored() const
    {
        return decodePosts(readFile(m_home->documentsFile(kPosts))).value_or(QList<BlogPost> {});
    }

    std::unique_ptr<TemporaryHome> m_home;
};

void DocumentWriterTest::fileFollowsEveryListChange_data()
{
    QTest::addColumn<ListEdit>("edit");
    QTest::newRow("insert at the front")
        << ListEdit([](PostListModel &l) { l.insertAtFront(titledPost("new")); });
    QTest::newRow("insert in runs") << ListEdit([](PostListModel &l) {
        // The list holds nine posts here, the eight of the reset and "before". Rows 2 and 3 adjoin
        // while 0 and 9 stand alone, so one call covers a run of two and two single rows.
        l.insert({ 0, 2, 3, 9 }, testPosts(4, QStringLiteral("ins")));
    });
    QTest::newRow("replace") << ListEdit([](PostListModel &l) {
        BlogPost changed = l.posts().at(3);
        changed.title = QStringLiteral("changed");
        l.replace(3, changed);
    });
    QTest::newRow("remove in runs") << ListEdit([](PostListModel &l) { l.remove({ 0, 1, 4, 7 }); });
    QTest::newRow("reset") << ListEdit([](PostListModel &l) { l.reset(testPosts(3, QStringLiteral("r"))); });
    // Several changes with one save after them, so their order matters. The count goes from 9 to
    // 8, 9, then 5 by the reset, 6 by the insert, and back to 5 when row 5, then the last, is
    // removed.
    QTest::newRow("everything in a row") << ListEdit([](PostListModel &l) {
        l.remove({ 2 });
        l.insertAtFront(titledPost("a"));
        l.reset(testPosts(5, QStringLiteral("r")));
        l.insert({ 1 }, { titledPost("b") });
        BlogPost changed = l.posts().at(0);
        changed.description = QStringLiteral("d");
        l.replace(0, changed);
        l.remove({ 5 });
    });
}

// Only the change crosses to the writer, never the list: the writer's own copy must end equal.
void DocumentWriterTest::fileFollowsEveryListChange()
{
    QFETCH(ListEdit, edit);
    PostListModel list;
    list.reset(testPosts(8));
    DocumentWriter writer(list, kPosts, kSettings);
    // Made after the writer was built and before its first save: the file must hold both the eight
    // posts the writer started from and this change.
    list.insertAtFront(titledPost("before"));
    writer.savePosts();
    QVERIFY(writer.waitUntilIdle(30000));
    QCOMPARE(stored(), list.posts());

    edit(list);
    writer.savePosts();
    QVERIFY(writer.waitUntilIdle(30000));
    QCOMPARE(stored(), list.posts());
    QVERIFY(!writer.busy());
}

void DocumentWriterTest::savesAskedForDuringAWriteCollapse()
{
    PostListModel list;
    // The size makes one write slow enough for the loop below to ask for many saves while it runs.
    list.reset(testPosts(20000));
    DocumentWriter writer(list, kPosts, kSettings);
    QSignalSpy saved(&writer, &DocumentWriter::saved);
    constexpr int kSaves = 200;
    for (int i = 0; i < kSaves; ++i) {
        list.insertAtFront(titledPost(QString::number(i)));
        writer.savePosts();
    }
    // Each file has its own busy state: posts are still being written while no settings save was
    // asked for.
    QVERIFY(writer.busy(DocumentWriter::File::Posts));
    QVERIFY(!writer.busy(DocumentWriter::File::Settings));
    QVERIFY(writer.waitUntilIdle(60000));
    // Each write of 20,000 posts takes far longer than asking for the next save.
    QVERIFY2(saved.count() < kSaves / 2, qPrintable(QString::number(saved.count())));
    // Without this a count of zero would satisfy the upper limit above.
    QVERIFY(saved.count() >= 1);
    QCOMPARE(stored(), list.posts());
}

void DocumentWriterTest::goingAwayWritesWhatWasAskedFor()
{
    PostListModel list;
    const RSSSettings settings { QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("D") };
    {
        // The list is declared outside this block because it must outlive the writer and is
        // compared with the file afterwards.
        DocumentWriter writer(list, kPosts, kSettings);
        list.reset(testPosts(5000));
        writer.savePosts();
        // Follows the first save, so the file must end with 4,999 posts and not the 5,000 first
        // asked for. Nothing in the block waits; leaving it has to finish both files.
        list.remove({ 0 });
        writer.savePosts();
        writer.saveSettings(settings);
    }
    QCOMPARE(stored(), list.posts());
    QCOMPARE(
        decodeSettings(readFile(m_home->documentsFile(kSettings))), std::optional<RSSSettings>(settings));
}

void DocumentWriterTest::failuresAreReportedOnTheWindowsThread()
{
    // With a plain file at the folder's path no document can be created inside it, which makes the
    // save fail on any platform.
    writeFile(m_home->documents(), "a file where the folder should be");
    PostListModel list;
    DocumentWriter writer(list, kPosts, kSettings);
    QSignalSpy saved(&writer, &DocumentWriter::saved);
    QThread *reportedOn = nullptr;
    connect(&writer, &DocumentWriter::saved, this, [&] { reportedOn = QThread::currentThread(); });
    writer.saveSettings({});
    // Delivered by the event loop, without anyone waiting.
    QTRY_COMPARE_WITH_TIMEOUT(saved.count(), 1, 10000);
    QCOMPARE(reportedOn, thread());
    QCOMPARE(saved.first().at(0).value<DocumentWriter::File>(), DocumentWriter::File::Settings);
    QVERIFY(!saved.first().at(1).value<StoredDocument::WriteReport>().outcome.ok());
}

// Found before any byte is written: the file keeps the last posts stored, and the report says
// what is wrong rather than blaming the disk.
void DocumentWriterTest::unstorableDateLeavesTheFileAndSaysWhy()
{
    PostListModel list;
    list.reset(testPosts(20000));
    DocumentWriter writer(list, kPosts, kSettings);
    writer.savePosts();
    QVERIFY(writer.waitUntilIdle(30000));
    // Kept as bytes, since the comparison at the end is of the file itself and not of decoded
    // posts.
    const QByteArray before = readFile(m_home->documentsFile(kPosts));

    // Created once the first save is done, so the one report counted belongs to the save that
    // fails.
    QSignalSpy saved(&writer, &DocumentWriter::saved);
    // JSON has no way to write NaN, so this one post makes the whole list unstorable, with 20,000
    // good posts behind it.
    list.insertAtFront(titledPost(QStringLiteral("never"), std::numeric_limits<double>::quiet_NaN()));
    writer.savePosts();
    QVERIFY(writer.waitUntilIdle(30000));
    QTRY_COMPARE(saved.count(), 1);
    QCOMPARE(saved.first().at(1).value<StoredDocument::WriteReport>().outcome,
        Outcome::failure(QStringLiteral("a post's date cannot be stored")));
    QCOMPARE(readFile(m_home->documentsFile(kPosts)), before);
    // Hidden files are listed too, so a temporary file left beside posts.json would fail this.
    QCOMPARE(QDir(m_home->documents()).entryList(QDir::Files | QDir::Hidden), QStringList({ kPosts }));
}

QTEST_GUILESS_MAIN(DocumentWriterTest)
#include "tst_documentwriter.moc"

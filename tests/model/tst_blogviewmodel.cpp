/*
 * Runs BlogViewModel against real files in a temporary home and checks what it loads, what it
 * signals and what it leaves on disk. Results are looked at in memory, in the files or through a
 * second model. Saves may still be pending when a call returns, so tests use waitForSaves before
 * they read a saved file or an error state. That call returns true once the saves are over, even
 * if they failed; a failure shows in storageError. The later tests cover undecodable, unreadable
 * and unwritable files, where existing data must survive.
 */
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "model/BlogViewModel.h"
#include "records/BlogJson.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

namespace {

// Reads the posts back from disk, past the model. Content that doesn't decode gives an empty list,
// so the callers compare with lists they know to hold posts. Call it after waitForSaves, or it may
// see the state before the save.
QList<BlogPost> storedPosts(const TemporaryHome &home)
{
    return decodePosts(readFile(home.documentsFile(BlogViewModel::kPostsFileName)))
        .value_or(QList<BlogPost> {});
}

} // namespace

class BlogViewModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before each test function and each data row, so no row sees the files of
    // another. The model is built without a path, so the home has to exist first.
    void init() { m_home = std::make_unique<TemporaryHome>(); }
    void cleanup() { m_home.reset(); }

    void startsWithDefaultsWithoutFiles();
    void loadsWhatEachFileHolds_data();
    void loadsWhatEachFileHolds();
    void willChangeIsEmittedOncePerWrite_data();
    void willChangeIsEmittedOncePerWrite();

    void addPutsNewPostsFirst();
    void updateReplacesFirstMatchInPlace();
    void updateWithUnknownIdChangesNothing();
    void deleteRemovesPositionsAsASet();
    void deleteWithNothingToRemoveStillSaves();
    void listModelSignalsAreTheSmallestChange();

    void savesExactFileForms();
    void postsSurviveARestart();
    void createsMissingDocumentsFolder();

    void undecodableFileIsSetAsideNotLost_data();
    void undecodableFileIsSetAsideNotLost();
    void unreadableFileIsNeverOverwritten();
    void failedSaveIsReportedAndClearedBySuccess();
    void failedWriteKeepsThePreviousFile();

private:
    std::unique_ptr<TemporaryHome> m_home;
};

void BlogViewModelTest::startsWithDefaultsWithoutFiles()
{
    BlogViewModel model;
    QVERIFY(model.posts().isEmpty());
    QCOMPARE(model.blogTitle(), QStringLiteral("My Tolvo"));
    QCOMPARE(model.blogLink(), QStringLiteral("https://example.com"));
    QCOMPARE(model.blogDescription().size(), 264);
    QVERIFY(model.blogDescription().startsWith(QStringLiteral("Lorem ipsum dolor sit amet")));
    QVERIFY(model.blogDescription().endsWith(QStringLiteral("tempus leo eu aenean.")));
    QVERIFY(model.storageError().isEmpty());
    QVERIFY(model.setAsideFiles().isEmpty());
    // Loading alone writes nothing.
    QVERIFY(!QFileInfo::exists(m_home->documents()));
}

// The two files load independently: one that is absent leaves its own part at the defaults and
// doesn't disturb the other.
void BlogViewModelTest::loadsWhatEachFileHolds_data()
{
    QTest::addColumn<bool>("withPosts");
    QTest::addColumn<bool>("withSettings");
    QTest::newRow("posts only") << true << false;
    QTest::newRow("settings only") << false << true;
    QTest::newRow("both") << true << true;
}

void BlogViewModelTest::loadsWhatEachFileHolds()
{
    QFETCH(bool, withPosts);
    QFETCH(bool, withSettings);
    const QList<BlogPost> posts { titledPost("b"), titledPost("a") };
    if (withPosts)
        writeFile(m_home->documentsFile("posts.json"), encodePosts(posts).value());
    if (withSettings)
        writeFile(m_home->documentsFile("rss_settings.json"),
            "{\"title\":\"T\",\"link\":\"L\",\"description\":\"D\"}");

    BlogViewModel model;
    // Compares the result of == with the flag, so the test also fails if these posts appear
    // without a file.
    QCOMPARE(model.posts() == posts, withPosts);
    QCOMPARE(model.posts().isEmpty(), !withPosts);
    QCOMPARE(model.blogTitle(), withSettings ? QStringLiteral("T") : BlogViewModel::kDefaultTitle);
    QCOMPARE(model.blogLink(), withSettings ? QStringLiteral("L") : BlogViewModel::kDefaultLink);
    QCOMPARE(
        model.blogDescription(), withSettings ? QStringLiteral("D") : BlogViewModel::kDefaultDescription);
}

// The counts follow writes, not differences: setting a title to its own value or deleting nothing
// still emits, while an update that finds no post doesn't.
void BlogViewModelTest::willChangeIsEmittedOncePerWrite_data()
{
    using Operation = std::function<void(BlogViewModel &)>;
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<int>("emissions");
    QTest::newRow("title set to its own value")
        << Operation([](BlogViewModel &m) { m.setBlogTitle(m.blogTitle()); }) << 1;
    QTest::newRow("link") << Operation([](BlogViewModel &m) { m.setBlogLink("x"); }) << 1;
    QTest::newRow("description") << Operation([](BlogViewModel &m) { m.setBlogDescription("x"); }) << 1;
    QTest::newRow("add") << Operation([](BlogViewModel &m) { m.addPost(titledPost("n")); }) << 1;
    QTest::newRow("update") << Operation([](BlogViewModel &m) {
        BlogPost p = m.posts().at(1);
        p.title = "changed";
        m.updatePost(p);
    }) << 1;
    QTest::newRow("update unknown id")
        << Operation([](BlogViewModel &m) { m.updatePost(titledPost("z")); }) << 0;
    QTest::newRow("delete two") << Operation([](BlogViewModel &m) { m.deletePost({ 0, 2 }); }) << 1;
    QTest::newRow("delete none") << Operation([](BlogViewModel &m) { m.deletePost({}); }) << 1;
    QTest::newRow("replace all") << Operation([](BlogViewModel &m) { m.setPosts({}); }) << 1;
    QTest::newRow("save settings") << Operation([](BlogViewModel &m) { m.saveSettings(); }) << 0;
    // One emission for each of title, link and description, though the file gives the values they
    // already hold.
    QTest::newRow("load settings") << Operation([](BlogViewModel &m) { m.loadSettings(); }) << 3;
}

void BlogViewModelTest::willChangeIsEmittedOncePerWrite()
{
    QFETCH(std::function<void(BlogViewModel &)>, operation);
    QFETCH(int, emissions);
    writeFile(m_home->documentsFile("posts.json"),
        encodePosts({ titledPost("c"), titledPost("b"), titledPost("a") }).value());
    writeFile(
        m_home->documentsFile("rss_settings.json"), "{\"title\":\"T\",\"link\":\"L\",\"description\":\"D\"}");
    BlogViewModel model;
    // Attached after construction, so anything the model emits while loading isn't counted.
    QSignalSpy spy(&model, &BlogViewModel::objectWillChange);
    operation(model);
    QCOMPARE(spy.count(), emissions);
}

void BlogViewModelTest::addPutsNewPostsFirst()
{
    BlogViewModel model;
    for (const char *title : { "A", "B", "C" })
        model.addPost(titledPost(title));
    QCOMPARE(titlesOf(model.posts()), QStringList({ "C", "B", "A" }));
    QVERIFY(model.waitForSaves());
    QVERIFY(storedPosts(*m_home) == model.posts());

    // Duplicated ids are not looked for.
    model.addPost(model.posts().at(1));
    QCOMPARE(titlesOf(model.posts()), QStringList({ "B", "C", "B", "A" }));
}

// Adding at the front gives y, twin, x, twin. The update finds the twin at position 1 and replaces
// it there; the one at position 3 has the same id and keeps its old title.
void BlogViewModelTest::updateReplacesFirstMatchInPlace()
{
    BlogViewModel model;
    const BlogPost twin = titledPost("twin");
    model.addPost(twin);
    model.addPost(titledPost("x"));
    model.addPost(twin);
    model.addPost(titledPost("y"));

    BlogPost changed = twin;
    changed.title = QStringLiteral("changed");
    changed.date += 60;
    model.updatePost(changed);
    QCOMPARE(titlesOf(model.posts()), QStringList({ "y", "changed", "x", "twin" }));
    QVERIFY(model.posts().at(1) == changed);
    QVERIFY(model.waitForSaves());
    QVERIFY(storedPosts(*m_home) == model.posts());
}

void BlogViewModelTest::updateWithUnknownIdChangesNothing()
{
    BlogViewModel model;
    model.addPost(titledPost("a"));
    QVERIFY(model.waitForSaves());
    const QString path = m_home->documentsFile("posts.json");
    const QByteArray before = readFile(path);
    {
        // An old modification time makes a rewrite visible even if it writes the same bytes.
        // setFileTime needs an open file, ReadWrite opens it without truncating, and the block
        // closes it before the model goes on.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::fromSecsSinceEpoch(1000), QFileDevice::FileModificationTime));
    }

    model.updatePost(titledPost("stranger"));
    QVERIFY(model.waitForSaves());
    QCOMPARE(titlesOf(model.posts()), QStringList({ "a" }));
    QCOMPARE(readFile(path), before);
    QCOMPARE(QFileInfo(path).lastModified(), QDateTime::fromSecsSinceEpoch(1000));
}

void BlogViewModelTest::deleteRemovesPositionsAsASet()
{
    BlogViewModel model;
    for (const char *title : { "e", "d", "c", "b", "a" })
        model.addPost(titledPost(title));
    // Positions refer to the list before the call: a, b, c, d, e. Of these, 0, 1 and 3 exist, the
    // repeated 3 changes nothing, and -1, 5 and 99 are out of range, which leaves c and e.
    // Removing one at a time without allowing for the shift would hit other posts.
    model.deletePost({ 3, 0, 3, -1, 5, 99, 1 });
    QCOMPARE(titlesOf(model.posts()), QStringList({ "c", "e" }));
    QVERIFY(model.waitForSaves());
    QCOMPARE(storedPosts(*m_home).size(), 2);
    QVERIFY(storedPosts(*m_home) == model.posts());
}

// The save doesn't depend on a change: an empty selection on an empty list still writes the file.
// failedSaveIsReportedAndClearedBySuccess uses this to save the posts again.
void BlogViewModelTest::deleteWithNothingToRemoveStillSaves()
{
    BlogViewModel model;
    model.deletePost({});
    QVERIFY(model.waitForSaves());
    QCOMPARE(readFile(m_home->documentsFile("posts.json")), QByteArray("[]"));
}

void BlogViewModelTest::listModelSignalsAreTheSmallestChange()
{
    BlogViewModel model;
    PostListModel *list = model.postList();
    // Checks the list model for consistency as its signals arrive, such as a row count that
    // doesn't fit the announced rows, and reports problems as failures of this test.
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(list, &QAbstractItemModel::modelReset);

    for (const char *title : { "d", "c", "b", "a" })
        model.addPost(titledPost(title));
    QCOMPARE(inserted.count(), 4);
    // Arguments 1 and 2 of rowsInserted are the first and last row; both are 0 because posts go in
    // at the front.
    QCOMPARE(inserted.last().at(1).toInt(), 0);
    QCOMPARE(inserted.last().at(2).toInt(), 0);

    BlogPost edited = model.posts().at(2);
    edited.title = QStringLiteral("C");
    model.updatePost(edited);
    QCOMPARE(changed.count(), 1);
    // The top-left and bottom-right index both name row 2, so no neighbouring row is announced as
    // changed.
    QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
    QCOMPARE(changed.first().at(1).toModelIndex().row(), 2);
    QCOMPARE(list->data(list->index(2), PostListModel::TitleRole).toString(), QStringLiteral("C"));
    QCOMPARE(list->data(list->index(2), PostListModel::IdRole).toString(), edited.idText());

    // Two runs of rows: [0] and [2, 3].
    model.deletePost({ 3, 0, 2 });
    // The list a, b, C, d loses rows 0, 2 and 3. Adjacent rows share a signal, so three posts take
    // two.
    QCOMPARE(removed.count(), 2);
    QCOMPARE(titlesOf(model.posts()), QStringList({ "b" }));
    QCOMPARE(list->rowCount(), 1);

    model.setPosts({ titledPost("x"), titledPost("y") });
    QCOMPARE(reset.count(), 1);
    QCOMPARE(list->count(), 2);
    // Replacing the list is a reset and nothing else; the insert count stays at the 4 from adding.
    QCOMPARE(inserted.count(), 4);
}

void BlogViewModelTest::savesExactFileForms()
{
    BlogViewModel model;
    model.savePosts();
    QVERIFY(model.waitForSaves());
    QCOMPARE(readFile(m_home->documentsFile("posts.json")), QByteArray("[]"));

    model.setBlogTitle(QStringLiteral("Notes"));
    model.setBlogLink(QStringLiteral("https://notes.example/"));
    model.setBlogDescription(QStringLiteral("Ideas"));
    model.saveSettings();
    QVERIFY(model.waitForSaves());
    QCOMPARE(readFile(m_home->documentsFile("rss_settings.json")),
        QByteArray(
            "{\"title\":\"Notes\",\"link\":\"https:\\/\\/notes.example\\/\",\"description\":\"Ideas\"}"));
}

void BlogViewModelTest::postsSurviveARestart()
{
    QList<BlogPost> expected;
    {
        BlogViewModel model;
        model.addPost(titledPost("first", 1.25));
        model.addPost(titledPost("second", -2.5));
        model.setBlogTitle(QStringLiteral("Kept"));
        model.saveSettings();
        expected = model.posts();
    }
    // The model above was destroyed without waitForSaves, so its pending saves have to be finished
    // by the time it is gone, or this one would read old or absent files.
    BlogViewModel again;
    QVERIFY(again.posts() == expected);
    QCOMPARE(again.blogTitle(), QStringLiteral("Kept"));
}

// Constructing a model leaves the folder absent; the first save has to create it.
void BlogViewModelTest::createsMissingDocumentsFolder()
{
    QVERIFY(!QFileInfo::exists(m_home->documents()));
    BlogViewModel model;
    model.addPost(titledPost("a"));
    QVERIFY(model.waitForSaves());
    QVERIFY(model.storageError().isEmpty());
    QCOMPARE(storedPosts(*m_home).size(), 1);
}

void BlogViewModelTest::undecodableFileIsSetAsideNotLost_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("posts: garbage") << "posts.json" << QByteArray("not json at all");
    QTest::newRow("posts: one bad element") << "posts.json" << QByteArray("[{\"id\":\"x\"}]");
    QTest::newRow("posts: top-level object") << "posts.json" << QByteArray("{}");
    QTest::newRow("posts: not utf-8") << "posts.json" << QByteArray("[\"\xff\"]");
    QTest::newRow("settings: no link")
        << "rss_settings.json" << QByteArray("{\"title\":\"a\",\"description\":\"c\"}");
    QTest::newRow("settings: truncated") << "rss_settings.json" << QByteArray("{\"title\":\"a\",\"li");
}

void BlogViewModelTest::undecodableFileIsSetAsideNotLost()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, bytes);
    const QString path = m_home->documentsFile(fileName);
    writeFile(path, bytes);
    // An earlier set-aside file of the same second must not be clobbered.
    BlogViewModel model;
    QVERIFY(model.posts().isEmpty());
    QCOMPARE(model.blogTitle(), BlogViewModel::kDefaultTitle);
    QCOMPARE(model.setAsideFiles().size(), 1);
    const QString aside = model.setAsideFiles().first();
    QVERIFY2(QFileInfo(aside).fileName().startsWith(fileName + ".unreadable-"), qPrintable(aside));
    QCOMPARE(readFile(aside), bytes);

    // Saves both files again under their usual names, which must not touch the one set aside.
    model.addPost(titledPost("new"));
    model.saveSettings();
    QVERIFY(model.waitForSaves());
    QCOMPARE(readFile(aside), bytes);

    // Puts the same bytes back for a second model. The other file was saved properly above, so
    // again just one is set aside, and it needs a name of its own or the first would be lost.
    writeFile(path, bytes);
    BlogViewModel second;
    QCOMPARE(second.setAsideFiles().size(), 1);
    QVERIFY(second.setAsideFiles().first() != aside);
    QCOMPARE(readFile(aside), bytes);
    QCOMPARE(readFile(second.setAsideFiles().first()), bytes);
}

void BlogViewModelTest::unreadableFileIsNeverOverwritten()
{
    const QString path = m_home->documentsFile("posts.json");
    const QByteArray bytes = encodePosts({ titledPost("precious") }).value();
    writeFile(path, bytes);
    // Writable but not readable: a save could replace it, but nothing could be loaded from it.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner | QFileDevice::WriteOther));

    // Root reads any file, so the model runs as an unprivileged user in a child process there.
    // The folder stays writable for that user: only the model's own care keeps the file.
    const bool asRoot = geteuid() == 0;
    if (asRoot) {
        // The other user has to pass through these folders to reach the file, which the execute
        // bits on a folder allow.
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(m_home->path(), everyone));
        QVERIFY(QFile::setPermissions(m_home->documents(), everyone));
    }
    // The checks come back as one bool, because in the root case they run in the child and reach
    // the parent as its exit status. The model is built in here, after the fork, which copies just
    // the calling thread.
    const auto scenario = [] {
        BlogViewModel model;
        // Read-only: the new post is refused rather than kept where it could not be saved.
        model.addPost(titledPost("new"));
        return model.waitForSaves() && model.readOnly() && model.posts().isEmpty()
            && model.loadErrorFile() == QStringLiteral("posts.json") && !model.loadError().isEmpty();
    };
    if (asRoot) {
        const pid_t child = fork();
        if (child == 0) {
            // The group goes first: once the user id is dropped, the process no longer has the
            // right to change its group.
            const bool dropped = setgid(65534) == 0 && setuid(65534) == 0;
            // _exit ends the child at once, without running exit handlers or flushing buffers
            // inherited from the parent, and without returning into the test runner. A failed drop
            // counts as a failure, since root could read the file.
            _exit(dropped && scenario() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        // The exit status has a meaning only after a normal exit, not after a signal.
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    } else {
        QVERIFY(scenario());
    }
    // Reading is allowed again so that the test itself can compare the bytes.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(readFile(path), bytes);
}

void BlogViewModelTest::failedSaveIsReportedAndClearedBySuccess()
{
    // A file where the Documents folder should be: the folder cannot be made.
    writeFile(m_home->documents(), "in the way");
    BlogViewModel model;
    QSignalSpy errorChanged(&model, &BlogViewModel::storageErrorChanged);
    model.addPost(titledPost("a"));
    QVERIFY(model.waitForSaves());
    // A failed save doesn't take the post back; it stays in the model, and the last check finds it
    // on disk.
    QCOMPARE(titlesOf(model.posts()), QStringList({ "a" }));
    QCOMPARE(model.storageErrorFile(), QStringLiteral("posts.json"));
    QVERIFY(!model.storageError().isEmpty());
    model.saveSettings();
    QVERIFY(model.waitForSaves());
    // The latest failure is the one reported, while that of the posts is kept and comes back once
    // the settings are saved.
    QCOMPARE(model.storageErrorFile(), QStringLiteral("rss_settings.json"));
    QCOMPARE(errorChanged.count(), 2);

    QVERIFY(QFile::remove(m_home->documents()));
    model.saveSettings();
    QVERIFY(model.waitForSaves());
    // The posts file still has not been saved, so its failure stands.
    QCOMPARE(model.storageErrorFile(), QStringLiteral("posts.json"));
    // Deleting nothing still saves the posts, which clears the remaining failure.
    model.deletePost({});
    QVERIFY(model.waitForSaves());
    QVERIFY(model.storageError().isEmpty());
    QVERIFY(model.storageErrorFile().isEmpty());
    QCOMPARE(storedPosts(*m_home).size(), 1);
}

void BlogViewModelTest::failedWriteKeepsThePreviousFile()
{
    BlogViewModel model;
    model.addPost(titledPost("kept"));
    QVERIFY(model.waitForSaves());
    const QString path = m_home->documentsFile("posts.json");
    const QByteArray before = readFile(path);

    QList<BlogPost> many;
    for (int i = 0; i < 200; ++i)
        many.append(titledPost(QString::number(i)));
    {
        // The old file's size plus 100 bytes is far too little for 200 posts, so the save can't
        // complete.
        FileSizeLimit limit(before.size() + 100);
        model.setPosts(many);
        model.savePosts();
        // Waiting inside the block matters: the save has to run while the limit holds.
        QVERIFY(model.waitForSaves());
    }
    QCOMPARE(readFile(path), before);
    QCOMPARE(model.storageErrorFile(), QStringLiteral("posts.json"));
    QCOMPARE(model.posts().size(), 200);
    // Hidden files are listed too, so a temporary file left behind by the failed save would show.
    const QStringList leftovers = QDir(m_home->documents()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(leftovers, QStringList({ "posts.json" }));

    // The limit ended with the block, and the model still holds all 200 posts, so saving again is
    // enough to recover.
    model.savePosts();
    QVERIFY(model.waitForSaves());
    QVERIFY(model.storageError().isEmpty());
    QCOMPARE(storedPosts(*m_home).size(), 200);
}

// Runs the tests under QCoreApplication, so the list model is exercised without a display.
QTEST_GUILESS_MAIN(BlogViewModelTest)
#include "tst_blogviewmodel.moc"

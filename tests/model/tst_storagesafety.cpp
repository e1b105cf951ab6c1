// What others do to the blog's files while Tolvo runs, and files Tolvo cannot take as they are:
// another program's version is loaded or kept aside, never silently replaced; a file that cannot
// be read makes the window read-only until it can; repeated ids are made unique.
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "model/BlogViewModel.h"
#include "platform/FileIdentity.h"
#include "platform/SafeFileRead.h"
#include "records/BlogJson.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStorageInfo>
#include <QTest>

#include <sys/stat.h>

#include <functional>
#include <memory>

namespace {

/// Replaces the file as sync tools do: a new file renamed over it.
void replaceByRename(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".sync-tmp");
    writeFile(temporary, bytes);
    QVERIFY(QFile::remove(path) || !QFileInfo::exists(path));
    QVERIFY(QFile::rename(temporary, path));
}

QStringList changedAside(const QString &folder)
{
    return QDir(folder).entryList({ QStringLiteral("posts.json.changed-*") }, QDir::Files);
}

} // namespace

class StorageSafetyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_home = std::make_unique<TemporaryHome>(); }
    void cleanup() { m_home.reset(); }

    void outsideRewriteIsReloadedAndNotOverwritten_data();
    void outsideRewriteIsReloadedAndNotOverwritten();
    void outsideSettingsRewriteIsReloadedWhole();
    void documentsFolderMadeAfterStartIsWatched();
    void outsideSettingsRewriteCannotBeUndone();
    void rewriteOfTheSameContentKeepsTheHistory_data();
    void rewriteOfTheSameContentKeepsTheHistory();
    void outsideWriteBeforeASaveIsKeptAside();
    void outsideWriteThroughALinkIsKeptAside();
    void outsideWriteAfterAFailedSaveKeepsTheEdit();
    void repeatedIdsGetNewOnes();
    void unreadableFileMakesTheBlogReadOnly();
    void exportRefusesWhatIsNoFeedFile_data();
    void exportRefusesWhatIsNoFeedFile();
    void exportIntoAMissingFolderSaysSo();
    void closingWaitsForTheLastSave();
    void closingAfterAFailedSaveSavesAgainOrAsks_data();
    void closingAfterAFailedSaveSavesAgainOrAsks();
    void cancelledClosingKeepsTheWindow();
    void closingUnattendedSavesAgainAndEnds_data();
    void closingUnattendedSavesAgainAndEnds();
    void undecodableLinkedFileIsSetAsideBesideItsTarget();
    void interruptedWriteThroughALinkIsRemoved_data();
    void interruptedWriteThroughALinkIsRemoved();
    void touchOfAFileWithRepeatedIdsChangesNothing();
    void whatIsSavedOpensAgain();

private:
    [[nodiscard]] QString postsPath() const { return m_home->documentsFile(BlogViewModel::kPostsFileName); }

    std::unique_ptr<TemporaryHome> m_home;
};

void StorageSafetyTest::outsideRewriteIsReloadedAndNotOverwritten_data()
{
    QTest::addColumn<bool>("byRename");
    QTest::newRow("written in place") << false;
    QTest::newRow("replaced by a rename") << true;
}

void StorageSafetyTest::outsideRewriteIsReloadedAndNotOverwritten()
{
    QFETCH(bool, byRename);
    writeFile(postsPath(), *encodePosts(titledPosts({ "mine" })));
    BlogViewModel model;
    QSignalSpy reset(model.postList(), &QAbstractItemModel::modelReset);
    // One save of our own first: its own change event must not count as another program's.
    model.addPost(titledPost("added here"));
    QVERIFY(model.waitForSaves());
    QTest::qWait(600);
    QVERIFY(model.notice().isEmpty());
    QCOMPARE(reset.count(), 0);

    const QByteArray theirs = *encodePosts(titledPosts({ "synced 1", "synced 2" }));
    if (byRename)
        replaceByRename(postsPath(), theirs);
    else
        writeFile(postsPath(), theirs);

    QTRY_COMPARE_WITH_TIMEOUT(
        model.notice(), QStringLiteral("posts.json was changed by another program; reloaded"), 10000);
    QCOMPARE(titlesOf(model.posts()), QStringList({ "synced 1", "synced 2" }));
    // Shown as a new list, not as edits of the old one.
    QCOMPARE(reset.count(), 1);
    QTest::qWait(600);
    QCOMPARE(readFile(postsPath()), theirs);

    // The next change builds on their version; nothing was kept aside, as nothing was lost.
    model.addPost(titledPost("after"));
    QVERIFY(model.waitForSaves());
    QCOMPARE(titlesOf(decodePosts(readFile(postsPath())).value()),
        QStringList({ "after", "synced 1", "synced 2" }));
    QVERIFY(changedAside(m_home->documents()).isEmpty());

    // A second rewrite is seen too: the watch was set again after the first.
    const QByteArray again = *encodePosts(titledPosts({ "third" }));
    replaceByRename(postsPath(), again);
    QTRY_COMPARE_WITH_TIMEOUT(titlesOf(model.posts()), QStringList({ "third" }), 10000);
}

void StorageSafetyTest::outsideSettingsRewriteIsReloadedWhole()
{
    const QString path = m_home->documentsFile(BlogViewModel::kSettingsFileName);
    writeFile(
        path, encodeSettings({ "Mine", "https://mine.example", "About mine", "/srv/mine.xml", false, {} }));
    BlogViewModel model;
    const RSSSettings theirs { "Theirs", "https://theirs.example", "About theirs",
        "sftp://ann@theirs.example/feed.xml", true, "https://theirs.example/feed.xml" };
    replaceByRename(path, encodeSettings(theirs));

    QTRY_COMPARE_WITH_TIMEOUT(
        model.notice(), QStringLiteral("rss_settings.json was changed by another program; reloaded"), 10000);
    QCOMPARE(model.settings(), theirs);

    // A later edit of the title keeps the rest of their version.
    RSSSettings edited = model.settings();
    edited.title = QStringLiteral("Edited");
    model.changeSettings(edited);
    QVERIFY(model.waitForSaves());
    QCOMPARE(decodeSettings(readFile(path)), std::optional(edited));
}

// A first start finds no Documents folder; a sync tool then brings the blog from another computer.
void StorageSafetyTest::documentsFolderMadeAfterStartIsWatched()
{
    QVERIFY(QDir(m_home->documents()).removeRecursively());
    BlogViewModel model;
    QVERIFY(model.posts().isEmpty());
    QVERIFY(QDir().mkpath(m_home->documents()));
    writeFile(postsPath(), *encodePosts(titledPosts({ "synced" })));
    QTRY_COMPARE_WITH_TIMEOUT(titlesOf(model.posts()), QStringList { "synced" }, 10000);
    QCOMPARE(model.notice(), QStringLiteral("posts.json was changed by another program; reloaded"));

    // Watched as the folder now, its own files too.
    replaceByRename(postsPath(), *encodePosts(titledPosts({ "synced again" })));
    QTRY_COMPARE_WITH_TIMEOUT(titlesOf(model.posts()), QStringList { "synced again" }, 10000);
}

void StorageSafetyTest::outsideSettingsRewriteCannotBeUndone()
{
    const QString path = m_home->documentsFile(BlogViewModel::kSettingsFileName);
    BlogViewModel model;
    RSSSettings mine = model.settings();
    mine.title = QStringLiteral("Mine");
    model.changeSettings(mine);
    QVERIFY(model.waitForSaves());
    QVERIFY(model.canUndo());

    RSSSettings theirs = mine;
    theirs.title = QStringLiteral("Theirs");
    replaceByRename(path, encodeSettings(theirs));
    QTRY_COMPARE_WITH_TIMEOUT(model.settings(), theirs, 10000);

    // Undo would go back to before "Mine" and save over their version, kept nowhere.
    QVERIFY(!model.canUndo());
    model.undo();
    QVERIFY(model.waitForSaves());
    QCOMPARE(model.settings(), theirs);
    QCOMPARE(decodeSettings(readFile(path)), std::optional(theirs));
}

void StorageSafetyTest::rewriteOfTheSameContentKeepsTheHistory_data()
{
    QTest::addColumn<bool>("settings");
    QTest::addColumn<int>("how"); // 0 touched, 1 written again in place, 2 replaced by a rename
    for (const bool settings : { false, true }) {
        const char *file = settings ? "rss_settings.json" : "posts.json";
        QTest::addRow("%s touched", file) << settings << 0;
        QTest::addRow("%s written again", file) << settings << 1;
        QTest::addRow("%s renamed over", file) << settings << 2;
    }
}

// Sync tools touch and rewrite files they did not change: there is no other version to lose, so
// the history, the list and the window stay as they were.
void StorageSafetyTest::rewriteOfTheSameContentKeepsTheHistory()
{
    QFETCH(bool, settings);
    QFETCH(int, how);
    BlogViewModel model;
    model.addPost(titledPost("mine"));
    const QString titleBefore = model.settings().title;
    RSSSettings mine = model.settings();
    mine.title = QStringLiteral("Mine");
    model.changeSettings(mine);
    QVERIFY(model.waitForSaves());
    QTest::qWait(600);
    QSignalSpy reset(model.postList(), &QAbstractItemModel::modelReset);
    const QString path = settings ? m_home->documentsFile(BlogViewModel::kSettingsFileName) : postsPath();
    const QByteArray same = readFile(path);

    if (how == 0) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    } else if (how == 1) {
        writeFile(path, same);
    } else {
        replaceByRename(path, same);
    }
    // Well past the watch's settling time.
    QTest::qWait(1500);
    QVERIFY(model.notice().isEmpty());
    QCOMPARE(reset.count(), 0);
    QCOMPARE(model.undoText(), QStringLiteral("Blog Settings"));
    model.undo();
    QVERIFY(model.waitForSaves());
    QCOMPARE(model.settings().title, titleBefore);
    QCOMPARE(titlesOf(model.posts()), QStringList({ "mine" }));

    // A change of content afterwards is still seen, and then ends the history.
    if (settings) {
        RSSSettings theirs = model.settings();
        theirs.title = QStringLiteral("Theirs");
        replaceByRename(path, encodeSettings(theirs));
    } else {
        replaceByRename(path, *encodePosts(titledPosts({ "theirs" })));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!model.notice().isEmpty(), 10000);
    QVERIFY(!model.canUndo());
}

void StorageSafetyTest::outsideWriteAfterAFailedSaveKeepsTheEdit()
{
    writeFile(postsPath(), *encodePosts(titledPosts({ "mine" })));
    BlogViewModel model;
    {
        // A full disk: the save fails and says so; the edit is only in the window.
        const FileSizeLimit full(10);
        model.addPost(titledPost("unsaved"));
        QVERIFY(model.waitForSaves());
    }
    QCOMPARE(model.storageErrorFile(), BlogViewModel::kPostsFileName);

    // Space is freed, and a sync tool brings its version.
    const QByteArray theirs = *encodePosts(titledPosts({ "theirs" }));
    replaceByRename(postsPath(), theirs);
    QTest::qWait(1500);
    QCOMPARE(titlesOf(model.posts()), QStringList({ "unsaved", "mine" }));

    // The next save writes the edit and keeps their version aside.
    model.addPost(titledPost("next"));
    QVERIFY(model.waitForSaves());
    QVERIFY(model.storageError().isEmpty());
    QCOMPARE(
        titlesOf(decodePosts(readFile(postsPath())).value()), QStringList({ "next", "unsaved", "mine" }));
    const QStringList aside = changedAside(m_home->documents());
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readFile(QDir(m_home->documents()).filePath(aside.first())), theirs);
}

void StorageSafetyTest::outsideWriteBeforeASaveIsKeptAside()
{
    writeFile(postsPath(), *encodePosts(titledPosts({ "mine" })));
    BlogViewModel model;
    // Written after Tolvo read the file and before its next save, with no chance to reload first.
    const QByteArray theirs = *encodePosts(titledPosts({ "theirs" }));
    writeFile(postsPath(), theirs);
    model.addPost(titledPost("new"));
    QVERIFY(model.waitForSaves());

    QCOMPARE(titlesOf(decodePosts(readFile(postsPath())).value()), QStringList({ "new", "mine" }));
    const QStringList aside = changedAside(m_home->documents());
    QCOMPARE(aside.size(), 1);
    QVERIFY2(QRegularExpression(QStringLiteral("^posts\\.json\\.changed-\\d{8}-\\d{6}$"))
                 .match(aside.first())
                 .hasMatch(),
        qPrintable(aside.first()));
    const QString asidePath = QDir(m_home->documents()).filePath(aside.first());
    QCOMPARE(readFile(asidePath), theirs);
    QVERIFY(model.notice().contains(asidePath));
    QVERIFY(model.storageError().isEmpty());

    // Once more in the same second: the earlier one is not clobbered.
    writeFile(postsPath(), theirs + " ");
    model.addPost(titledPost("newer"));
    QVERIFY(model.waitForSaves());
    QCOMPARE(changedAside(m_home->documents()).size(), 2);
    QCOMPARE(readFile(asidePath), theirs);
}

// posts.json a link into a synced folder: the other program's version is kept beside the file the
// link names, and the link stays the link, naming Tolvo's version.
void StorageSafetyTest::outsideWriteThroughALinkIsKeptAside()
{
    const QString synced = QDir(m_home->path()).filePath(QStringLiteral("Sync"));
    QVERIFY(QDir().mkpath(synced) && QDir().mkpath(m_home->documents()));
    const QString target = QDir(synced).filePath(QStringLiteral("posts.json"));
    writeFile(target, *encodePosts(titledPosts({ "mine" })));
    QVERIFY(QFile::link(target, postsPath()));
    BlogViewModel model;
    QCOMPARE(titlesOf(model.posts()), QStringList({ "mine" }));
    const QByteArray theirs = *encodePosts(titledPosts({ "theirs" }));
    writeFile(target, theirs);
    model.addPost(titledPost("new"));
    QVERIFY(model.waitForSaves());

    QCOMPARE(QFileInfo(postsPath()).symLinkTarget(), target);
    QCOMPARE(titlesOf(decodePosts(readFile(target)).value()), QStringList({ "new", "mine" }));
    const QStringList aside = changedAside(synced);
    QCOMPARE(aside.size(), 1);
    const QString asidePath = QDir(synced).filePath(aside.first());
    QVERIFY(!QFileInfo(asidePath).isSymLink());
    QCOMPARE(readFile(asidePath), theirs);
    QVERIFY2(model.notice().contains(asidePath), qPrintable(model.notice()));
    QCOMPARE(titlesOf(BlogViewModel().posts()), QStringList({ "new", "mine" }));
}

void StorageSafetyTest::repeatedIdsGetNewOnes()
{
    QList<BlogPost> stored = titledPosts({ "first", "second", "third", "fourth" });
    stored[1].id = stored[0].id;
    stored[3].id = stored[0].id;
    writeFile(postsPath(), *encodePosts(stored));

    BlogViewModel model;
    QCOMPARE(titlesOf(model.posts()), QStringList({ "first", "second", "third", "fourth" }));
    QCOMPARE(model.posts().at(0).id, stored[0].id);
    QSet<QUuid> ids;
    for (const BlogPost &post : model.posts())
        ids.insert(post.id);
    QCOMPARE(ids.size(), 4);

    // Editing the second card changes the second post, not the first with its old id.
    BlogPost edited = model.posts().at(1);
    edited.title = QStringLiteral("second, edited");
    model.updatePost(edited);
    QCOMPARE(titlesOf(model.posts()), QStringList({ "first", "second, edited", "third", "fourth" }));
    model.deletePost({ 3 });
    QVERIFY(model.waitForSaves());
    const QList<BlogPost> saved = decodePosts(readFile(postsPath())).value();
    QCOMPARE(saved, model.posts());
    QCOMPARE(titlesOf(saved), QStringList({ "first", "second, edited", "third" }));
}

void StorageSafetyTest::unreadableFileMakesTheBlogReadOnly()
{
    // A folder where posts.json should be: there, but no file to read.
    QVERIFY(QDir().mkpath(postsPath()));
    BlogViewModel model;
    QSignalSpy loadErrorChanged(&model, &BlogViewModel::loadErrorChanged);
    QVERIFY(model.readOnly());
    QCOMPARE(model.loadErrorFile(), QStringLiteral("posts.json"));
    QCOMPARE(model.loadError(), QStringLiteral("posts.json is not a regular file"));

    model.addPost(titledPost("refused"));
    model.changeSettings({ QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("D") });
    model.deletePost({});
    const QString feed = QDir(m_home->path()).filePath(QStringLiteral("feed.xml"));
    QCOMPARE(model.importRSSFeed(QUrl::fromLocalFile(feed)).error, model.loadError());
    QVERIFY(model.waitForSaves());
    QVERIFY(model.posts().isEmpty());
    QCOMPARE(model.blogTitle(), BlogViewModel::kDefaultTitle);
    QVERIFY(!QFileInfo::exists(m_home->documentsFile(BlogViewModel::kSettingsFileName)));
    QVERIFY(QFileInfo(postsPath()).isDir());
    // Export still works, on what is shown.
    QCOMPARE(model.exportRSS(QUrl::fromLocalFile(feed)).error, QString());
    QVERIFY(QFileInfo(feed).isFile());

    // Still unreadable: trying again changes nothing.
    model.tryLoadingAgain();
    QVERIFY(model.readOnly());

    QVERIFY(QDir(postsPath()).removeRecursively());
    writeFile(postsPath(), *encodePosts(titledPosts({ "readable now" })));
    model.tryLoadingAgain();
    QVERIFY(!model.readOnly());
    QVERIFY(model.loadError().isEmpty());
    QVERIFY(loadErrorChanged.count() >= 1);
    QCOMPARE(titlesOf(model.posts()), QStringList({ "readable now" }));
    model.addPost(titledPost("saved"));
    QVERIFY(model.waitForSaves());
    QCOMPARE(titlesOf(decodePosts(readFile(postsPath())).value()), QStringList({ "saved", "readable now" }));
}

using Target = std::function<QString(const TemporaryHome &home)>; // makes the target, returns its path

void StorageSafetyTest::exportRefusesWhatIsNoFeedFile_data()
{
    QTest::addColumn<Target>("make");
    QTest::addColumn<QString>("reason"); // %1: the target
    QTest::newRow("Tolvo's posts.json")
        << Target([](const TemporaryHome &home) { return home.documentsFile(BlogViewModel::kPostsFileName); })
        << "%1 is Tolvo's own posts.json; export to another file";
    QTest::newRow("Tolvo's rss_settings.json by another name") << Target([](const TemporaryHome &home) {
        const QString link = QDir(home.path()).filePath(QStringLiteral("settings-link.xml"));
        QFile::link(home.documentsFile(BlogViewModel::kSettingsFileName), link);
        return link;
    }) << "%1 is Tolvo's own rss_settings.json; export to another file";
    QTest::newRow("posts.json through ..") << Target([](const TemporaryHome &home) {
        return home.documents() + QStringLiteral("/../Documents/posts.json");
    }) << "%1 is Tolvo's own posts.json; export to another file";
    QTest::newRow("folder") << Target([](const TemporaryHome &home) {
        const QString folder = QDir(home.path()).filePath(QStringLiteral("feed.xml"));
        QDir().mkpath(folder);
        return folder;
    }) << "%1 is a folder";
    QTest::newRow("FIFO") << Target([](const TemporaryHome &home) {
        const QString fifo = QDir(home.path()).filePath(QStringLiteral("feed.xml"));
        mkfifo(QFile::encodeName(fifo).constData(), 0600);
        return fifo;
    }) << "%1 is not a regular file";
    QTest::newRow("device, through a link") << Target([](const TemporaryHome &home) {
        const QString link = QDir(home.path()).filePath(QStringLiteral("feed.xml"));
        QFile::link(QStringLiteral("/dev/null"), link);
        return link;
    }) << "%1 is not a regular file";
}

void StorageSafetyTest::exportRefusesWhatIsNoFeedFile()
{
    QFETCH(Target, make);
    QFETCH(QString, reason);
    const QByteArray posts = *encodePosts(titledPosts({ "kept" }));
    writeFile(postsPath(), posts);
    const QByteArray settings = "{\"title\":\"T\",\"link\":\"L\",\"description\":\"D\"}";
    writeFile(m_home->documentsFile(BlogViewModel::kSettingsFileName), settings);
    BlogViewModel model;
    const QString target = make(*m_home);
    const FileIdentity before = identifyFile(target);
    QVERIFY(before.exists());

    QCOMPARE(model.exportRSS(QUrl::fromLocalFile(target)).error, reason.arg(target));
    QCOMPARE(identifyFile(target), before);
    QCOMPARE(readFile(postsPath()), posts);
    QCOMPARE(readFile(m_home->documentsFile(BlogViewModel::kSettingsFileName)), settings);
}

void StorageSafetyTest::exportIntoAMissingFolderSaysSo()
{
    BlogViewModel model;
    const QString folder = QDir(m_home->path()).filePath(QStringLiteral("gone"));
    // Not "No such file or directory": the file is the one being made.
    QCOMPARE(model.exportRSS(QUrl::fromLocalFile(folder + QStringLiteral("/feed.xml"))).error,
        QStringLiteral("There is no folder %1").arg(folder));
    QVERIFY(!QFileInfo::exists(folder));
}

void StorageSafetyTest::closingWaitsForTheLastSave()
{
    BlogViewModel model;
    QVERIFY(model.mayClose());
    QList<BlogPost> many;
    for (int i = 0; i < 100000; ++i)
        many.append(titledPost(QString::number(i)));
    model.setPosts(many);
    model.savePosts();
    QSignalSpy ready(&model, &BlogViewModel::readyToClose);
    // Asked for, not yet written: the window stays open until it is.
    QVERIFY(!model.mayClose());
    QVERIFY(!model.mayClose());
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, BlogViewModel::kCloseWaitMs + 5000);
    QVERIFY(model.mayClose());
    QCOMPARE(decodePosts(readFile(postsPath())).value_or(QList<BlogPost> {}).size(), 100000);
    QTest::qWait(BlogViewModel::kSayWhySavingMs + 100);
    QCOMPARE(ready.count(), 1);
}

void StorageSafetyTest::closingAfterAFailedSaveSavesAgainOrAsks_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("stillFull");
    for (const QString &file : { BlogViewModel::kPostsFileName, BlogViewModel::kSettingsFileName }) {
        QTest::addRow("%s, disk still full", qPrintable(file)) << file << true;
        QTest::addRow("%s, room again", qPrintable(file)) << file << false;
    }
}

void StorageSafetyTest::closingAfterAFailedSaveSavesAgainOrAsks()
{
    QFETCH(QString, file);
    QFETCH(bool, stillFull);
    const bool posts = file == BlogViewModel::kPostsFileName;
    BlogViewModel model;
    QSignalSpy ready(&model, &BlogViewModel::readyToClose);
    QSignalSpy asked(&model, &BlogViewModel::closeUnsavedAsked);
    auto full = std::make_unique<FileSizeLimit>(10);
    if (posts) {
        model.addPost(titledPost("unsaved"));
    } else {
        RSSSettings settings = model.settings();
        settings.title = QStringLiteral("Unsaved title");
        model.changeSettings(settings);
    }
    QVERIFY(model.waitForSaves());
    QCOMPARE(model.storageErrorFile(), file);
    if (!stillFull)
        full.reset();

    // Saved again first: the window stays open for it.
    QVERIFY(!model.mayClose());
    QVERIFY(model.waitForSaves());
    const QByteArray written = readFile(m_home->documentsFile(file));
    const QByteArray change = posts ? "unsaved" : "Unsaved title";
    if (!stillFull) {
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(asked.count(), 0);
        QVERIFY(written.contains(change));
        QVERIFY(model.mayClose());
        return;
    }
    QTRY_COMPARE(asked.count(), 1);
    QVERIFY(!written.contains(change));
    QVERIFY(!model.savingBeforeClose());
    QTest::qWait(BlogViewModel::kSayWhySavingMs + 100);
    QCOMPARE(ready.count(), 0);
    QVERIFY(!model.savingBeforeClose());

    // Kept open, the next closing tries and asks again; only the user's word closes over the loss.
    QVERIFY(!model.mayClose());
    QTRY_COMPARE(asked.count(), 2);
    QVERIFY(!model.mayClose());
    QTRY_COMPARE(asked.count(), 3);
    model.closeWithoutSaving();
    QVERIFY(model.mayClose());
    QCOMPARE(ready.count(), 0);
    full.reset();
}

// A later start asks for the window while it waits for its last save.
void StorageSafetyTest::cancelledClosingKeepsTheWindow()
{
    BlogViewModel model;
    QList<BlogPost> many;
    for (int i = 0; i < 100000; ++i)
        many.append(titledPost(QString::number(i)));
    model.setPosts(many);
    model.savePosts();
    QSignalSpy ready(&model, &BlogViewModel::readyToClose);
    QVERIFY(!model.mayClose());
    model.cancelClose();
    QVERIFY(model.waitForSaves());
    QTest::qWait(BlogViewModel::kSayWhySavingMs + 100);
    QCOMPARE(ready.count(), 0);
    QVERIFY(!model.savingBeforeClose());
    // Closed again later, it closes as ever.
    model.savePosts();
    QVERIFY(!model.mayClose());
    QTRY_COMPARE_WITH_TIMEOUT(ready.count(), 1, BlogViewModel::kCloseWaitMs + 5000);
}

void StorageSafetyTest::closingUnattendedSavesAgainAndEnds_data()
{
    QTest::addColumn<bool>("stillFull");
    QTest::newRow("disk still full") << true;
    QTest::newRow("room again") << false;
}

// A logout: no one answers a question, so the retry is the last chance.
void StorageSafetyTest::closingUnattendedSavesAgainAndEnds()
{
    QFETCH(bool, stillFull);
    BlogViewModel model;
    QSignalSpy ready(&model, &BlogViewModel::readyToClose);
    QSignalSpy asked(&model, &BlogViewModel::closeUnsavedAsked);
    auto full = std::make_unique<FileSizeLimit>(10);
    model.addPost(titledPost("unsaved"));
    QVERIFY(model.waitForSaves());
    QVERIFY(!model.storageError().isEmpty());
    if (!stillFull)
        full.reset();

    QVERIFY(!model.mayCloseUnattended());
    QTRY_COMPARE(ready.count(), 1);
    QCOMPARE(asked.count(), 0);
    QCOMPARE(readFile(postsPath()).contains("unsaved"), !stillFull);
    full.reset();
}

// posts.json a link into a synced folder, holding what does not decode: the bad file is set aside
// beside the file the link names, and the link keeps naming where the blog is saved.
void StorageSafetyTest::undecodableLinkedFileIsSetAsideBesideItsTarget()
{
    const QString synced = QDir(m_home->path()).filePath(QStringLiteral("Sync"));
    QVERIFY(QDir().mkpath(synced) && QDir().mkpath(m_home->documents()));
    const QString target = QDir(synced).filePath(QStringLiteral("posts.json"));
    const QByteArray broken = "[{\"id\":";
    writeFile(target, broken);
    QVERIFY(QFile::link(target, postsPath()));
    {
        BlogViewModel model;
        QCOMPARE(model.setAsideFiles().size(), 1);
        model.addPost(titledPost("new"));
        QVERIFY(model.waitForSaves());
        QVERIFY(model.storageError().isEmpty());
    }
    QVERIFY2(QFileInfo(postsPath()).isSymLink(), "posts.json is no longer the link to the synced folder");
    QCOMPARE(QFileInfo(postsPath()).symLinkTarget(), target);
    QCOMPARE(titlesOf(decodePosts(readFile(target)).value_or(QList<BlogPost> {})), QStringList({ "new" }));
    const QStringList aside
        = QDir(synced).entryList({ QStringLiteral("posts.json.unreadable-*") }, QDir::Files);
    QCOMPARE(aside.size(), 1);
    QCOMPARE(readFile(QDir(synced).filePath(aside.first())), broken);
}

// A save through a link killed part-way leaves its temporary file beside the link's target, named
// after it; what only looks like one stays.
void StorageSafetyTest::interruptedWriteThroughALinkIsRemoved_data()
{
    QTest::addColumn<QString>("targetName");
    QTest::newRow("same name") << QStringLiteral("posts.json");
    QTest::newRow("another name") << QStringLiteral("blog.json");
}

void StorageSafetyTest::interruptedWriteThroughALinkIsRemoved()
{
    QFETCH(QString, targetName);
    const QString synced = QDir(m_home->path()).filePath(QStringLiteral("Sync"));
    QVERIFY(QDir().mkpath(synced) && QDir().mkpath(m_home->documents()));
    const QString target = QDir(synced).filePath(targetName);
    writeFile(target, *encodePosts(titledPosts({ "mine" })));
    QVERIFY(QFile::link(target, postsPath()));
    const QString leftOver = target + QStringLiteral(".tolvo-save-abc123");
    writeFile(leftOver, "[{\"id\":");
    const QStringList kept = { target + QStringLiteral(".tolvo-save-abc12"),
        target + QStringLiteral(".tolvo-save-ABC123"), QDir(synced).filePath(QStringLiteral("notes.txt")) };
    for (const QString &file : kept)
        writeFile(file, "theirs");
    BlogViewModel model;
    QVERIFY2(!QFileInfo::exists(leftOver), "the killed save's file stays in the synced folder");
    for (const QString &file : kept)
        QVERIFY2(QFileInfo::exists(file), qPrintable(file));
    QCOMPARE(titlesOf(model.posts()), QStringList({ "mine" }));
}

// A file holding one id twice (as older files may), touched by a sync tool that did not change it.
void StorageSafetyTest::touchOfAFileWithRepeatedIdsChangesNothing()
{
    QList<BlogPost> stored = titledPosts({ "first", "second" });
    stored[1].id = stored[0].id;
    const QByteArray bytes = *encodePosts(stored);
    writeFile(postsPath(), bytes);
    BlogViewModel model;
    model.changeSettings({ QStringLiteral("T"), QStringLiteral("L"), QStringLiteral("D") });
    QVERIFY(model.waitForSaves());
    QTest::qWait(600);
    const QList<BlogPost> shown = model.posts();
    QSignalSpy reset(model.postList(), &QAbstractItemModel::modelReset);

    replaceByRename(postsPath(), bytes);
    QTest::qWait(1500);
    QCOMPARE(reset.count(), 0);
    QVERIFY2(model.notice().isEmpty(), qPrintable(model.notice()));
    QCOMPARE(model.posts(), shown); // the ids the editor and the cards know
    QVERIFY(model.canUndo());
}

// A blog grown past the largest file Tolvo reads is not saved: a file written anyway would open
// read-only next time. The save fails, saying why, and the last file saved opens as it was.
void StorageSafetyTest::whatIsSavedOpensAgain()
{
    // The save writes a GiB before it knows; a fuller disk would fail it for another reason.
    if (QStorageInfo(m_home->path()).bytesAvailable() < 3 * kFileSizeLimit)
        QSKIP("needs 3 GiB free for a blog past the read limit");
    const QByteArray before = *encodePosts(titledPosts({ "saved" }));
    writeFile(postsPath(), before);
    const QString body(qsizetype(1) << 20, QLatin1Char('x')); // one text shared by every post
    QList<BlogPost> many;
    for (int i = 0; i < 1100; ++i) {
        BlogPost post = titledPost(QStringLiteral("Post %1").arg(i));
        post.content = body;
        many.append(post);
    }
    {
        BlogViewModel model;
        model.setPosts(many);
        model.savePosts();
        QVERIFY(model.waitForSaves(120000));
        QVERIFY2(
            model.storageError().contains(QStringLiteral("too large")), qPrintable(model.storageError()));
        QCOMPARE(model.storageErrorFile(), BlogViewModel::kPostsFileName);
        QCOMPARE(model.posts().size(), many.size()); // still there to trim
    }
    QCOMPARE(readFile(postsPath()), before);
    QCOMPARE(
        QDir(m_home->documents()).entryList(QDir::Files), QStringList({ BlogViewModel::kPostsFileName }));
    BlogViewModel reopened;
    QVERIFY2(!reopened.readOnly(), qPrintable(reopened.loadError()));
    QCOMPARE(titlesOf(reopened.posts()), QStringList({ "saved" }));
}

QTEST_GUILESS_MAIN(StorageSafetyTest)
#include "tst_storagesafety.moc"

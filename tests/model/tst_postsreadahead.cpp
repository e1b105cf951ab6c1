// posts.json read at start-up on a thread of its own, while the window is built: the model takes
// what was read only while the file is still that version, and keeps the storage rules as if it
// had read the file itself.
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "model/BlogViewModel.h"
#include "model/PostsReadAhead.h"
#include "records/BlogJson.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>

namespace {

/// At start-up the engine takes far longer than the read.
void letTheReadEnd()
{
    QTest::qWait(200);
}

} // namespace

class PostsReadAheadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { m_home = std::make_unique<TemporaryHome>(); }
    void cleanup() { m_home.reset(); }

    void eachReadIsTakenOnceForItsFile();
    void theModelShowsTheFileAsItIsWhenMade_data();
    void theModelShowsTheFileAsItIsWhenMade();
    void savesAfterTheReadKeepNothingAside();
    void sharedPermalinksReadAheadAreMarked();
    void undecodableFileIsSetAside();
    void unreadableFileMakesTheBlogReadOnly();

private:
    [[nodiscard]] QString postsPath() const { return m_home->documentsFile(BlogViewModel::kPostsFileName); }

    std::unique_ptr<TemporaryHome> m_home;
};

void PostsReadAheadTest::eachReadIsTakenOnceForItsFile()
{
    const QList<BlogPost> posts = titledPosts({ "one", "two", "three" });
    writeFile(postsPath(), *encodePosts(posts));
    PostsReadAhead::start(postsPath());

    QVERIFY(!PostsReadAhead::take(postsPath() + QStringLiteral(".other")));
    std::optional<PostsReadAhead::Result> result = PostsReadAhead::take(postsPath());
    QVERIFY(result);
    QCOMPARE(result->contents.status, FileContents::Status::Read);
    QVERIFY(result->posts);
    QCOMPARE(*result->posts, posts);
    QVERIFY(!PostsReadAhead::take(postsPath()));
}

void PostsReadAheadTest::theModelShowsTheFileAsItIsWhenMade_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("unchanged") << QString() << QStringList({ "read ahead" });
    QTest::newRow("rewritten in place") << QStringLiteral("write") << QStringList({ "theirs", "since" });
    QTest::newRow("replaced by a rename") << QStringLiteral("rename") << QStringList({ "theirs", "since" });
    QTest::newRow("removed") << QStringLiteral("remove") << QStringList();
}

void PostsReadAheadTest::theModelShowsTheFileAsItIsWhenMade()
{
    QFETCH(QString, change);
    QFETCH(QStringList, shown);
    writeFile(postsPath(), *encodePosts(titledPosts({ "read ahead" })));
    BlogViewModel::readPostsAhead();
    letTheReadEnd();

    const QByteArray theirs = *encodePosts(titledPosts({ "theirs", "since" }));
    if (change == QStringLiteral("write")) {
        writeFile(postsPath(), theirs);
    } else if (change == QStringLiteral("rename")) {
        writeFile(postsPath() + QStringLiteral(".sync-tmp"), theirs);
        QVERIFY(QFile::remove(postsPath()));
        QVERIFY(QFile::rename(postsPath() + QStringLiteral(".sync-tmp"), postsPath()));
    } else if (change == QStringLiteral("remove")) {
        QVERIFY(QFile::remove(postsPath()));
    }

    BlogViewModel model;
    QCOMPARE(titlesOf(model.posts()), shown);
    QVERIFY(!model.readOnly());
    QVERIFY(model.notice().isEmpty());
    // Taken by the first model: the next one reads the file itself.
    writeFile(postsPath(), *encodePosts(titledPosts({ "later" })));
    QCOMPARE(titlesOf(BlogViewModel().posts()), QStringList({ "later" }));
}

void PostsReadAheadTest::savesAfterTheReadKeepNothingAside()
{
    writeFile(postsPath(), *encodePosts(titledPosts({ "read ahead" })));
    BlogViewModel::readPostsAhead();
    letTheReadEnd();
    BlogViewModel model;
    // The version read ahead is the one Tolvo knows: its own next save does not take it for
    // another program's.
    model.addPost(titledPost("added"));
    QVERIFY(model.waitForSaves());
    QVERIFY(model.storageError().isEmpty());
    QVERIFY(model.notice().isEmpty());
    QCOMPARE(
        QDir(m_home->documents()).entryList({ QStringLiteral("posts.json.*") }, QDir::Files), QStringList());
    QCOMPARE(titlesOf(decodePosts(readFile(postsPath())).value()), QStringList({ "added", "read ahead" }));
}

// Counted with the read, not by the list: the cards that share one are marked all the same.
void PostsReadAheadTest::sharedPermalinksReadAheadAreMarked()
{
    QList<BlogPost> posts = titledPosts({ "one", "two", "three" });
    posts[2].permalink = posts[0].permalink;
    writeFile(postsPath(), *encodePosts(posts));
    BlogViewModel::readPostsAhead();
    letTheReadEnd();
    BlogViewModel model;
    PostListModel &list = *model.postList();
    const auto problemOf
        = [&list](int row) { return list.data(list.index(row), PostListModel::ProblemRole).toString(); };
    QVERIFY(problemOf(0).contains(QStringLiteral("same permalink")));
    QCOMPARE(problemOf(1), QString());
    QVERIFY(problemOf(2).contains(QStringLiteral("same permalink")));
    // Still counted as the list changes.
    BlogPost moved = list.posts().at(2);
    moved.permalink = QStringLiteral("https://example.com/posts/moved");
    model.updatePost(moved);
    QCOMPARE(problemOf(0), QString());
    QCOMPARE(problemOf(2), QString());
    QVERIFY(model.waitForSaves());
}

void PostsReadAheadTest::undecodableFileIsSetAside()
{
    writeFile(postsPath(), QByteArrayLiteral("[{\"title\": \"half"));
    BlogViewModel::readPostsAhead();
    letTheReadEnd();
    BlogViewModel model;
    QVERIFY(model.posts().isEmpty());
    QVERIFY(!model.readOnly());
    QCOMPARE(model.setAsideFiles().size(), 1);
    QCOMPARE(readFile(model.setAsideFiles().constFirst()), QByteArrayLiteral("[{\"title\": \"half"));
    QVERIFY(!QFileInfo::exists(postsPath()));
}

void PostsReadAheadTest::unreadableFileMakesTheBlogReadOnly()
{
    // A folder where posts.json should be: there, but no file to read.
    QVERIFY(QDir().mkpath(postsPath()));
    BlogViewModel::readPostsAhead();
    letTheReadEnd();
    BlogViewModel model;
    QVERIFY(model.readOnly());
    QCOMPARE(model.loadErrorFile(), BlogViewModel::kPostsFileName);
    QVERIFY(!model.loadError().isEmpty());
    model.addPost(titledPost("refused"));
    QVERIFY(model.posts().isEmpty());
    QVERIFY(QFileInfo(postsPath()).isDir());
}

QTEST_GUILESS_MAIN(PostsReadAheadTest)
#include "tst_postsreadahead.moc"

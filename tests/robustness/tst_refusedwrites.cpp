// Saves and exports that the system refuses, part-way (a full disk) or at once (a folder that is
// read-only, missing or a file, a target that is a folder): each fails cleanly, leaving the earlier
// file byte for byte, keeping the blog in memory, reporting why, and the next try after the cause
// is gone succeeds.
#include "ForkedChild.h"
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "feed/RSSFeedWriter.h"
#include "model/BlogViewModel.h"
#include "records/BlogJson.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fcntl.h>

namespace {

enum class Target { Posts, LargePosts, Settings, Export, LargeExport };
enum class Limit { NothingFits, HalfFits, AllButOneByte, NoFileDescriptors };

QString feedPath(const TemporaryHome &home)
{
    return QDir(home.desktop()).filePath(QStringLiteral("feed.xml"));
}

/// Earlier files of every kind, as the failing write must leave them.
struct EarlierFiles
{
    QByteArray posts;
    QByteArray settings;
    QByteArray feed;
};

bool isPosts(Target target)
{
    return target == Target::Posts || target == Target::LargePosts;
}

EarlierFiles writeEarlierFiles(const TemporaryHome &home, Target target)
{
    // Enough posts for a save of several pieces, so a full disk stops it after some have reached
    // the file.
    const int posts = target == Target::LargePosts ? 6000 : 20;
    EarlierFiles files { *encodePosts(sampleBlog(posts, Descriptions::Uneven)),
        encodeSettings(sampleBlogSettings(1)),
        renderRSSFeed(sampleBlogSettings(1), sampleBlog(3, Descriptions::Uneven)) };
    writeFile(home.documentsFile(BlogViewModel::kPostsFileName), files.posts);
    writeFile(home.documentsFile(BlogViewModel::kSettingsFileName), files.settings);
    writeFile(feedPath(home), files.feed);
    return files;
}

/// The bytes the write under test would put in its file, after making the change it saves.
QByteArray makeChange(BlogViewModel &model, Target target)
{
    switch (target) {
    case Target::Posts:
    case Target::LargePosts: {
        QList<BlogPost> after = model.posts();
        after.prepend(sampleBlogPost(900, Descriptions::Uneven));
        return *encodePosts(after);
    }
    case Target::Settings: {
        const RSSSettings next = sampleBlogSettings(900);
        model.setBlogTitle(next.title);
        model.setBlogLink(next.link);
        model.setBlogDescription(next.description);
        return encodeSettings(next);
    }
    case Target::Export:
        return renderRSSFeed(model.settings(), model.posts());
    case Target::LargeExport:
        // Enough posts that the feed is written in several pieces, so a full disk stops it after
        // some have reached the file.
        model.setPosts(sampleBlog(4000, Descriptions::Uneven));
        return renderRSSFeed(model.settings(), model.posts());
    }
    return {};
}

/// Runs the write under test; returns the reason it reports, empty when it reports none.
QString write(BlogViewModel &model, Target target, const QString &feed)
{
    switch (target) {
    case Target::Posts:
    case Target::LargePosts:
        model.addPost(sampleBlogPost(900, Descriptions::Uneven));
        model.waitForSaves();
        return model.storageErrorFile() == BlogViewModel::kPostsFileName ? model.storageError() : QString();
    case Target::Settings:
        model.saveSettings();
        model.waitForSaves();
        return model.storageErrorFile() == BlogViewModel::kSettingsFileName ? model.storageError()
                                                                            : QString();
    case Target::Export:
    case Target::LargeExport:
        return model.exportRSS(QUrl::fromLocalFile(feed)).error;
    }
    return {};
}

/// The retry once the cause is gone; returns the reason it reports, empty when it succeeded.
QString retry(BlogViewModel &model, Target target, const QString &feed)
{
    switch (target) {
    case Target::Posts:
    case Target::LargePosts:
        model.savePosts();
        model.waitForSaves();
        return model.storageError();
    case Target::Settings:
        model.saveSettings();
        model.waitForSaves();
        return model.storageError();
    case Target::Export:
    case Target::LargeExport:
        return model.exportRSS(QUrl::fromLocalFile(feed)).error;
    }
    return {};
}

QString targetPath(const TemporaryHome &home, Target target)
{
    switch (target) {
    case Target::Posts:
    case Target::LargePosts:
        return home.documentsFile(BlogViewModel::kPostsFileName);
    case Target::Settings:
        return home.documentsFile(BlogViewModel::kSettingsFileName);
    case Target::Export:
    case Target::LargeExport:
        return feedPath(home);
    }
    return {};
}

QByteArray earlier(const EarlierFiles &files, Target target)
{
    return isPosts(target) ? files.posts : target == Target::Settings ? files.settings : files.feed;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

Q_DECLARE_METATYPE(Target)
Q_DECLARE_METATYPE(Limit)

class RefusedWritesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writeStoppedByALimit_data();
    void writeStoppedByALimit();
    void writeRefusedByTheFileSystem_data();
    void writeRefusedByTheFileSystem();
};

void RefusedWritesTest::writeStoppedByALimit_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<Limit>("limit");
    const std::pair<const char *, Target> targets[] = { { "posts.json", Target::Posts },
        { "posts.json of several pieces", Target::LargePosts }, { "rss_settings.json", Target::Settings },
        { "export", Target::Export }, { "export of several pieces", Target::LargeExport } };
    const std::pair<const char *, Limit> limits[] = { { "disk full at once", Limit::NothingFits },
        { "disk full half-way", Limit::HalfFits }, { "disk full at the last byte", Limit::AllButOneByte },
        { "no file descriptor left", Limit::NoFileDescriptors } };
    for (const auto &[targetName, target] : targets) {
        for (const auto &[limitName, limit] : limits)
            QTest::addRow("%s, %s", targetName, limitName) << target << limit;
    }
}

// Resource limits are per process, so the write runs in a child.
void RefusedWritesTest::writeStoppedByALimit()
{
    QFETCH(Target, target);
    QFETCH(Limit, limit);
#ifdef TOLVO_SANITIZED
    if (limit == Limit::NoFileDescriptors)
        QSKIP("the sanitizers' runtime needs descriptors of its own to check a call");
#endif
    TemporaryHome home;
    const EarlierFiles files = writeEarlierFiles(home, target);
    const QString path = targetPath(home, target);
    const QString feed = feedPath(home);
    const QStringList documentsBefore = filesIn(home.documents());
    const QStringList desktopBefore = filesIn(home.desktop());

    const QByteArray failure = checkInChild([&]() -> QByteArray {
        QByteArray failures;
        const auto check = [&](bool ok, const char *what) {
            if (!ok)
                failures += QByteArray(what) + "; ";
        };
        BlogViewModel model;
        const QByteArray expected = makeChange(model, target);
        const QList<BlogPost> postsBefore = model.posts();
        const RSSSettings settingsBefore = model.settings();
        if (target == Target::LargeExport || target == Target::LargePosts)
            check(expected.size() > 2 * kFilePieceBytes, "the file fits in two pieces");

        const int resource = limit == Limit::NoFileDescriptors ? RLIMIT_NOFILE : RLIMIT_FSIZE;
        rlimit previous {};
        getrlimit(resource, &previous);
        rlimit lowered = previous;
        switch (limit) {
        case Limit::NothingFits:
            lowered.rlim_cur = 0;
            break;
        case Limit::HalfFits:
            lowered.rlim_cur = rlim_t(expected.size() / 2);
            break;
        case Limit::AllButOneByte:
            lowered.rlim_cur = rlim_t(expected.size() - 1);
            break;
        case Limit::NoFileDescriptors:
            // The lowest free descriptor: no file can be opened any more.
            lowered.rlim_cur = rlim_t(fcntl(0, F_DUPFD, 0));
            close(int(lowered.rlim_cur));
            break;
        }
        std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(resource, &lowered) != 0)
            return "setrlimit failed";
        const QString reason = write(model, target, feed);
        setrlimit(resource, &previous);

        check(!reason.isEmpty(), "the failure was not reported");
        check(readFile(path) == earlier(files, target), "the earlier file changed");
        check(filesIn(home.documents()) == documentsBefore, "files were left in Documents");
        check(filesIn(home.desktop()) == desktopBefore, "files were left beside the feed");
        if (isPosts(target)) {
            QList<BlogPost> after = postsBefore;
            after.prepend(sampleBlogPost(900, Descriptions::Uneven));
            check(model.posts() == after, "the posts in memory are not the ones just changed");
        } else {
            check(model.posts() == postsBefore, "the posts in memory changed");
        }
        check(model.settings() == settingsBefore, "the settings in memory changed");

        check(retry(model, target, feed).isEmpty(), "the retry failed");
        check(readFile(path) == expected, "the retry did not write the whole file");
        check(model.storageError().isEmpty(), "a storage error is still shown");
        return failures;
    });
    QVERIFY2(failure.isEmpty(), failure.constData());
}

void RefusedWritesTest::writeRefusedByTheFileSystem_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("posts.json, read-only Documents") << Target::Posts << "read-only folder";
    QTest::newRow("posts.json, Documents is a file") << Target::Posts << "folder is a file";
    QTest::newRow("rss_settings.json, read-only Documents") << Target::Settings << "read-only folder";
    QTest::newRow("rss_settings.json, Documents is a file") << Target::Settings << "folder is a file";
    QTest::newRow("export, read-only folder") << Target::Export << "read-only folder";
    QTest::newRow("export, folder is a file") << Target::Export << "folder is a file";
    QTest::newRow("export, folder missing") << Target::Export << "folder missing";
    QTest::newRow("export, target is a folder") << Target::Export << "target is a folder";
}

void RefusedWritesTest::writeRefusedByTheFileSystem()
{
    QFETCH(Target, target);
    QFETCH(QString, refusal);
    if (refusal == QLatin1String("read-only folder") && geteuid() == 0)
        QSKIP("permission bits do not stop root");
    TemporaryHome home;
    const EarlierFiles files = writeEarlierFiles(home, target);
    const QString path = targetPath(home, target);
    const QString folder = QFileInfo(path).absolutePath();
    const QString away = folder + QStringLiteral(".away");

    BlogViewModel model;
    const QByteArray expected = makeChange(model, target);
    const QList<BlogPost> postsBefore = model.posts();
    const RSSSettings settingsBefore = model.settings();

    // Where the earlier file is while the write is refused, and how to end the refusal.
    QString earlierAt = path;
    std::function<void()> endRefusal;
    if (refusal == QLatin1String("read-only folder")) {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        endRefusal
            = [&] { QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); };
    } else if (refusal == QLatin1String("folder is a file")) {
        QVERIFY(QDir().rename(folder, away));
        writeFile(folder, "not a folder");
        earlierAt = QDir(away).filePath(QFileInfo(path).fileName());
        endRefusal = [&] {
            QFile::remove(folder);
            QDir().rename(away, folder);
        };
    } else if (refusal == QLatin1String("folder missing")) {
        QVERIFY(QDir().rename(folder, away));
        earlierAt = QDir(away).filePath(QFileInfo(path).fileName());
        endRefusal = [&] { QDir().rename(away, folder); };
    } else if (refusal == QLatin1String("target is a folder")) {
        QVERIFY(QDir().rename(path, path + QStringLiteral(".moved")));
        QVERIFY(QDir().mkpath(QDir(path).filePath(QStringLiteral("inside"))));
        earlierAt = path + QStringLiteral(".moved");
        endRefusal = [&] {
            QDir(path).removeRecursively();
            QDir().rename(earlierAt, path);
        };
    }
    const QStringList filesBefore = filesIn(QFileInfo(earlierAt).absolutePath());

    const QString reason = write(model, target, path);
    const bool folderAppeared = refusal == QLatin1String("folder missing") && QFileInfo::exists(folder);
    const QByteArray earlierNow = readFile(earlierAt);
    const QStringList filesNow = filesIn(QFileInfo(earlierAt).absolutePath());
    const bool targetStillAFolder = refusal != QLatin1String("target is a folder")
        || QFileInfo::exists(QDir(path).filePath(QStringLiteral("inside")));
    endRefusal();

    QVERIFY2(!reason.isEmpty(), "the failure was not reported");
    QVERIFY2(!folderAppeared, "export created the missing folder");
    QVERIFY(targetStillAFolder);
    QCOMPARE(earlierNow, earlier(files, target));
    QCOMPARE(filesNow, filesBefore);
    if (isPosts(target)) {
        QList<BlogPost> after = postsBefore;
        after.prepend(sampleBlogPost(900, Descriptions::Uneven));
        QCOMPARE(model.posts(), after);
    } else {
        QCOMPARE(model.posts(), postsBefore);
    }
    QCOMPARE(model.settings(), settingsBefore);

    QCOMPARE(retry(model, target, path), QString());
    QCOMPARE(readFile(path), expected);
    QCOMPARE(model.storageError(), QString());
}

QTEST_GUILESS_MAIN(RefusedWritesTest)
#include "tst_refusedwrites.moc"

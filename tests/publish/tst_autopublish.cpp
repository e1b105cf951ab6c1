#include "SampleBlog.h"
#include "SshServer.h"
#include "TestEnvironment.h"

#include "model/BlogViewModel.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

/// Publishing from the window's model: by hand, and after every saved change when asked to.
class AutoPublishTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void publishesWhatExportWrites();
    void everySavedChangePublishes();
    void closingWaitsForTheLastChangesPublish();
    void withoutAutoPublishChangesStayLocal();
    void failureWaitsForTheNextChange();
    void settingsSurviveARestart();
    void ownFilesAreNeverATarget();

private:
    [[nodiscard]] QByteArray exportOf(BlogViewModel &model) const;
    [[nodiscard]] QByteArray remoteFeed() const { return readFile(m_server->siteFolder() + "/feed.xml"); }
    [[nodiscard]] RSSSettings withTarget(
        const BlogViewModel &model, const QString &target, bool autoPublish) const;

    std::unique_ptr<SshServer> m_server;
    std::unique_ptr<TemporaryHome> m_home;
};

void AutoPublishTest::initTestCase()
{
    qunsetenv("SSH_AUTH_SOCK");
    m_server = std::make_unique<SshServer>();
    QVERIFY2(m_server->failure().isEmpty(), qPrintable(m_server->failure()));
}

void AutoPublishTest::init()
{
    m_home = std::make_unique<TemporaryHome>();
    writeFile(m_home->path() + "/.ssh/known_hosts", m_server->knownHostsLine());
    QVERIFY(QFile::copy(m_server->clientKey(), m_home->path() + "/.ssh/id_ed25519"));
    QFile::remove(m_server->siteFolder() + "/feed.xml");
}

void AutoPublishTest::cleanup()
{
    m_home.reset();
}

QByteArray AutoPublishTest::exportOf(BlogViewModel &model) const
{
    const QString path = m_home->path() + "/exported.xml";
    return model.exportRSS(QUrl::fromLocalFile(path)).ok() ? readFile(path) : QByteArray();
}

RSSSettings AutoPublishTest::withTarget(
    const BlogViewModel &model, const QString &target, bool autoPublish) const
{
    RSSSettings settings = model.settings();
    settings.publishTarget = target;
    settings.autoPublish = autoPublish;
    return settings;
}

void AutoPublishTest::publishesWhatExportWrites()
{
    BlogViewModel model;
    QVERIFY(!model.canPublish());
    model.addPost(titledPost("Ümlaut & <tags>"));
    model.changeSettings(withTarget(model, m_server->sftpAddress("feed.xml"), false));
    QVERIFY(model.canPublish());
    QSignalSpy finished(model.publisher(), &FeedPublisher::finished);
    model.publishFeed();
    QVERIFY(finished.wait(20000));
    QVERIFY2(!model.publisher()->failed(), qPrintable(model.publisher()->message()));
    QCOMPARE(remoteFeed(), exportOf(model));
}

void AutoPublishTest::everySavedChangePublishes()
{
    BlogViewModel model;
    QSignalSpy finished(model.publisher(), &FeedPublisher::finished);
    // Turning it on is a saved change of its own.
    model.changeSettings(withTarget(model, m_server->sftpAddress("feed.xml"), true));
    QVERIFY(finished.wait(20000));
    QCOMPARE(remoteFeed(), exportOf(model));

    const auto publishedAfter = [&](const std::function<void()> &change) {
        const qsizetype before = finished.size();
        change();
        if (!QTest::qWaitFor(
                [&] { return finished.size() > before && !model.publisher()->running(); }, 20000))
            return false;
        return remoteFeed() == exportOf(model);
    };
    QVERIFY(publishedAfter([&] { model.addPost(titledPost("Added")); }));
    QVERIFY(publishedAfter([&] {
        BlogPost edited = model.posts().constFirst();
        edited.title = QStringLiteral("Edited");
        model.updatePost(edited);
    }));
    QVERIFY(publishedAfter([&] { model.undo(); }));
    QVERIFY(remoteFeed().contains("<title>Added</title>"));
    QVERIFY(publishedAfter([&] { model.deletePost({ 0 }); }));
    QVERIFY(publishedAfter([&] {
        RSSSettings settings = model.settings();
        settings.title = QStringLiteral("Renamed");
        model.changeSettings(settings);
    }));
    QVERIFY(remoteFeed().contains("<title>Renamed</title>"));
    QVERIFY(!model.publisher()->failed());
}

void AutoPublishTest::closingWaitsForTheLastChangesPublish()
{
    BlogViewModel model;
    QSignalSpy finished(model.publisher(), &FeedPublisher::finished);
    model.changeSettings(withTarget(model, m_server->sftpAddress("feed.xml"), true));
    QVERIFY(finished.wait(20000));

    // Written and then the window closed at once: its publish still goes out first.
    QSignalSpy ready(&model, &BlogViewModel::readyToClose);
    model.addPost(titledPost("Written before closing"));
    QVERIFY(!model.mayClose());
    QVERIFY(ready.wait(BlogViewModel::kCloseWaitMs * 2));
    QVERIFY(!model.publisher()->running());
    QVERIFY(remoteFeed().contains("<title>Written before closing</title>"));
    QVERIFY(!model.publisher()->failed());
}

void AutoPublishTest::withoutAutoPublishChangesStayLocal()
{
    BlogViewModel model;
    model.changeSettings(withTarget(model, m_server->sftpAddress("feed.xml"), false));
    QSignalSpy finished(model.publisher(), &FeedPublisher::finished);
    model.addPost(titledPost("Kept here"));
    QVERIFY(!model.publisher()->running());
    QTest::qWait(300);
    QCOMPARE(finished.count(), 0);
    QVERIFY(!QFile::exists(m_server->siteFolder() + "/feed.xml"));
}

void AutoPublishTest::failureWaitsForTheNextChange()
{
    BlogViewModel model;
    QSignalSpy finished(model.publisher(), &FeedPublisher::finished);
    model.changeSettings(withTarget(model, m_home->path() + "/missing/feed.xml", true));
    QVERIFY(finished.wait(10000));
    QVERIFY(model.publisher()->failed());
    QVERIFY2(model.publisher()->message().startsWith("Could not publish: "),
        qPrintable(model.publisher()->message()));
    // No retry by itself,
    QTest::qWait(500);
    QCOMPARE(finished.count(), 1);
    // but at the next change, which goes out once the folder is there.
    QVERIFY(QDir().mkpath(m_home->path() + "/missing"));
    model.addPost(titledPost("Now"));
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.count(), 2);
    QVERIFY(!model.publisher()->failed());
    QCOMPARE(readFile(m_home->path() + "/missing/feed.xml"), exportOf(model));
}

void AutoPublishTest::settingsSurviveARestart()
{
    {
        BlogViewModel model;
        model.changeSettings(withTarget(model, QStringLiteral("~/site/feed.xml"), true));
        QTRY_VERIFY_WITH_TIMEOUT(!model.publisher()->running(), 10000);
    }
    BlogViewModel reopened;
    QCOMPARE(reopened.publishTarget(), QStringLiteral("~/site/feed.xml"));
    QVERIFY(reopened.autoPublish());
}

void AutoPublishTest::ownFilesAreNeverATarget()
{
    BlogViewModel model;
    model.addPost(titledPost("Mine"));
    QVERIFY(model.waitForSaves());
    const QString postsFile = m_home->documentsFile(BlogViewModel::kPostsFileName);
    const QByteArray postsBefore = readFile(postsFile);
    QVERIFY(!postsBefore.isEmpty());
    QSignalSpy finished(model.publisher(), &FeedPublisher::finished);
    model.changeSettings(withTarget(model, postsFile, false));
    QVERIFY(model.waitForSaves());
    model.publishFeed();
    QTRY_COMPARE(finished.count(), 1);
    QVERIFY(model.publisher()->failed());
    QVERIFY2(model.publisher()->message().contains("Tolvo's own posts.json"),
        qPrintable(model.publisher()->message()));
    QCOMPARE(readFile(postsFile), postsBefore);
}

QTEST_GUILESS_MAIN(AutoPublishTest)
#include "tst_autopublish.moc"

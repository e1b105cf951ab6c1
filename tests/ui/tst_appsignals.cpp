// The real app ended by a signal, as at logout or by systemctl --user stop: it closes as its window
// does and exits normally, the blog left as it was.
#include "AppProcess.h"
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "model/BlogViewModel.h"
#include "model/SingleInstance.h"
#include "platform/FileLocations.h"
#include "records/BlogJson.h"

#include <QTest>

#include <csignal>

class AppSignalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalsCloseAsTheWindowDoes_data();
    void signalsCloseAsTheWindowDoes();
};

void AppSignalsTest::signalsCloseAsTheWindowDoes_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void AppSignalsTest::signalsCloseAsTheWindowDoes()
{
    QFETCH(int, signal);
    TemporaryHome home;
    const QByteArray posts = *encodePosts(titledPosts({ "first", "second" }));
    writeFile(home.documentsFile(BlogViewModel::kPostsFileName), posts);
    const std::unique_ptr<QProcess> app = startApp(QStringLiteral(TOLVO_APP));
    QVERIFY(app->waitForStarted(10000));
    QVERIFY2(listening(SingleInstance(FileLocations::documentsDirectory()).serverName(), 20000),
        app->readAllStandardError().constData());

    QCOMPARE(::kill(pid_t(app->processId()), signal), 0);
    QVERIFY(app->waitForFinished(20000));
    QCOMPARE(app->exitStatus(), QProcess::NormalExit);
    QCOMPARE(app->exitCode(), 0);
    QCOMPARE(readFile(home.documentsFile(BlogViewModel::kPostsFileName)), posts);
}

QTEST_GUILESS_MAIN(AppSignalsTest)
#include "tst_appsignals.moc"

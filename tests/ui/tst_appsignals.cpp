// The real app ended by a signal, as at logout or by systemctl --user stop: it closes as its window
// does and exits normally, the blog left as it was. Text typed into a sheet, which the window asks
// about, does not keep it open.
#include "AppProcess.h"
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "WindowHarness.h"
#include "model/BlogViewModel.h"
#include "model/SingleInstance.h"
#include "platform/FileLocations.h"
#include "records/BlogJson.h"
#include "ui/UnattendedEnd.h"

#include <QGuiApplication>
#include <QTest>
#include <QTimer>

#include <csignal>

class AppSignalsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void signalsCloseAsTheWindowDoes_data();
    void signalsCloseAsTheWindowDoes();
    // Last: it runs the application's event loop, and its end, itself.
    void typedTextDoesNotKeepTolvoOpen_data();
    void typedTextDoesNotKeepTolvoOpen();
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

void AppSignalsTest::typedTextDoesNotKeepTolvoOpen_data()
{
    QTest::addColumn<bool>("settings");
    QTest::newRow("a post in the editor") << false;
    QTest::newRow("the blog's settings") << true;
}

void AppSignalsTest::typedTextDoesNotKeepTolvoOpen()
{
    QFETCH(bool, settings);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    if (settings) {
        QVERIFY(QMetaObject::invokeMethod(w.contentView(), "openSettings"));
        QTRY_VERIFY(isOpen(w.find(QStringLiteral("settingsSheet"))));
        QVERIFY(w.replaceText(QStringLiteral("settingsTitleField"), QStringLiteral("Typed, not saved")));
    } else {
        w.key(Qt::Key_N, Qt::ControlModifier);
        QVERIFY(w.waitForEditor(true));
        w.type(QStringLiteral("Typed, not saved"));
    }
    QVariant windowMayClose;
    QVERIFY(QMetaObject::invokeMethod(
        w.contentView(), "allowsWindowClose", Q_RETURN_ARG(QVariant, windowMayClose)));
    QCOMPARE(windowMayClose, QVariant(false));
    // The last change is still being saved when the signal comes.
    w.viewModel()->addPost(samplePost(2));

    QTimer::singleShot(0, w.window(), [&w] { endUnattended(w.window()); });
    // Past the model's wait for its saves, as a session waits before it kills.
    QTimer::singleShot(2 * BlogViewModel::kCloseWaitMs, w.window(), [] { QCoreApplication::exit(1); });
    QCOMPARE(QGuiApplication::exec(), 0);
    QVERIFY(w.postsFile().contains("Post 2"));
}

QTEST_MAIN(AppSignalsTest)
#include "tst_appsignals.moc"

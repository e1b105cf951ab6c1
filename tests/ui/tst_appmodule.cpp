// The real app builds its window from Tolvo's own QML module: without it, `import Tolvo` brings only
// the C++ types, and Qt's Button, TextField and MenuItem stand in for Tolvo's own of those names,
// which a screen reader can press and whose hints read on the field. The tests' windows load the
// module the same way, so a window that passes there is the one users get.
#include "AppProcess.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QTest>

class AppModuleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theWindowUsesTolvosOwnModule();
};

void AppModuleTest::theWindowUsesTolvosOwnModule()
{
    TemporaryHome home;
    QDir().mkpath(home.documents());
    qputenv("QML_IMPORT_TRACE", "1");
    const std::unique_ptr<QProcess> app = startApp(QStringLiteral(TOLVO_APP));
    qunsetenv("QML_IMPORT_TRACE");
    QVERIFY(app->waitForStarted(10000));
    QByteArray trace;
    // The main window's own file is the last the window needs.
    QTRY_VERIFY_WITH_TIMEOUT((trace += app->readAllStandardError()).contains("ContentView.qml"), 20000);
    stop(*app);
    trace += app->readAllStandardError();
    QVERIFY(trace.contains("loaded \":/Tolvo/qmldir\""));
    QVERIFY(!trace.contains("Tolvo module's qmldir file not found"));
}

QTEST_GUILESS_MAIN(AppModuleTest)
#include "tst_appmodule.moc"

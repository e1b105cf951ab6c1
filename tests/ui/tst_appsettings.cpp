// The real app takes over the settings (window size, sort order, last export) it kept, before it
// named an organisation, where Qt puts those of an app without one; its own ones win.
#include "AppProcess.h"
#include "TestEnvironment.h"
#include "model/SingleInstance.h"
#include "platform/FileLocations.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

class AppSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void earlierSettingsMoveToTolvosFolder_data();
    void earlierSettingsMoveToTolvosFolder();
};

void AppSettingsTest::earlierSettingsMoveToTolvosFolder_data()
{
    QTest::addColumn<bool>("ownAlreadyThere");
    QTest::newRow("only the earlier ones") << false;
    QTest::newRow("Tolvo's own already there") << true;
}

void AppSettingsTest::earlierSettingsMoveToTolvosFolder()
{
    QFETCH(bool, ownAlreadyThere);
    TemporaryHome home;
    QDir().mkpath(home.documents());
    const QString config = QDir(home.path()).filePath(QStringLiteral(".config"));
    const QString earlier = config + QStringLiteral("/Unknown Organization/Tolvo.conf");
    const QString own = config + QStringLiteral("/Tolvo/Tolvo.conf");
    const QByteArray earlierSettings = "[window]\nmaximized=false\nsize=@Size(730 490)\n";
    const QByteArray ownSettings = "[window]\nmaximized=false\nsize=@Size(760 500)\n";
    writeFile(earlier, earlierSettings);
    if (ownAlreadyThere)
        writeFile(own, ownSettings);

    const std::unique_ptr<QProcess> app = startApp(QStringLiteral(TOLVO_APP));
    QVERIFY(app->waitForStarted(10000));
    // Up once it has claimed its Documents folder, which it does after the settings.
    QVERIFY2(listening(SingleInstance(FileLocations::documentsDirectory()).serverName(), 20000),
        app->readAllStandardError().constData());
    stop(*app);

    QCOMPARE(readFile(own), ownAlreadyThere ? ownSettings : earlierSettings);
    QCOMPARE(QFileInfo::exists(earlier), ownAlreadyThere);
}

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "tst_appsettings.moc"

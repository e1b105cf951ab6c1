#include "SshServer.h"
#include "WindowHarness.h"

#include "model/BlogViewModel.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

// A blog whose feed is published to the server's feed.xml.
void writePublishSettings(const TemporaryHome &home, const SshServer &server)
{
    writeFile(home.documentsFile(BlogViewModel::kSettingsFileName),
        QStringLiteral(R"({"title":"T","link":"https://t.example","description":"D","publishTarget":"%1"})")
            .arg(server.sftpAddress("feed.xml"))
            .toUtf8());
}

} // namespace

/// The window's side of publishing: the questions it asks on the way, and their answers.
class PublishWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void unknownHostIsAskedAbout_data();
    void unknownHostIsAskedAbout();
    void keyPassphraseIsTypedInTheWindow();

private:
    std::unique_ptr<SshServer> m_server;
};

void PublishWindowTest::initTestCase()
{
    qunsetenv("SSH_AUTH_SOCK");
    m_server = std::make_unique<SshServer>();
    QVERIFY2(m_server->failure().isEmpty(), qPrintable(m_server->failure()));
}

void PublishWindowTest::unknownHostIsAskedAbout_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("trusted") << "trust";
    QTest::newRow("refused with Escape") << "escape";
    QTest::newRow("publish cancelled meanwhile") << "cancel";
    // Opened from the header's button, which keeps the focus beneath the dialog. The keyboard
    // starts on Cancel: a stray Return never trusts a key.
    QTest::newRow("refused with Return") << "return";
    QTest::newRow("trusted with Tab and Return") << "tab-return";
}

void PublishWindowTest::unknownHostIsAskedAbout()
{
    QFETCH(QString, answer);
    const bool trust = answer == "trust" || answer == "tab-return";
    const bool fromKeyboard = answer == "return" || answer == "tab-return";
    QFile::remove(m_server->siteFolder() + "/feed.xml");
    auto home = std::make_unique<TemporaryHome>();
    QVERIFY(QDir().mkpath(home->path() + "/.ssh"));
    QVERIFY(QFile::copy(m_server->clientKey(), home->path() + "/.ssh/id_ed25519"));
    writePublishSettings(*home, *m_server);
    WindowHarness w(std::move(home));
    QVERIFY(w.isReady());
    QTRY_VERIFY(w.item("publishButton")->isEnabled());
    if (fromKeyboard)
        w.click(w.item("publishButton"));
    else
        w.key(Qt::Key_P, Qt::ControlModifier);

    QTRY_VERIFY(
        w.find("publishHostKeyDialog") && w.find("publishHostKeyDialog")->property("opened").toBool());
    const QString shown = w.find("publishFingerprint")->property("text").toString();
    QCOMPARE(shown, QStringLiteral("ED25519 key fingerprint is %1.").arg(m_server->fingerprint()));
    QVERIFY(w.item("publishBusyIndicator")->isVisible());

    if (fromKeyboard) {
        if (answer == "tab-return")
            w.key(Qt::Key_Tab);
        w.key(Qt::Key_Return);
    } else if (trust) {
        QMetaObject::invokeMethod(w.find("publishTrustButton"), "clicked");
    } else if (answer == "escape") {
        w.key(Qt::Key_Escape);
    } else {
        QMetaObject::invokeMethod(w.item("publishCancelButton"), "clicked");
    }
    QTRY_VERIFY(!w.find("publishHostKeyDialog")->property("visible").toBool());
    // The keys went to the dialog, not to the window beneath it.
    QVERIFY(!w.editorVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!w.viewModel()->publisher()->running(), 20000);
    QTRY_VERIFY(w.item("publishMessage") && w.item("publishMessage")->isVisible());
    const QString message = w.item("publishMessage")->property("text").toString();
    if (trust) {
        QVERIFY2(
            message.startsWith("Published to " + m_server->sftpAddress("feed.xml")), qPrintable(message));
        QVERIFY(QFile::exists(m_server->siteFolder() + "/feed.xml"));
        QVERIFY(readFile(w.home().path() + "/.ssh/known_hosts").contains("[127.0.0.1]"));
    } else {
        QCOMPARE(message,
            answer == "cancel"
                ? QStringLiteral("Could not publish: Cancelled")
                : QStringLiteral("Could not publish: The host 127.0.0.1 is not known and was not trusted"));
        QVERIFY(!QFile::exists(m_server->siteFolder() + "/feed.xml"));
        QVERIFY(!QFile::exists(w.home().path() + "/.ssh/known_hosts"));
    }
}

// The key has a passphrase and no agent runs: the window asks for it in a hidden field, publishes
// with it, and keeps nothing of it.
void PublishWindowTest::keyPassphraseIsTypedInTheWindow()
{
    QFile::remove(m_server->siteFolder() + "/feed.xml");
    auto home = std::make_unique<TemporaryHome>();
    const QString keyFile = home->path() + "/.ssh/id_ed25519";
    QVERIFY(QDir().mkpath(home->path() + "/.ssh"));
    QVERIFY(SshServer::makeKey(keyFile, "correct horse"));
    QVERIFY(m_server->authorizeKey(keyFile + ".pub"));
    writeFile(home->path() + "/.ssh/known_hosts", m_server->knownHostsLine());
    writePublishSettings(*home, *m_server);
    WindowHarness w(std::move(home));
    QVERIFY(w.isReady());
    QTRY_VERIFY(w.item("publishButton")->isEnabled());
    w.key(Qt::Key_P, Qt::ControlModifier);

    QTRY_VERIFY(
        w.find("publishPasswordDialog") && w.find("publishPasswordDialog")->property("opened").toBool());
    QCOMPARE(w.find("publishPasswordDialog")->property("title").toString(), QStringLiteral("Passphrase"));
    QQuickItem *field = w.item("publishPasswordField");
    QCOMPARE(
        w.item("publishPasswordLabel")->property("text").toString(), "Passphrase for the key " + keyFile);
    QCOMPARE(field->property("echoMode").toInt(), 2); // TextInput.Password
    QTRY_VERIFY(field->hasActiveFocus());
    w.type("correct horse");
    w.key(Qt::Key_Return);

    QTRY_VERIFY(!w.find("publishPasswordDialog")->property("visible").toBool());
    QCOMPARE(field->property("text").toString(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!w.viewModel()->publisher()->running(), 20000);
    QTRY_VERIFY(w.item("publishMessage") && w.item("publishMessage")->isVisible());
    const QString message = w.item("publishMessage")->property("text").toString();
    QVERIFY2(message.startsWith("Published to " + m_server->sftpAddress("feed.xml")), qPrintable(message));
    QVERIFY(QFile::exists(m_server->siteFolder() + "/feed.xml"));
}

QTEST_MAIN(PublishWindowTest)
#include "tst_publishwindow.moc"

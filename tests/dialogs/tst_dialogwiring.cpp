#include "TestEnvironment.h"
#include "WindowHarness.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

// The main window's content with its own model, as the application builds it.
const QByteArray kWindow = "ContentView { id: hosted; anchors.fill: parent }";

} // namespace

class DialogWiringTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;

    [[nodiscard]] QString desktopFeed() const
    {
        return QDir(m_home->desktop()).filePath(QStringLiteral("feed.xml"));
    }

    static bool shown(const WindowHarness &host, const QString &objectName)
    {
        QQuickItem *item = host.item(objectName);
        return item && item->isVisible() && item->window() == host.window();
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TemporaryHome>();
        QVERIFY(QDir().mkpath(m_home->desktop()));
    }
    void cleanup() { m_home.reset(); }

    void eachActionOpensItsDialog_data()
    {
        QTest::addColumn<QString>("button"); // empty: the keys
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("shownItem");

        QTest::newRow("Export RSS button")
            << QStringLiteral("exportButton") << QKeySequence() << QStringLiteral("exportPathField");
        QTest::newRow("Ctrl+E") << QString() << QKeySequence(Qt::CTRL | Qt::Key_E)
                                << QStringLiteral("exportPathField");
        QTest::newRow("Blog Settings button")
            << QStringLiteral("settingsButton") << QKeySequence() << QStringLiteral("settingsTitleField");
        QTest::newRow("Ctrl+,") << QString() << QKeySequence(Qt::CTRL | Qt::Key_Comma)
                                << QStringLiteral("settingsTitleField");
        QTest::newRow("Import RSS button")
            << QStringLiteral("importButton") << QKeySequence() << QStringLiteral("fileChooserList");
        QTest::newRow("Ctrl+O") << QString() << QKeySequence(Qt::CTRL | Qt::Key_O)
                                << QStringLiteral("fileChooserList");
    }

    void eachActionOpensItsDialog()
    {
        QFETCH(QString, button);
        QFETCH(QKeySequence, keys);
        QFETCH(QString, shownItem);
        WindowHarness host(kWindow, nullptr);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QVERIFY(!shown(host, shownItem));

        if (button.isEmpty())
            host.key(keys[0].key(), keys[0].keyboardModifiers());
        else
            host.click(host.item(button));

        QTRY_VERIFY(shown(host, shownItem));
        if (shownItem == QStringLiteral("exportPathField")) {
            QVERIFY(host.hosted()->property("showingExportPrompt").toBool());
            QCOMPARE(host.hosted()->property("exportPath").toString(), desktopFeed());
            QCOMPARE(host.item(shownItem)->property("text").toString(), desktopFeed());
        }
        if (shownItem == QStringLiteral("settingsTitleField"))
            QVERIFY(host.hosted()->property("showingSettings").toBool());
    }

    // The button that opened a sheet has the focus again once it closes, framed while the keyboard
    // is in use: a keyboard user sees where the focus went back to.
    void aClosedSheetGivesTheFocusBack_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("Space, then Escape") << true;
        QTest::newRow("clicked, then Cancel clicked") << false;
    }

    void aClosedSheetGivesTheFocusBack()
    {
        QFETCH(bool, byKeyboard);
        WindowHarness host(kWindow, nullptr);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QQuickItem *button = host.item(QStringLiteral("settingsButton"));
        if (byKeyboard) {
            button->forceActiveFocus(Qt::TabFocusReason);
            host.key(Qt::Key_Space);
        } else {
            host.click(button);
        }
        QTRY_VERIFY(shown(host, QStringLiteral("settingsTitleField")));
        if (byKeyboard)
            host.key(Qt::Key_Escape);
        else
            host.click(host.item(QStringLiteral("settingsCancelButton")));
        QTRY_VERIFY(!host.hosted()->property("showingSettings").toBool());
        QTRY_COMPARE(host.window()->activeFocusItem(), button);
        QCOMPARE(button->property("visualFocus").toBool(), byKeyboard);
    }

    void anOpenSheetHoldsTheWindowsShortcuts()
    {
        WindowHarness host(kWindow, nullptr);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        host.click(host.item(QStringLiteral("settingsButton")));
        QTRY_VERIFY(shown(host, QStringLiteral("settingsTitleField")));

        host.key(Qt::Key_E, Qt::ControlModifier);
        host.key(Qt::Key_N, Qt::ControlModifier);
        host.key(Qt::Key_O, Qt::ControlModifier);
        QVERIFY(!host.hosted()->property("showingExportPrompt").toBool());
        QVERIFY(!host.hosted()->property("showingEditor").toBool());
        QVERIFY(!shown(host, QStringLiteral("fileChooserList")));

        host.key(Qt::Key_Escape);
        QTRY_VERIFY(!host.hosted()->property("showingSettings").toBool());
        host.key(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(host.hosted()->property("showingExportPrompt").toBool());
    }

    void exportPromptOffersTheDesktopAgainAfterCancel()
    {
        WindowHarness host(kWindow, nullptr);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        host.key(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(shown(host, QStringLiteral("exportPathField")));
        QVERIFY(host.replaceText(QStringLiteral("exportPathField"), QStringLiteral("/tmp/other.xml")));
        host.click(host.item(QStringLiteral("exportCancelButton")));
        QTRY_VERIFY(!host.hosted()->property("showingExportPrompt").toBool());
        QCOMPARE(host.hosted()->property("exportPath").toString(), QStringLiteral("/tmp/other.xml"));

        host.key(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(host.hosted()->property("showingExportPrompt").toBool());
        QCOMPARE(host.hosted()->property("exportPath").toString(), desktopFeed());
    }

    void savedSettingsReachTheExportedFeed()
    {
        WindowHarness host(kWindow, nullptr);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        host.click(host.item(QStringLiteral("settingsButton")));
        QTRY_VERIFY(shown(host, QStringLiteral("settingsTitleField")));
        QVERIFY(host.replaceText(QStringLiteral("settingsTitleField"), QStringLiteral("Field Notes & More")));
        QVERIFY(host.replaceText(
            QStringLiteral("settingsLinkField"), QStringLiteral("https://notes.example.org")));
        host.key(Qt::Key_Return);
        QTRY_VERIFY(!host.hosted()->property("showingSettings").toBool());

        host.key(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(shown(host, QStringLiteral("exportPathField")));
        host.key(Qt::Key_Return);
        QTRY_VERIFY(!host.hosted()->property("showingExportPrompt").toBool());
        const QByteArray feed = readFile(desktopFeed());
        QVERIFY2(feed.contains("<title>Field Notes &amp; More</title>"), feed.constData());
        QVERIFY2(feed.contains("<link>https://notes.example.org</link>"), feed.constData());
    }
};

QTEST_MAIN(DialogWiringTest)
#include "tst_dialogwiring.moc"

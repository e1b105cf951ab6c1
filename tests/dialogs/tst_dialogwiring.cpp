/*
 * Drives the main window's content with synthetic keys, clicks and drops, then reads properties
 * and named items to tell which sheet opened, what it holds and where the focus went. Each run
 * gets a fresh temporary home before its window is built, and expected paths are worked out from
 * that home. The window is local to the test function, so it is gone before the home is removed.
 * Sheets open and close asynchronously, so most steps wait for a visible result before sending the
 * next input.
 */
#include "TestEnvironment.h"
#include "WindowHarness.h"
#include "model/BlogViewModel.h"

#include <QDir>
#include <QMimeData>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

// The main window's content with its own model, as the application builds it.
const QByteArray kWindow = "ContentView { id: hosted; anchors.fill: parent }";

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table for its
// namesake, which then runs once per row.
class DialogWiringTest : public QObject
{
    Q_OBJECT

private:
    // Set only between init() and cleanup(), which Qt Test also runs around each data row, so no
    // row sees files left by another. desktopFeed() dereferences it unchecked.
    std::unique_ptr<TemporaryHome> m_home;

    [[nodiscard]] QString desktopFeed() const
    {
        return QDir(m_home->desktop()).filePath(QStringLiteral("feed.xml"));
    }

    // An item that does not exist counts as not shown, so the negative checks also hold for a
    // sheet that has not been created yet. The window comparison rejects an item that is visible
    // but belongs to another window or to none.
    static bool shown(const WindowHarness &host, const QString &objectName)
    {
        QQuickItem *item = host.item(objectName);
        return item && item->isVisible() && item->window() == host.window();
    }

    /// Drags `urls` over the middle of the window and drops them there, as a file manager does;
    /// whether the window took them.
    static bool drop(const WindowHarness &host, const QList<QUrl> &urls)
    {
        // The drag events keep only a pointer to this data, so it has to outlive all three of
        // them.
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(host.window()->width() / 2, host.window()->height() / 2);
        // Qt Quick settles which item receives the drag on enter and move, so a drop sent alone
        // would reach nothing. sendEvent() delivers synchronously, which is why the accepted flags
        // can be read straight afterwards.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(host.window(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(host.window(), &move);
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QGuiApplication::sendEvent(host.window(), &dropped);
        // Both answers count: the move says whether the window offers to take the files, the drop
        // whether it did.
        return move.isAccepted() && dropped.isAccepted();
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TemporaryHome>();
        // The exported feed is written into this folder, so it has to exist first.
        QVERIFY(QDir().mkpath(m_home->desktop()));
    }
    void cleanup() { m_home.reset(); }

    // Three actions, each reached by button and by shortcut. A row fills either button or keys,
    // and shownItem names an item inside the dialog expected to open.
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
        // Without this, a dialog already open at the start would pass the test.
        QVERIFY(!shown(host, shownItem));

        // keys[0] is read only when no button is named, since the button rows carry an empty
        // sequence. For Ctrl+E it splits into Key_E and the Control modifier.
        if (button.isEmpty())
            host.key(keys[0].key(), keys[0].keyboardModifiers());
        else
            host.click(host.item(button));

        QTRY_VERIFY(shown(host, shownItem));
        // The path is checked in the property and in the field, so a broken binding between them
        // shows up.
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
            // The reason matters: Qt Quick Controls sets visualFocus for focus gained by Tab, not
            // for focus gained by mouse.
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
        // Waits separately from the closing, as the focus may return a moment after the property
        // changes.
        QTRY_COMPARE(host.window()->activeFocusItem(), button);
        // The row's flag is also the expected value: framed after Space and Escape, unframed after
        // two clicks.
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
        // The same key must work once the sheet is closed, which shows that the sheet held it back
        // earlier and that the shortcut itself is alive.
        host.key(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(host.hosted()->property("showingExportPrompt").toBool());
    }

    // A feed dropped on the window is imported as one chosen in the file chooser: its review
    // opens. Only one local file is taken, and not while a sheet is open.
    void droppedFeedOpensItsReview_data()
    {
        QTest::addColumn<QString>("sheet"); // the button of a sheet opened first, or empty
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("web");
        QTest::addColumn<bool>("readOnly"); // the posts file cannot be read, so nothing changes
        QTest::addColumn<bool>("taken");
        QTest::newRow("one feed file") << QString() << 1 << false << false << true;
        QTest::newRow("two files") << QString() << 2 << false << false << false;
        QTest::newRow("a web address") << QString() << 1 << true << false << false;
        QTest::newRow("with the editor open")
            << QStringLiteral("newPostButton") << 1 << false << false << false;
        QTest::newRow("with the settings open")
            << QStringLiteral("settingsButton") << 1 << false << false << false;
        QTest::newRow("a blog that cannot change") << QString() << 1 << false << true << false;
        QTest::newRow("with the file chooser open")
            << QStringLiteral("importButton") << 1 << false << false << false;
    }

    void droppedFeedOpensItsReview()
    {
        QFETCH(QString, sheet);
        QFETCH(int, files);
        QFETCH(bool, web);
        QFETCH(bool, readOnly);
        QFETCH(bool, taken);
        // A folder in place of the posts file cannot be read as a file. It is made before the
        // window, so the model meets it from the start.
        if (readOnly)
            QVERIFY(QDir().mkpath(m_home->documentsFile(BlogViewModel::kPostsFileName)));
        const QString feed = QDir(m_home->path()).filePath(QStringLiteral("dropped.xml"));
        writeFile(feed,
            "<rss><channel><item><title>Dropped one</title></item>"
            "<item><title>Dropped two</title></item></channel></rss>");
        WindowHarness host(kWindow, nullptr);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        if (!sheet.isEmpty()) {
            host.click(host.item(sheet));
            // A sign of opening that serves all the sheets in the table: the focus is no longer on
            // the button just clicked.
            QTRY_VERIFY(host.window()->activeFocusItem() != host.item(sheet));
        }
        QList<QUrl> urls;
        // The two-file row adds the same path twice, so it is the number of URLs that gets the
        // drop refused.
        for (int i = 0; i < files; ++i)
            urls.append(
                web ? QUrl(QStringLiteral("https://example.org/feed.xml")) : QUrl::fromLocalFile(feed));

        QCOMPARE(drop(host, urls), taken);
        if (taken) {
            QTRY_VERIFY(shown(host, QStringLiteral("importReplaceButton")));
            host.key(Qt::Key_Return);
            // The blog starts empty and the feed has two items, so replacing leaves exactly 2
            // posts.
            QTRY_COMPARE(host.viewModel()->posts().size(), 2);
        } else {
            // A refusal gives nothing to wait for, so a fixed pause lets a wrongly opened review
            // appear before the checks.
            QTest::qWait(100);
            QVERIFY(!shown(host, QStringLiteral("importReview")));
            QCOMPARE(host.viewModel()->posts().size(), 0);
        }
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
        // Cancel leaves the typed path in place, so the desktop path seen below must come from
        // opening the prompt again.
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
        // The ampersand is there to test escaping: it has to reach the XML as &amp;.
        QVERIFY(host.replaceText(QStringLiteral("settingsTitleField"), QStringLiteral("Field Notes & More")));
        QVERIFY(host.replaceText(
            QStringLiteral("settingsLinkField"), QStringLiteral("https://notes.example.org")));
        host.key(Qt::Key_Return);
        QTRY_VERIFY(!host.hosted()->property("showingSettings").toBool());

        host.key(Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(shown(host, QStringLiteral("exportPathField")));
        // Accepts the offered path unchanged, so the feed lands at desktopFeed().
        host.key(Qt::Key_Return);
        QTRY_VERIFY(!host.hosted()->property("showingExportPrompt").toBool());
        const QByteArray feed = readFile(desktopFeed());
        // The whole feed is passed as the failure message, to show what was written instead.
        QVERIFY2(feed.contains("<title>Field Notes &amp; More</title>"), feed.constData());
        QVERIFY2(feed.contains("<link>https://notes.example.org</link>"), feed.constData());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below it.
QTEST_MAIN(DialogWiringTest)
#include "tst_dialogwiring.moc"

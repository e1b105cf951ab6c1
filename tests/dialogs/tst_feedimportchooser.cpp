/*
 * Tests importing an RSS file through the hosted import chooser, from picking the file to changing
 * the posts. The tests build a BlogViewModel, host the QML component on it in a WindowHarness,
 * then act by mouse, keyboard, accessible press or direct calls on the importer. The path under
 * test runs from the sheet's FileChooser to the FeedImporter, whose read ends in an outcome for a
 * failure or in a review for a document that could be read; posts change only once the review is
 * accepted. Each test works in its own temporary home, with feeds written below feeds/. Listing,
 * opening and closing happen over several event loop turns, so most steps poll with QTRY_ macros
 * before the next input is sent.
 */
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "WindowHarness.h"
#include "model/BlogViewModel.h"
#include "ui/FeedImporter.h"
#include "ui/FileChooser.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The viewModel binding resolves to the model passed to WindowHarness, so a test can change or
// watch its own BlogViewModel and see what the hosted chooser does with it.
const QByteArray kChooser
    = "FeedImportChooser { id: hosted; anchors.fill: parent; viewModel: host.viewModel }";

// Tests rely on the titles One and Two in this order, on the count of two items, and on the byte
// size, which a row's accessible description quotes.
const QByteArray kTwoItems
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Old</title>"
      "<item><title>One</title><link>https://example.com/1</link><description>First</description></item>"
      "<item><title>Two</title><link>https://example.com/2</link><description>Second</description></item>"
      "</channel></rss>";
// A well-formed document that can be read but gives nothing to import: it leads to the review with
// Replace disabled, not to the failure outcome.
const QByteArray kNoItems
    = "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Atom</title></feed>";

// The ways to leave the file chooser without choosing; both have to leave the model and the
// importer untouched.
enum class Dismissal { CancelButton, EscapeKey };
// What the test does once the review is open. For a feed that gives no items, Replace is a
// disabled button and the test closes the review with Cancel instead.
enum class Choice { Replace, Add, Cancel, Escape };

// Each call makes a new id, so a test that needs the same post twice must keep the returned value,
// as warningsCountTheirItems does.
BlogPost existingPost()
{
    // The title, text and link are repeated by the feed in addingNothingNewIsNotOffered, which has
    // to be recognised as this post. Change them in both places.
    return BlogPost { QUuid::createUuid(), QStringLiteral("Kept"), QStringLiteral(" "), 725846400.0,
        QStringLiteral("Kept text"), QStringLiteral("https://example.com/kept") };
}

// Every item under root, in the window's scene.
QList<QQuickItem *> itemsUnder(QQuickItem *root)
{
    // Depth first: each item is followed by its whole subtree before its next sibling, and root
    // itself is left out. shownWarnings takes its order from this.
    QList<QQuickItem *> items;
    // Goes by visual children, not QObject children, because the rows a list view builds are
    // placed in the scene through their parent item.
    for (QQuickItem *child : root->childItems())
        items += QList<QQuickItem *> { child } + itemsUnder(child);
    return items;
}

} // namespace

// These have to stand at global scope, outside the anonymous namespace above, and before the test
// functions that pass the types through addColumn and QFETCH.
Q_DECLARE_METATYPE(RSSFeedImport)
Q_DECLARE_METATYPE(Choice)

class FeedImportChooserTest : public QObject
{
    Q_OBJECT

private:
    // Lives for one data row: init makes it and cleanup ends it. It is null while the _data
    // functions run, since Qt Test calls those before init.
    std::unique_ptr<TemporaryHome> m_home;

    // Gives null if the property is absent or of another type. The tests use the result unchecked,
    // so they first verify that the host is ready.
    static FeedImporter *importerOf(const WindowHarness &host)
    {
        return host.hosted()->property("importer").value<FeedImporter *>();
    }
    // Kept as a plain QObject because the tests need only its properties and whether it is open.
    static QObject *sheetOf(const WindowHarness &host)
    {
        return host.hosted()->property("fileChooser").value<QObject *>();
    }
    // The chooser belongs to the sheet, not to the hosted root, hence the two steps. It can be
    // used before the sheet is opened, as openIn does.
    static FileChooser *chooserOf(const WindowHarness &host)
    {
        return sheetOf(host)->property("chooser").value<FileChooser *>();
    }
    // What is shown after a read that failed; reviewOf gives its counterpart for a read that
    // succeeded, even one without items.
    static QObject *outcomeOf(const WindowHarness &host)
    {
        return host.hosted()->property("outcome").value<QObject *>();
    }
    // Shown after a successful read, whether or not anything in it can be imported.
    static QObject *reviewOf(const WindowHarness &host)
    {
        return host.hosted()->property("review").value<QObject *>();
    }

    // The flag set to true marks the document as complete. With false, an RSS document gets the
    // warning that it may have been cut short.
    static RSSFeedImport readAs(const QList<BlogPost> &posts)
    {
        return { Outcome::success(), posts, { RSSDocumentKind::RSS, true } };
    }

    /// The review's warnings as shown, top to bottom.
    static QStringList shownWarnings(const WindowHarness &host)
    {
        // Searches the window's whole scene, so it does not matter where in it the review is
        // placed.
        QStringList shown;
        for (QQuickItem *item : itemsUnder(host.window()->contentItem())) {
            // Visibility in Qt Quick takes in the parents too, so a warning in a closed review is
            // skipped as well as one hidden by itself.
            if (item->objectName() == u"importWarning" && item->isVisible())
                shown.append(item->property("text").toString());
        }
        return shown;
    }

    /// Whether the chooser shows this folder, its current row placed.
    static bool listingShows(const WindowHarness &host, const QString &folder)
    {
        // Three things have to agree: the chooser's folder, the view's row count with the model's,
        // and a built current row unless the folder is empty. Checking the folder alone would let
        // keys arrive before there is a row to take them. The folder is compared as an exact URL,
        // so pass a clean path such as feeds() gives.
        auto *list = host.item(QStringLiteral("fileChooserList"));
        return chooserOf(host)->folder() == QUrl::fromLocalFile(folder)
            && list->property("count").toInt() == chooserOf(host)->listing()->rowCount()
            && (list->property("count").toInt() == 0 || list->property("currentItem").value<QQuickItem *>());
    }

    /// Opens the chooser on `folder` and waits until its listing is read.
    static void openIn(const WindowHarness &host, const QString &folder)
    {
        // The folder is set before the sheet opens, so the listing waited for below is the wanted
        // one and not that of the folder shown before.
        chooserOf(host)->openFolder(QUrl::fromLocalFile(folder));
        // A check that fails in this helper returns from the helper only; the calling test is
        // marked as failed but runs on.
        QVERIFY(QMetaObject::invokeMethod(host.hosted(), "open"));
        QTRY_VERIFY(isOpen(sheetOf(host)));
        QTRY_VERIFY(listingShows(host, folder));
    }

    /// The names the chooser lists, in its order.
    static QStringList listedNames(const WindowHarness &host)
    {
        // Read from the model rather than the view, so the result does not depend on which rows
        // have been built.
        const FolderListing *listing = chooserOf(host)->listing();
        QStringList names;
        for (int row = 0; row < listing->rowCount(); ++row)
            names.append(listing->index(row).data(FolderListing::FileNameRole).toString());
        return names;
    }

    /// The row showing this name; null until the list has built it.
    static QQuickItem *row(const WindowHarness &host, const QString &name)
    {
        // A list view builds its rows as it needs them, so callers poll with QTRY_VERIFY before
        // they click or press the row returned.
        QQuickItem *list = host.item(QStringLiteral("fileChooserList"));
        for (QQuickItem *item : itemsUnder(list)) {
            if (item->objectName() == u"fileChooserRow" && item->property("fileName").toString() == name)
                return item;
        }
        return nullptr;
    }

    // Gives an empty string while there is no current row, so it can be polled from any moment on.
    static QString currentName(const WindowHarness &host)
    {
        auto *current
            = host.item(QStringLiteral("fileChooserList"))->property("currentItem").value<QQuickItem *>();
        return current ? current->property("fileName").toString() : QString();
    }

    // Acts as a screen reader would, through the accessible press action, so no mouse position is
    // involved. The item has to be non-null and to offer an action interface; neither is checked
    // here.
    static void press(QQuickItem *item)
    {
        QAccessible::queryAccessibleInterface(item)->actionInterface()->doAction(
            QAccessibleActionInterface::pressAction());
    }

    // The name may include folders, as sub/inner.rss does. Writing an existing name again replaces
    // the content, which importEndToEnd uses to change a file under review.
    QString writeFeed(const QString &name, const QByteArray &bytes) const
    {
        const QString path = QDir(m_home->path()).filePath(QStringLiteral("feeds/") + name);
        writeFile(path, bytes);
        return path;
    }

    // Cleaning the path makes it comparable with the chooser's folder. For a home of /h, feeds()
    // turns /h/feeds/ into /h/feeds, feeds("..") gives /h and feeds(".") gives /h/feeds again.
    [[nodiscard]] QString feeds(const QString &below = {}) const
    {
        return QDir::cleanPath(QDir(m_home->path()).filePath(QStringLiteral("feeds/") + below));
    }

    /// feeds/ with folders, feeds in either case, hidden entries and files of other kinds.
    void writeFolderOfFeeds() const
    {
        // Every file holds the same valid feed, so one missing from the listing was left out for
        // its name and not its content. In feeds/ that leaves sub, Zeta, a.rss and B.XML; in sub
        // it leaves deeper and inner.rss. Many tests count key presses on these orders.
        for (const QString &name : { QStringLiteral("a.rss"), QStringLiteral("B.XML"),
                 QStringLiteral("c.txt"), QStringLiteral("d.json"), QStringLiteral("e.rss.bak"),
                 QStringLiteral(".hidden.rss"), QStringLiteral("sub/inner.rss"),
                 QStringLiteral("sub/deeper/deepest.xml"), QStringLiteral(".config/x.xml") })
            writeFeed(name, kTwoItems);
        // An empty folder, for the empty list's message. Its capital also tests the sorting: by
        // character code Z comes before s, so Zeta after sub shows that case is ignored.
        QVERIFY(QDir().mkpath(feeds(QStringLiteral("Zeta"))));
    }

private Q_SLOTS:
    // Runs before every data row, so what one row writes or deletes is never seen by the next.
    void init() { m_home = std::make_unique<TemporaryHome>(); }
    // Ends the old home before init builds the next. Left to the assignment in init, the new home
    // would be built while the old one still existed.
    void cleanup() { m_home.reset(); }

    // Also fixes where the chooser starts: before any folder is asked for, it stands in the home
    // directory.
    void listsFoldersThenMatchingFiles()
    {
        writeFolderOfFeeds();
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QCOMPARE(chooserOf(host)->folder(), QUrl::fromLocalFile(m_home->path()));

        openIn(host, feeds());
        // Folders first, then the feeds whatever their letters' case; nothing hidden.
        QCOMPARE(listedNames(host),
            (QStringList { QStringLiteral("sub"), QStringLiteral("Zeta"), QStringLiteral("a.rss"),
                QStringLiteral("B.XML") }));
        // Waits for the first row to become current, since the focus comparison below needs that
        // row to be built and focused.
        QTRY_COMPARE(currentName(host), QStringLiteral("sub"));
        // The keyboard is in the list, on its current row, as a screen reader announces it.
        QCOMPARE(host.window()->activeFocusItem(), row(host, QStringLiteral("sub")));
        // The location shows a plain local path, not a file URL.
        QCOMPARE(host.item(QStringLiteral("fileChooserLocation"))->property("text").toString(), feeds());
        // The current row is a folder, so no file is selected and Open has nothing to choose.
        QVERIFY(!host.item(QStringLiteral("fileChooserOpenButton"))->isEnabled());
    }

    // Walks the window's accessibility tree instead of a fixed list of controls, so a control
    // added later is checked without a change here.
    void everyControlIsNamedAndPressable()
    {
        writeFolderOfFeeds();
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        openIn(host, feeds());
        // B.XML is the last of the four rows; once it is built, all of them can be expected in the
        // tree.
        QTRY_VERIFY(row(host, QStringLiteral("B.XML")));

        QStringList rows;
        QStringList unnamed;
        QStringList unpressable;
        // Taking from the front and appending children walks the tree level by level with siblings
        // in order. That is why the rows collected can be compared by index below.
        QList<QAccessibleInterface *> pending { QAccessible::queryAccessibleInterface(host.window()) };
        while (!pending.isEmpty()) {
            QAccessibleInterface *node = pending.takeFirst();
            for (int i = 0; i < node->childCount(); ++i) {
                // A child may be null, and an invisible one is skipped with everything under it,
                // so closed dialogs do not count.
                if (QAccessibleInterface *child = node->child(i); child && !child->state().invisible)
                    pending.append(child);
            }
            const QAccessible::Role role = node->role();
            // Every one of these roles needs a name, but only buttons and list items need a press
            // action: a scroll bar or a text field is used in other ways.
            const bool interactive = role == QAccessible::Button || role == QAccessible::ListItem
                || role == QAccessible::EditableText || role == QAccessible::ScrollBar
                || role == QAccessible::List || role == QAccessible::Dialog;
            const QString name = node->text(QAccessible::Name);
            // The role is noted in hexadecimal, as QAccessible::Role values are usually written,
            // with the class name, because a control without a name has nothing else to be found
            // by.
            if (interactive && name.trimmed().isEmpty())
                unnamed.append(QString::number(role, 16) + u' '
                    + QString::fromLatin1(node->object()->metaObject()->className()));
            const bool pressable = node->actionInterface()
                && node->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction());
            if ((role == QAccessible::Button || role == QAccessible::ListItem) && !pressable)
                unpressable.append(name);
            if (role == QAccessible::ListItem)
                rows.append(name + QStringLiteral(": ") + node->text(QAccessible::Description));
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u'|')));
        QVERIFY2(unpressable.isEmpty(), qPrintable(unpressable.join(u'|')));
        // Also guards the checks above: with no rows in the tree they would pass without having
        // looked at one.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0], QStringLiteral("sub: Folder"));
        // Index 2 is the first file, after the folders sub and Zeta. Only the start is compared;
        // what follows the size is left open.
        QVERIFY2(rows[2].startsWith(QStringLiteral("a.rss: File, %1 bytes, ").arg(kTwoItems.size())),
            qPrintable(rows[2]));
        QCOMPARE(accessibleName(host.item(QStringLiteral("fileChooserUpButton"))), QStringLiteral("Up"));

        // An empty folder's list says that it is.
        auto *list = QAccessible::queryAccessibleInterface(host.item(QStringLiteral("fileChooserList")));
        // The list in feeds/ has rows, so it has no description. The same accessible interface is
        // asked again after the move to Zeta, which has none.
        QCOMPARE(list->text(QAccessible::Description), QString());
        chooserOf(host)->openFolder(QUrl::fromLocalFile(feeds(QStringLiteral("Zeta"))));
        QTRY_COMPARE(
            list->text(QAccessible::Description), QStringLiteral("No folders or matching files here"));
    }

    // An empty folderAfter means that the chooser stays in feeds/, and ".." that it ends in the
    // home directory. Only a row with selectedAfter goes on to press Open.
    void pressActsOnTheControl_data()
    {
        QTest::addColumn<QString>("control"); // a row's name, or a button's objectName
        QTest::addColumn<QString>("folderAfter"); // below feeds/
        QTest::addColumn<QString>("selectedAfter"); // empty: no file

        QTest::newRow("Up") << QStringLiteral("fileChooserUpButton") << QStringLiteral("..") << QString();
        QTest::newRow("a folder's row opens it")
            << QStringLiteral("sub") << QStringLiteral("sub") << QString();
        QTest::newRow("a file's row selects it")
            << QStringLiteral("B.XML") << QString() << QStringLiteral("B.XML");
    }

    // A press on a folder opens it and a press on a file only selects it. The sheet stays open in
    // both cases and nothing reaches the importer until Open.
    void pressActsOnTheControl()
    {
        QFETCH(QString, control);
        QFETCH(QString, folderAfter);
        QFETCH(QString, selectedAfter);
        writeFolderOfFeeds();
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QSignalSpy reviewed(importerOf(host), &FeedImporter::reviewChanged);
        openIn(host, feeds());
        QTRY_VERIFY(row(host, QStringLiteral("B.XML")));

        // The prefix tells a button's objectName from a row's file name, so no file used as a
        // control here may start with fileChooser.
        press(control.startsWith(u"fileChooser") ? host.item(control) : row(host, control));
        QTRY_VERIFY(listingShows(host, feeds(folderAfter)));
        // A press on a folder's row, or on Up, has to leave no file selected: an empty URL.
        QCOMPARE(chooserOf(host)->selectedFile(),
            selectedAfter.isEmpty() ? QUrl() : QUrl::fromLocalFile(feeds(selectedAfter)));
        QCOMPARE(host.item(QStringLiteral("fileChooserOpenButton"))->isEnabled(), !selectedAfter.isEmpty());
        QVERIFY(isOpen(sheetOf(host)));
        QCOMPARE(reviewed.count(), 0);
        if (selectedAfter.isEmpty())
            return;
        // Open chooses the file selected.
        press(host.item(QStringLiteral("fileChooserOpenButton")));
        QTRY_VERIFY(isOpen(reviewOf(host)));
        // No reader is set in this test, so B.XML itself is read, and the count comes from its two
        // items.
        QCOMPARE(importerOf(host)->summary(), QStringLiteral("2 items found"));
    }

    // The text in how steers the test. Any value starting with "typed" goes through the location
    // field from feeds/; the others start in feeds/sub and work on the row of inner.rss.
    void choosingAFileImportsIt_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click, then Open") << QStringLiteral("click");
        QTest::newRow("double click") << QStringLiteral("double click");
        QTest::newRow("Return on the row") << QStringLiteral("Return");
        QTest::newRow("full path typed") << QStringLiteral("typed full");
        QTest::newRow("path typed from the folder shown") << QStringLiteral("typed relative");
        QTest::newRow("path typed from home") << QStringLiteral("typed ~");
        // As in the desktop's file choosers: Ctrl+L goes to the location, its text chosen whole.
        QTest::newRow("full path typed after Ctrl+L") << QStringLiteral("typed after Ctrl+L");
    }

    // However the file is chosen, the result has to be the same: the sheet closes, that file is
    // read once and the review opens.
    void choosingAFileImportsIt()
    {
        QFETCH(QString, how);
        writeFolderOfFeeds();
        const QString feed = feeds(QStringLiteral("sub/inner.rss"));
        BlogViewModel model;
        model.addPost(existingPost());
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QList<QUrl> imports;
        // Notes each URL and then does the real read through the model. A second read or a wrong
        // path would show in imports, while the review still gets the file's true items.
        importerOf(host)->setReader([&](const QUrl &from, double moment) {
            imports.append(from);
            return model.readImport(from, moment);
        });

        // A relative path is resolved from the folder shown, so the typed cases have to start in
        // feeds/ for sub/inner.rss to lead to the file.
        openIn(host, how.startsWith(u"typed") ? feeds() : feeds(QStringLiteral("sub")));
        if (how.startsWith(u"typed")) {
            QQuickItem *location = host.item(QStringLiteral("fileChooserLocation"));
            if (how == u"typed after Ctrl+L") {
                // No Ctrl+A follows in this case: the typed path replaces the old one only if
                // Ctrl+L has itself selected the whole text.
                host.key(Qt::Key_L, Qt::ControlModifier);
            } else {
                host.click(location);
                QTRY_VERIFY(location->hasActiveFocus());
                // A click only places the cursor. Without selecting everything, the typed path
                // would be inserted into the one shown.
                host.key(Qt::Key_A, Qt::ControlModifier);
            }
            QTRY_VERIFY(location->hasActiveFocus());
            // All three spellings lead to the same file: absolute, relative to feeds/, and from
            // the home directory through ~.
            const QString typed = how == u"typed full" || how == u"typed after Ctrl+L" ? feed
                : how == u"typed relative" ? QStringLiteral("sub/inner.rss")
                                           : QStringLiteral("~/feeds/sub/inner.rss");
            host.type(typed);
            host.key(Qt::Key_Return);
        } else {
            // Folders come first, so deeper is current when sub opens and inner.rss is one row
            // below it. The single Down in the Return case counts on that.
            QTRY_COMPARE(currentName(host), QStringLiteral("deeper"));
            QTRY_VERIFY(row(host, QStringLiteral("inner.rss")));
            if (how == u"click") {
                host.click(row(host, QStringLiteral("inner.rss")));
                // One click selects without importing; the sheet is still open and Open has to be
                // clicked.
                QCOMPARE(chooserOf(host)->selectedFile(), QUrl::fromLocalFile(feed));
                QVERIFY(isOpen(sheetOf(host)));
                host.click(host.item(QStringLiteral("fileChooserOpenButton")));
            } else if (how == u"double click") {
                QQuickItem *file = row(host, QStringLiteral("inner.rss"));
                // Sent to the window at the centre of the row, in scene coordinates. No click on
                // Open follows, so the double click alone has to choose the file.
                QTest::mouseDClick(host.window(), Qt::LeftButton, Qt::NoModifier,
                    file->mapToScene(QPointF(file->width() / 2, file->height() / 2)).toPoint());
            } else {
                host.key(Qt::Key_Down);
                QCOMPARE(currentName(host), QStringLiteral("inner.rss"));
                host.key(Qt::Key_Return);
            }
        }

        QTRY_VERIFY(!sheetOf(host)->property("visible").toBool());
        // Compares the whole list, so a file chosen twice, as by a double click handled once per
        // click, would fail.
        QCOMPARE(imports, QList<QUrl> { QUrl::fromLocalFile(feed) });
        QTRY_VERIFY(isOpen(reviewOf(host)));
        QCOMPARE(
            importerOf(host)->shownTitles(), (QStringList { QStringLiteral("One"), QStringLiteral("Two") }));
        // The review is only a proposal: the two items found are not among the posts yet.
        QCOMPARE(titlesOf(model.posts()), QStringList { QStringLiteral("Kept") });
    }

    void cancellingChangesNothing_data()
    {
        QTest::addColumn<Dismissal>("dismissal");
        QTest::newRow("Cancel button") << Dismissal::CancelButton;
        QTest::newRow("Escape key") << Dismissal::EscapeKey;
    }

    // Cancelling is tried with a file selected and Open enabled, the state in which a choice could
    // slip through by mistake.
    void cancellingChangesNothing()
    {
        QFETCH(Dismissal, dismissal);
        writeFolderOfFeeds();
        BlogViewModel model;
        model.addPost(existingPost());
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        // The spies start after addPost, so the change made by the set-up is not counted.
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);
        QSignalSpy reported(importerOf(host), &FeedImporter::reported);
        QSignalSpy reviewed(importerOf(host), &FeedImporter::reviewChanged);

        openIn(host, feeds());
        QTRY_VERIFY(row(host, QStringLiteral("a.rss")));
        host.click(row(host, QStringLiteral("a.rss")));
        QVERIFY(host.item(QStringLiteral("fileChooserOpenButton"))->isEnabled());
        if (dismissal == Dismissal::CancelButton)
            host.click(host.item(QStringLiteral("fileChooserCancelButton")));
        else
            host.key(Qt::Key_Escape);

        QTRY_VERIFY(!sheetOf(host)->property("visible").toBool());
        // Nothing signals that an import did not happen, so the test gives the event loop a fixed
        // time before it looks at the counts.
        QTest::qWait(50); // an import would apply from the event loop
        QCOMPARE(reported.count(), 0);
        QCOMPARE(reviewed.count(), 0);
        QCOMPARE(willChange.count(), 0);
        QCOMPARE(titlesOf(model.posts()), QStringList { QStringLiteral("Kept") });
        QVERIFY(!outcomeOf(host)->property("visible").toBool());
        QVERIFY(!reviewOf(host)->property("visible").toBool());
    }

    // Every row starts in feeds/ on sub, with the order sub, Zeta, a.rss, B.XML. openEnabled is
    // true just where the keys end on a file.
    void keyboardMovesAndOpens_data()
    {
        QTest::addColumn<QList<QKeyCombination>>("keys");
        QTest::addColumn<QString>("folderAfter"); // below feeds/
        QTest::addColumn<QString>("currentAfter");
        QTest::addColumn<bool>("openEnabled");

        const QKeyCombination down(Qt::Key_Down);
        const QKeyCombination ret(Qt::Key_Return);
        // From sub, the first Down reaches Zeta and the second a.rss. Moving onto a file selects
        // it, so Open becomes enabled.
        QTest::newRow("Down moves to a file and selects it")
            << QList { down, down } << QString() << QStringLiteral("a.rss") << true;
        QTest::newRow("Up at the first row stays")
            << QList { QKeyCombination(Qt::Key_Up) } << QString() << QStringLiteral("sub") << false;
        QTest::newRow("End, then Home")
            << QList { QKeyCombination(Qt::Key_End), QKeyCombination(Qt::Key_Home) } << QString()
            << QStringLiteral("sub") << false;
        QTest::newRow("End reaches the last file")
            << QList { QKeyCombination(Qt::Key_End) } << QString() << QStringLiteral("B.XML") << true;
        // The only entry starting with b, in either case, is B.XML.
        QTest::newRow("a letter goes to a name starting with it")
            << QList { QKeyCombination(Qt::Key_B) } << QString() << QStringLiteral("B.XML") << true;
        QTest::newRow("Space presses the row, as a click does")
            << QList { QKeyCombination(Qt::Key_Space) } << QStringLiteral("sub") << QStringLiteral("deeper")
            << false;
        QTest::newRow("Return opens a folder")
            << QList { ret } << QStringLiteral("sub") << QStringLiteral("deeper") << false;
        QTest::newRow("Enter opens a folder") << QList { QKeyCombination(Qt::Key_Enter) }
                                              << QStringLiteral("sub") << QStringLiteral("deeper") << false;
        // Down reaches Zeta, Return opens it and Backspace returns to feeds/ with Zeta current.
        // The empty folder matters: Backspace has to work with no row to take the focus.
        QTest::newRow("Backspace goes up to the folder left")
            << QList { down, ret, QKeyCombination(Qt::Key_Backspace) } << QString() << QStringLiteral("Zeta")
            << false;
        // With Alt, Up leaves the folder; without it, Up only moves within the list and stops at
        // the first row.
        QTest::newRow("Alt+Up goes up to the folder left")
            << QList { ret, QKeyCombination(Qt::AltModifier, Qt::Key_Up) } << QString()
            << QStringLiteral("sub") << false;
        // The folder left becomes current in its parent too: from feeds/ up to home, the current
        // row is feeds.
        QTest::newRow("Backspace at feeds/ shows home")
            << QList { QKeyCombination(Qt::Key_Backspace) } << QStringLiteral("..") << QStringLiteral("feeds")
            << false;
    }

    // None of the key sequences chooses a file, so the sheet has to stay open and chosen must not
    // be emitted.
    void keyboardMovesAndOpens()
    {
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QString, folderAfter);
        QFETCH(QString, currentAfter);
        QFETCH(bool, openEnabled);
        writeFolderOfFeeds();
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QSignalSpy chosen(chooserOf(host), &FileChooser::chosen);
        openIn(host, feeds());
        QTRY_COMPARE(currentName(host), QStringLiteral("sub"));

        for (const QKeyCombination key : keys) {
            // Remembers the folder to see whether the key changed it. If so, the loop waits for
            // the new listing, because the next key acts on its current row; keys that stay in the
            // folder need no wait.
            const QUrl folder = chooserOf(host)->folder();
            host.key(key.key(), key.keyboardModifiers());
            // A new folder's first row, or the folder left, becomes current once it is read.
            if (chooserOf(host)->folder() != folder)
                QTRY_VERIFY(listingShows(host, chooserOf(host)->folder().toLocalFile()));
        }
        QCOMPARE(chooserOf(host)->folder(), QUrl::fromLocalFile(feeds(folderAfter)));
        QTRY_COMPARE(currentName(host), currentAfter);
        QCOMPARE(host.item(QStringLiteral("fileChooserOpenButton"))->isEnabled(), openEnabled);
        QVERIFY(isOpen(sheetOf(host)));
        QCOMPARE(chosen.count(), 0);
    }

    // Typing on the list spells a name's start, the spaces in it included.
    void typingSpellsNamesWithSpaces_data()
    {
        // In both texts a space comes after a letter. On its own Space presses the row, as
        // keyboardMovesAndOpens checks; within a name being spelt it has to count as a character.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("currentAfter");
        QTest::newRow("one space") << QStringLiteral("my n") << QStringLiteral("my notes.rss");
        QTest::newRow("two spaces") << QStringLiteral("my old n") << QStringLiteral("my old notes.rss");
    }

    // The names share beginnings, so each character matters: "my" fits all five, "my " four, "my
    // n" only my notes.rss. In the longer case "my old " fits two and the final n settles it.
    void typingSpellsNamesWithSpaces()
    {
        QFETCH(QString, typed);
        QFETCH(QString, currentAfter);
        for (const QString &name : { QStringLiteral("my feed.rss"), QStringLiteral("my notes.rss"),
                 QStringLiteral("my old feed.rss"), QStringLiteral("my old notes.rss"),
                 QStringLiteral("mystery.rss") })
            writeFeed(name, kTwoItems);
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        openIn(host, feeds());
        QTRY_COMPARE(currentName(host), QStringLiteral("my feed.rss"));
        // Starts from the last row, mystery.rss, which neither text leads to, so reaching the
        // expected name has to come from the typing.
        host.key(Qt::Key_End);
        QTRY_COMPARE(currentName(host), QStringLiteral("mystery.rss"));
        host.type(typed);
        QTRY_COMPARE(currentName(host), currentAfter);
        // A space taken as a press on a file's row would select it, and Return is never sent, so
        // the sheet has to be open still.
        QVERIFY(isOpen(sheetOf(host)));
    }

    // The list is a single stop in the Tab order: Tab leaves it from the current row and comes
    // back to that same row.
    void tabGoesRoundTheSheet()
    {
        writeFolderOfFeeds();
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        openIn(host, feeds());
        host.key(Qt::Key_End); // a file, so that Open takes the focus too
        // Names a list row by its file and any other item by its objectName, so one list of
        // strings can describe the whole round.
        const auto focused = [&] {
            QQuickItem *item = host.window()->activeFocusItem();
            return item->objectName() == u"fileChooserRow" ? item->property("fileName").toString()
                                                           : item->objectName();
        };
        QStringList forward;
        // Five steps make one full round: Cancel, Open, Up, the location and the row where it
        // started.
        for (int i = 0; i < 5; ++i) {
            host.key(Qt::Key_Tab);
            forward.append(focused());
        }
        QCOMPARE(forward,
            (QStringList { QStringLiteral("fileChooserCancelButton"), QStringLiteral("fileChooserOpenButton"),
                QStringLiteral("fileChooserUpButton"), QStringLiteral("fileChooserLocation"),
                QStringLiteral("B.XML") }));
        QStringList backward;
        for (int i = 0; i < 5; ++i) {
            // Shift+Tab reaches a window as Key_Backtab with Shift held, so the test sends that
            // rather than Key_Tab.
            host.key(Qt::Key_Backtab, Qt::ShiftModifier);
            backward.append(focused());
        }
        QCOMPARE(backward,
            (QStringList { QStringLiteral("fileChooserLocation"), QStringLiteral("fileChooserUpButton"),
                QStringLiteral("fileChooserOpenButton"), QStringLiteral("fileChooserCancelButton"),
                QStringLiteral("B.XML") }));
    }

    // The home directory does not exist yet when these rows are made, so <feeds> holds its place
    // until the test replaces it with the real path.
    void typedPaths_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("folderAfter"); // below feeds/; empty: the file was chosen
        QTest::addColumn<bool>("error");

        QTest::newRow("folder") << QStringLiteral("<feeds>/sub/deeper") << QStringLiteral("sub/deeper")
                                << false;
        // The path passes through sub and out again. The chooser has to end on the clean path,
        // since the folder and the location text are compared with feeds/Zeta.
        QTest::newRow("folder from the one shown")
            << QStringLiteral("sub/../Zeta") << QStringLiteral("Zeta") << false;
        QTest::newRow("home") << QStringLiteral("~") << QStringLiteral("..") << false;
        // The replaced path starts with a slash, which gives the three slashes of a local file
        // URL.
        QTest::newRow("file URL") << QStringLiteral("file://<feeds>/a.rss") << QString() << false;
        // The folder is written as "." because an empty value means that a file was chosen;
        // feeds(".") is cleaned to feeds/ itself, the folder that stays shown.
        QTest::newRow("nothing there") << QStringLiteral("missing.rss") << QStringLiteral(".") << true;
    }

    // A typed folder is opened, a typed file is chosen, and a path to nothing shows an error
    // without leaving the folder.
    void typedPaths()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folderAfter);
        QFETCH(bool, error);
        typed.replace(QStringLiteral("<feeds>"), feeds());
        writeFolderOfFeeds();
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QSignalSpy chosen(chooserOf(host), &FileChooser::chosen);
        openIn(host, feeds());

        QQuickItem *location = host.item(QStringLiteral("fileChooserLocation"));
        host.click(location);
        QTRY_VERIFY(location->hasActiveFocus());
        host.key(Qt::Key_A, Qt::ControlModifier);
        host.type(typed);
        host.key(Qt::Key_Return);

        if (folderAfter.isEmpty()) {
            QCOMPARE(chosen.count(), 1);
            QCOMPARE(chosen.first().first().toUrl(), QUrl::fromLocalFile(feeds(QStringLiteral("a.rss"))));
            return;
        }
        QCOMPARE(chosen.count(), 0);
        QVERIFY(isOpen(sheetOf(host)));
        QTRY_VERIFY(listingShows(host, feeds(folderAfter)));
        QQuickItem *errorLine = host.item(QStringLiteral("fileChooserError"));
        QCOMPARE(errorLine->isVisible(), error);
        if (error) {
            // The name was typed without a folder, but the message has to give the full path,
            // which shows where it was looked for.
            QVERIFY2(errorLine->property("text").toString().contains(feeds(QStringLiteral("missing.rss"))),
                qPrintable(errorLine->property("text").toString()));
            // What was typed stays to be mended.
            QCOMPARE(location->property("text").toString(), typed);
        } else {
            // After a folder opens, the typed text gives way to its clean path: sub/../Zeta
            // becomes the full path of Zeta.
            QCOMPARE(location->property("text").toString(), feeds(folderAfter));
        }
    }

    // Covers three openings: one that browses into a folder, one that finds it again, and one
    // after the folder has been deleted.
    void laterOpeningsKeepTheFolderBrowsed()
    {
        writeFolderOfFeeds();
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        openIn(host, feeds(QStringLiteral("sub")));
        // The first row of sub is the folder deeper, so Return goes one level down.
        host.key(Qt::Key_Return);
        QTRY_VERIFY(listingShows(host, feeds(QStringLiteral("sub/deeper"))));
        host.key(Qt::Key_Escape);
        QTRY_VERIFY(!sheetOf(host)->property("visible").toBool());

        // Opened directly and not through openIn, which would set a folder and hide whether the
        // chooser remembers its own.
        QVERIFY(QMetaObject::invokeMethod(host.hosted(), "open"));
        QTRY_VERIFY(isOpen(sheetOf(host)));
        QCOMPARE(chooserOf(host)->folder(), QUrl::fromLocalFile(feeds(QStringLiteral("sub/deeper"))));
        QTRY_COMPARE(currentName(host), QStringLiteral("deepest.xml"));
        host.key(Qt::Key_Escape);
        QTRY_VERIFY(!sheetOf(host)->property("visible").toBool());

        // Once that folder has gone, the nearest one still there.
        QVERIFY(QDir(feeds(QStringLiteral("sub"))).removeRecursively());
        QVERIFY(QMetaObject::invokeMethod(host.hosted(), "open"));
        QTRY_VERIFY(isOpen(sheetOf(host)));
        // The remembered folder sub/deeper went together with its parent sub, so the search
        // upwards ends at feeds/, two levels up.
        QTRY_VERIFY(listingShows(host, feeds()));
        QCOMPARE(listedNames(host).constFirst(), QStringLiteral("Zeta"));
    }

    void listingFollowsTheFolderWhileOpen()
    {
        writeFolderOfFeeds();
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        openIn(host, feeds());
        // Two steps, over Zeta to a.rss: the current row has to be a file for the selection to be
        // followed below.
        host.key(Qt::Key_Down);
        host.key(Qt::Key_Down);
        QCOMPARE(currentName(host), QStringLiteral("a.rss"));

        // A file saved meanwhile shows, and the current row stays where it was.
        writeFeed(QStringLiteral("0-new.rss"), kTwoItems);
        // The new name sorts before a.rss and pushes it from the third row to the fourth. A
        // current row kept by index would now be on 0-new.rss.
        QTRY_COMPARE(listedNames(host),
            (QStringList { QStringLiteral("sub"), QStringLiteral("Zeta"), QStringLiteral("0-new.rss"),
                QStringLiteral("a.rss"), QStringLiteral("B.XML") }));
        QTRY_COMPARE(currentName(host), QStringLiteral("a.rss"));
        QCOMPARE(chooserOf(host)->selectedFile(), QUrl::fromLocalFile(feeds(QStringLiteral("a.rss"))));

        // The current file gone, nothing is selected.
        QVERIFY(QFile::remove(feeds(QStringLiteral("a.rss"))));
        QTRY_VERIFY(!listedNames(host).contains(QStringLiteral("a.rss")));
        // With its file gone, the current row falls back to the first one. That is a folder, so
        // the selection is emptied and Open disabled.
        QTRY_COMPARE(currentName(host), QStringLiteral("sub"));
        QCOMPARE(chooserOf(host)->selectedFile(), QUrl());
        QVERIFY(!host.item(QStringLiteral("fileChooserOpenButton"))->isEnabled());

        // Closed, it leaves the folder alone; the next opening lists it as it is.
        host.key(Qt::Key_Escape);
        QTRY_VERIFY(!sheetOf(host)->property("visible").toBool());
        writeFeed(QStringLiteral("1-later.rss"), kTwoItems);
        // Time for a watcher still running to pick up the new file; the check below would
        // otherwise pass just for being early.
        QTest::qWait(200);
        QVERIFY(!listedNames(host).contains(QStringLiteral("1-later.rss")));
        QVERIFY(QMetaObject::invokeMethod(host.hosted(), "open"));
        QTRY_VERIFY(isOpen(sheetOf(host)));
        // Checked without polling: by the time the sheet is open, its listing has to be up to
        // date.
        QVERIFY(listedNames(host).contains(QStringLiteral("1-later.rss")));
    }

    // The rows shared with the outcome test below; they supply the bool column dark.
    void chooserReadsInLightAndDarkPalettes_data() { addPaletteRows(); }

    void chooserReadsInLightAndDarkPalettes()
    {
        QFETCH(bool, dark);
        writeFolderOfFeeds();
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        // Set before the chooser opens, so the rows are measured in the colours of this palette.
        host.setPalette(desktopPalette(dark));
        openIn(host, feeds());
        // Makes Zeta current, so the loop measures a highlighted row as well as ordinary ones, and
        // a folder as well as a file.
        host.key(Qt::Key_Down);
        QTRY_VERIFY(row(host, QStringLiteral("a.rss")));

        // Every text of the current row and of the others, on the row's fill.
        int texts = 0;
        for (const QString &name :
            { QStringLiteral("sub"), QStringLiteral("Zeta"), QStringLiteral("a.rss") }) {
            QQuickItem *shown = row(host, name);
            const QColor fill = shown->property("fill").value<QColor>();
            for (QQuickItem *item : itemsUnder(shown)) {
                // Other items in a row, and texts that are hidden, have no lettering to be read
                // against the fill.
                if (!item->inherits("QQuickText") || !item->isVisible())
                    continue;
                const QColor text = item->property("color").value<QColor>();
                QVERIFY2(contrast(text, fill) >= 4.5,
                    qPrintable(name + QStringLiteral(": ") + item->property("text").toString() + u' '
                        + text.name() + QStringLiteral(" on ") + fill.name()));
                ++texts;
            }
        }
        // Six texts over the three rows. Without the count the loop would also pass if it found no
        // text at all.
        QCOMPARE(texts, 6);
        QCOMPARE(currentName(host), QStringLiteral("Zeta"));
    }

    // Calls the importer directly, since only what follows a choice is tested, and sets a reader
    // that always fails.
    void unreadableFileIsReported()
    {
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        FeedImporter *importer = importerOf(host);
        int reads = 0;
        importer->setReader([&](const QUrl &, double) {
            ++reads;
            return RSSFeedImport { Outcome::failure(QStringLiteral("No such file or directory")), {}, {} };
        });

        // An empty URL means that nothing was chosen: it is dropped before the reader is called,
        // and no failure is shown.
        importer->importFrom(QUrl());
        QCOMPARE(reads, 0);
        QVERIFY(!outcomeOf(host)->property("visible").toBool());

        // No such file is needed, because the reader above never opens what it is given.
        importer->importFrom(QUrl::fromLocalFile(QStringLiteral("/tmp/feed.xml")));
        QCOMPARE(reads, 1);
        QVERIFY(importer->failed());
        QTRY_VERIFY(isOpen(outcomeOf(host)));
        QVERIFY(!reviewOf(host)->property("visible").toBool());
        // The message is the importer's own general line; the detail is the text of the failure,
        // passed on as the reader gave it.
        QCOMPARE(host.item(QStringLiteral("importMessage"))->property("text").toString(),
            QStringLiteral("Failed to read RSS file"));
        QCOMPARE(host.item(QStringLiteral("importDetail"))->property("text").toString(),
            QStringLiteral("No such file or directory"));
    }

    // The rows hold finished reads, so each kind of document can be reviewed without a file. The
    // "1 post" in the notes is the one existingPost adds.
    void reviewSaysWhatWasFound_data()
    {
        QTest::addColumn<RSSFeedImport>("read");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("replaceNote");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("canImport");

        BlogPost untitled = titledPost(QString());
        QTest::newRow("one item") << readAs({ titledPost("One") }) << QStringLiteral("1 item found")
                                  << QStringLiteral("Replace Posts takes the place of your 1 post.")
                                  << QStringList {} << true;
        // Two warnings at once, the one about the document before the one about its items. Neither
        // prevents the import.
        QTest::newRow("cut short, untitled")
            << RSSFeedImport { Outcome::success(), { titledPost("One"), untitled },
                   { RSSDocumentKind::RSS, false } }
            << QStringLiteral("2 items found")
            << QStringLiteral("Replace Posts takes the place of your 1 post.")
            << QStringList { QStringLiteral("⚠ The file ends before </rss>: it may have been cut short."),
                   QStringLiteral("⚠ 1 item without a title.") }
            << true;
        // A file that is no RSS document says what it is, not that it was cut short.
        const auto noFeed = [](const char *tag, RSSDocumentKind kind, const char *warning) {
            // Every kind here carries the same false flag as the cut-short row above, so the kind
            // has to decide which warning is shown. The text is decoded as UTF-8 because of its
            // warning sign.
            QTest::newRow(tag) << RSSFeedImport { Outcome::success(), {}, { kind, false } }
                               << QStringLiteral("No items found")
                               << QStringLiteral("Your posts are unchanged.")
                               << QStringList { QString::fromUtf8(warning) } << false;
        };
        noFeed("atom", RSSDocumentKind::Atom, "⚠ This is an Atom feed: it has no RSS items to import.");
        noFeed("RSS 1.0", RSSDocumentKind::RSS1,
            "⚠ This is an RSS 1.0 feed: it has no RSS 2.0 items to import.");
        noFeed("empty", RSSDocumentKind::Empty, "⚠ The file is empty: it has no RSS items to import.");
        noFeed("web page", RSSDocumentKind::NotAFeed,
            "⚠ This file is not an RSS feed: it has no RSS items to import.");
    }

    // Checks the review against the read alone: texts, warnings, which buttons can be used and
    // where the focus starts.
    void reviewSaysWhatWasFound()
    {
        QFETCH(RSSFeedImport, read);
        QFETCH(QString, summary);
        QFETCH(QString, replaceNote);
        QFETCH(QStringList, warnings);
        QFETCH(bool, canImport);
        BlogViewModel model;
        model.addPost(existingPost());
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        // Returns the row's read whatever the URL, so the path passed on the next line is only a
        // token.
        importerOf(host)->setReader([&](const QUrl &, double) { return read; });
        importerOf(host)->importFrom(QUrl::fromLocalFile(QStringLiteral("/tmp/feed.xml")));
        QTRY_VERIFY(isOpen(reviewOf(host)));
        QCOMPARE(host.item(QStringLiteral("importSummary"))->property("text").toString(), summary);
        QCOMPARE(host.item(QStringLiteral("importReplaceNote"))->property("text").toString(), replaceNote);
        QCOMPARE(shownWarnings(host), warnings);
        QCOMPARE(host.item(QStringLiteral("importReplaceButton"))->isEnabled(), canImport);
        QCOMPARE(host.item(QStringLiteral("importAddButton"))->isEnabled(), canImport);
        // A greyed default looks greyed, as its neighbour does, not ready to be pressed.
        const auto labelColour = [&host](const char *name) {
            return host.item(QLatin1String(name))
                ->property("contentItem")
                .value<QQuickItem *>()
                ->property("color");
        };
        // When both buttons are enabled, the default one has a label colour of its own; when both
        // are disabled, the two colours have to match. For canImport true the comparison is
        // therefore expected to be false.
        QCOMPARE(labelColour("importReplaceButton") == labelColour("importAddButton"), !canImport);
        // The focus starts on the button that Return should press. With nothing to import that is
        // Cancel, since a disabled button cannot take keys.
        QCOMPARE(host.window()->activeFocusItem()->objectName(),
            canImport ? QStringLiteral("importReplaceButton") : QStringLiteral("importCancelButton"));
    }

    // One and three check the singular and plural of each sentence, pronouns included: "it is
    // dated now" against "they are dated now".
    void warningsCountTheirItems_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("one of each")
            << 1
            << QStringList { QStringLiteral("⚠ 1 item without a title."),
                   QStringLiteral("⚠ 1 item with a date that could not be read: it is dated now."),
                   QStringLiteral("⚠ 1 item without a description: its post has no text."),
                   QStringLiteral("⚠ 1 item already among your posts: Add to Posts skips it.") };
        QTest::newRow("three of each")
            << 3
            << QStringList { QStringLiteral("⚠ 3 items without a title."),
                   QStringLiteral("⚠ 3 items with a date that could not be read: they are dated now."),
                   QStringLiteral("⚠ 3 items without a description: their posts have no text."),
                   QStringLiteral("⚠ 3 items already among your posts: Add to Posts skips them.") };
    }

    // Each faulty item has one fault only, so every warning's number equals count: with 3 rounds
    // there are 12 posts, and each warning names 3.
    void warningsCountTheirItems()
    {
        QFETCH(int, count);
        QFETCH(QStringList, warnings);
        BlogViewModel model;
        // Held in a variable so that the reader below can copy the very post the model has.
        const BlogPost kept = existingPost();
        model.addPost(kept);
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        // Each round: an item without a title, one the reading dated at the import, one without a
        // description, one already kept.
        importerOf(host)->setReader([&](const QUrl &, double importMoment) {
            QList<BlogPost> posts;
            for (int i = 0; i < count; ++i) {
                posts.append(titledPost(QString()));
                BlogPost undated = titledPost(QStringLiteral("Undated %1").arg(i));
                // A date equal to the moment of the import is how the review knows an item whose
                // date could not be read, so the value passed in has to be used unchanged.
                undated.date = importMoment;
                posts.append(undated);
                BlogPost bare = titledPost(QStringLiteral("Bare %1").arg(i));
                // A description of a single space counts as having no text.
                bare.description = QStringLiteral(" ");
                posts.append(bare);
                BlogPost again = kept;
                // A new id, as an item read from a file would have: the post has to be recognised
                // by its content.
                again.id = QUuid::createUuid();
                posts.append(again);
            }
            return readAs(posts);
        });
        importerOf(host)->importFrom(QUrl::fromLocalFile(QStringLiteral("/tmp/feed.xml")));
        QTRY_VERIFY(isOpen(reviewOf(host)));
        QCOMPARE(shownWarnings(host), warnings);

        // Warnings, not failures: in the warning colour of the feed check's findings, not in red.
        const QColor background
            = reviewOf(host)->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        for (QQuickItem *item : itemsUnder(host.window()->contentItem())) {
            if (item->objectName() != u"importWarning")
                continue;
            const QColor text = item->property("color").value<QColor>();
            // Bounds the hue to the range of orange and yellow; red lies near 0 and would fail.
            QVERIFY2(text.hslHue() >= 30 && text.hslHue() <= 50, qPrintable(text.name()));
            QVERIFY2(contrast(text, background) >= 4.5, qPrintable(text.name() + " on " + background.name()));
        }
    }

    void outcomeReadsInLightAndDarkPalettes_data() { addPaletteRows(); }

    // Checks that the failure dialog follows the palette and that its texts stand out from its
    // background.
    void outcomeReadsInLightAndDarkPalettes()
    {
        QFETCH(bool, dark);
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        host.setPalette(desktopPalette(dark));
        importerOf(host)->setReader([&](const QUrl &, double) {
            return RSSFeedImport { Outcome::failure(QStringLiteral("Is a directory")), {}, {} };
        });
        importerOf(host)->importFrom(QUrl::fromLocalFile(QStringLiteral("/tmp/feed.xml")));
        QTRY_VERIFY(isOpen(outcomeOf(host)));

        const QColor background = outcomeOf(host)
                                      ->property("background")
                                      .value<QQuickItem *>()
                                      ->property("color")
                                      .value<QColor>();
        // Fixes the background first, so the contrasts below are measured against the palette's
        // window colour and not one set by hand.
        QCOMPARE(background, desktopPalette(dark).color(QPalette::Window));
        for (const QString &name : { QStringLiteral("importMessage"), QStringLiteral("importDetail") }) {
            QQuickItem *label = host.item(name);
            if (!label->isVisible())
                continue;
            const QColor text = label->property("color").value<QColor>();
            QVERIFY2(contrast(text, background) >= 4.5,
                qPrintable(name + ": " + text.name() + " on " + background.name()));
        }
    }

    // A feed of posts all there already adds nothing: Add is not offered, and asked for all the same
    // it reports nothing, since a report's Undo would undo the change made before.
    void addingNothingNewIsNotOffered()
    {
        // The same title, link and text as existingPost, but no date, so the match cannot depend
        // on one.
        const QString feed = writeFeed(QStringLiteral("kept.xml"),
            "<rss version=\"2.0\"><channel><title>Mine</title><item><title>Kept</title>"
            "<link>https://example.com/kept</link><description>Kept text</description></item>"
            "</channel></rss>");
        BlogViewModel model;
        model.addPost(existingPost());
        BlogPost edited = model.posts().first();
        edited.title = QStringLiteral("Kept");
        // The kept post now differs from the feed in its text and still has to count as the same
        // item. The edit also puts a known entry, Edit Post, on the undo stack.
        edited.description = QStringLiteral("Edited text");
        model.updatePost(edited);
        QCOMPARE(model.undoText(), QStringLiteral("Edit Post"));
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        // Attached after the edit, so any report counted comes from the import.
        QSignalSpy changes(&model, &BlogViewModel::changeReported);

        importerOf(host)->importFrom(QUrl::fromLocalFile(feed));
        QTRY_VERIFY(isOpen(reviewOf(host)));
        QVERIFY(host.item(QStringLiteral("importReplaceButton"))->isEnabled());
        QVERIFY(!host.item(QStringLiteral("importAddButton"))->isEnabled());
        // Called past the disabled button, to test the importer's own guard: the review stays open
        // as if nothing had been asked.
        importerOf(host)->addToPosts();
        QVERIFY(importerOf(host)->reviewing());
        // The same guard one level down: the model given no posts at all must not report or add an
        // undo step.
        model.importAdding({});
        QCOMPARE(changes.count(), 0);
        QCOMPARE(model.undoText(), QStringLiteral("Edit Post"));
        QCOMPARE(model.posts().first().description, QStringLiteral("Edited text"));
    }

    // An empty reported text means that the model must not change at all, and the test then
    // expects no signal from it.
    void importEndToEnd_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<QStringList>("titlesAfter");
        QTest::addColumn<QString>("reported"); // at the foot of the window; empty when nothing changes

        QTest::newRow("replace") << kTwoItems << Choice::Replace
                                 << QStringList { QStringLiteral("One"), QStringLiteral("Two") }
                                 << QStringLiteral("Imported 2 posts, replacing 1");
        // Imported posts go before the one already there, in the order of the feed.
        QTest::newRow("add") << kTwoItems << Choice::Add
                             << QStringList { QStringLiteral("One"), QStringLiteral("Two"),
                                    QStringLiteral("Kept") }
                             << QStringLiteral("Imported 2 posts");
        QTest::newRow("cancel") << kTwoItems << Choice::Cancel << QStringList { QStringLiteral("Kept") }
                                << QString();
        QTest::newRow("escape") << kTwoItems << Choice::Escape << QStringList { QStringLiteral("Kept") }
                                << QString();
        // The same choice as in the first row, but the start of the row's name, Return, makes the
        // test press the key instead of clicking the button.
        QTest::newRow("Return replaces")
            << kTwoItems << Choice::Replace << QStringList { QStringLiteral("One"), QStringLiteral("Two") }
            << QStringLiteral("Imported 2 posts, replacing 1");
        QTest::newRow("feed without items keeps them")
            << kNoItems << Choice::Replace << QStringList { QStringLiteral("Kept") } << QString();
        QTest::newRow("unreadable file keeps them")
            << QByteArray() << Choice::Replace << QStringList { QStringLiteral("Kept") } << QString();
        // The byte 0xFF never occurs in UTF-8, so the read has to fail. The test also looks for
        // this first byte to expect the outcome instead of the review.
        QTest::newRow("not UTF-8 keeps them") << QByteArray("\xff<rss></rss>") << Choice::Replace
                                              << QStringList { QStringLiteral("Kept") } << QString();
    }

    // Uses the real reader from file to posts, and checks what is reported as well as what is
    // kept.
    void importEndToEnd()
    {
        QFETCH(QByteArray, content);
        QFETCH(Choice, choice);
        QFETCH(QStringList, titlesAfter);
        QFETCH(QString, reported);
        // Null and empty differ here: a null array leaves the file unwritten, and the path then
        // points to nothing.
        const QString feed = content.isNull()
            ? QDir(m_home->path()).filePath(QStringLiteral("feeds/gone.xml"))
            : writeFeed(QStringLiteral("feed.xml"), content);
        BlogViewModel model;
        model.addPost(existingPost());
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);
        QSignalSpy changes(&model, &BlogViewModel::changeReported);

        // Called by name with a QUrl, which works only while importFrom can be invoked from QML.
        QVERIFY(QMetaObject::invokeMethod(
            importerOf(host), "importFrom", Q_ARG(QUrl, QUrl::fromLocalFile(feed))));
        // Both kinds of unreadable file end in the outcome, where there is no choice to make, so
        // the row's choice is not used.
        if (content.isNull() || content.startsWith('\xff')) {
            QTRY_VERIFY(isOpen(outcomeOf(host)));
        } else {
            QTRY_VERIFY(isOpen(reviewOf(host)));
            // Nothing has changed while the review is shown, and a file changed now is not read again.
            QTest::qWait(50);
            QCOMPARE(willChange.count(), 0);
            // Replaces the file under review with one without items. Replace and Add still have to
            // bring in One and Two, from the read already made.
            writeFeed(QStringLiteral("feed.xml"), kNoItems);
            // False for the feed without items, where clicking Replace would do nothing and the
            // review would stay open; Cancel closes it instead.
            const bool enabled = host.item(QStringLiteral("importReplaceButton"))->isEnabled();
            switch (choice) {
            case Choice::Replace:
                if (QByteArray(QTest::currentDataTag()).startsWith("Return"))
                    host.key(Qt::Key_Return);
                else if (enabled)
                    host.click(host.item(QStringLiteral("importReplaceButton")));
                else
                    host.click(host.item(QStringLiteral("importCancelButton")));
                break;
            case Choice::Add:
                host.click(host.item(QStringLiteral("importAddButton")));
                break;
            case Choice::Cancel:
                host.click(host.item(QStringLiteral("importCancelButton")));
                break;
            case Choice::Escape:
                host.key(Qt::Key_Escape);
                break;
            }
            QTRY_VERIFY(!reviewOf(host)->property("visible").toBool());
        }
        QTRY_COMPARE(titlesOf(model.posts()), titlesAfter);
        // Leaves time for a second change that might arrive late, so that the counts below are
        // final.
        QTest::qWait(50);
        // However many posts come in, the import is one change with one report: importing two
        // posts gives a count of 1 for each signal.
        QCOMPARE(willChange.count(), reported.isEmpty() ? 0 : 1);
        QCOMPARE(changes.count(), reported.isEmpty() ? 0 : 1);
        if (!reported.isEmpty())
            QCOMPARE(changes.first().first().toString(), reported);
        QVERIFY(!importerOf(host)->reviewing());
    }
};

// The class is declared in a .cpp file, so the code moc generates for its Q_OBJECT has to be
// included here, after the class it refers to.
QTEST_MAIN(FeedImportChooserTest)
#include "tst_feedimportchooser.moc"

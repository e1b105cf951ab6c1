// A 1366 × 768 laptop at 125 %: a screen of 1093 × 614 points. The window opens within it, and every
// sheet fits the window, its buttons in view; in a window smaller than a sheet, with a larger font,
// the sheet shrinks to the window and what does not fit scrolls.
#include "SampleBlog.h"
#include "WindowHarness.h"

#include "model/BlogViewModel.h"
#include "publish/FeedPublisher.h"
#include "ui/FeedImporter.h"
#include "ui/PostEditor.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <functional>

namespace {

constexpr int kSettle = 450; // longer than any opening transition

QRectF sceneRect(QQuickItem *item)
{
    return item->mapRectToScene(QRectF(QPointF(), item->size()));
}

// An RSS file of several items whose titles run far past a sheet's width, some of them faulty, so
// that the review shows every kind of line it has.
QByteArray longFeed()
{
    QByteArray items;
    for (int i = 1; i <= 8; ++i) {
        items += "<item><title>An imported post whose title goes on and on, well past the width of any "
                 "sheet it could be shown in, number "
            + QByteArray::number(i) + "</title><description>Its text</description><link>https://example.org/"
            + QByteArray::number(i) + "</link><pubDate>Mon, 01 Jan 2024 10:00:00 +0000</pubDate></item>";
    }
    items += "<item><description>An item without a title</description></item>"
             "<item><title>A date nobody can read</title><pubDate>yesterday</pubDate></item>"
             // The window's first post.
             "<item><title>Post 1</title><link>https://example.com/posts/1</link></item>";
    // Ends before </rss>, as a file cut short does.
    return "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Elsewhere</title>"
           "<link>https://example.org</link><description>Another blog</description>"
        + items + "</channel>";
}

// Opens a sheet in the window and returns it (a Popup), or null.
using Opener = std::function<QObject *(WindowHarness &)>;

// The sheet of this name once it is open; null if it does not open.
QObject *opened(const WindowHarness &w, const QString &sheet)
{
    QObject *found = nullptr;
    return QTest::qWaitFor([&] { return (found = w.find(sheet)) && found->property("opened").toBool(); })
        ? found
        : nullptr;
}

QObject *invoked(WindowHarness &w, const char *function, const QString &sheet)
{
    return QMetaObject::invokeMethod(w.contentView(), function) ? opened(w, sheet) : nullptr;
}

// The settings of a blog set up already, which the feed check finds nothing in.
QObject *soundSettings(WindowHarness &w)
{
    w.viewModel()->changeSettings({ QStringLiteral("Notes"), QStringLiteral("https://notes.example"),
        QStringLiteral("Ideas"), {}, false, QStringLiteral("https://notes.example/feed.xml") });
    return invoked(w, "openSettings", QStringLiteral("settingsSheet"));
}

QObject *editorWithChanges(WindowHarness &w)
{
    QObject *editor = invoked(w, "openNewPostEditor", QStringLiteral("postEditorView"));
    if (editor)
        w.editor()->setTitle(QStringLiteral("A title not saved yet"));
    return editor;
}

QObject *importReview(WindowHarness &w)
{
    const QString file = w.home().path() + QStringLiteral("/elsewhere.xml");
    writeFile(file, longFeed());
    // Chosen in the file chooser, which closes as the review opens.
    QObject *chooser = invoked(w, "openImportChooser", QStringLiteral("importFileChooser"));
    auto *importer = w.contentView()->findChild<FeedImporter *>();
    if (!chooser || !importer || !QMetaObject::invokeMethod(chooser, "close"))
        return nullptr;
    importer->importFrom(QUrl::fromLocalFile(file));
    return opened(w, QStringLiteral("importReview"));
}

QObject *publishQuestion(WindowHarness &w, const char *signal, const QString &sheet)
{
    FeedPublisher *publisher = w.viewModel()->publisher();
    bool asked = false;
    if (qstrcmp(signal, "hostKeyQuestion") == 0)
        asked = QMetaObject::invokeMethod(publisher, signal, Q_ARG(QString, QStringLiteral("example.org")),
            Q_ARG(QString, QStringLiteral("ssh-ed25519")),
            Q_ARG(QString, QStringLiteral("SHA256:q0Hz2pT1uXo8m3vNf7cYbLkR4eWsJ6dA9gUiK5lMhPE")));
    else if (qstrcmp(signal, "passphraseQuestion") == 0)
        // A long path without spaces, as a home folder's can be.
        asked = QMetaObject::invokeMethod(publisher, signal,
            Q_ARG(QString, QStringLiteral("/home/annemarie.vandenberg-schulze/.ssh/id_ed25519")));
    else
        asked = QMetaObject::invokeMethod(publisher, signal, Q_ARG(QString, QStringLiteral("ann")),
            Q_ARG(QString, QStringLiteral("example.org")));
    return asked ? opened(w, sheet) : nullptr;
}

const QList<std::pair<const char *, Opener>> &sheets()
{
    static const QList<std::pair<const char *, Opener>> all = {
        { "editor",
            [](WindowHarness &w) {
                return invoked(w, "openNewPostEditor", QStringLiteral("postEditorView"));
            } },
        { "discard prompt",
            [](WindowHarness &w) {
                QObject *editor = editorWithChanges(w);
                return editor && QMetaObject::invokeMethod(editor, "requestClose")
                    ? opened(w, QStringLiteral("discardPrompt"))
                    : nullptr;
            } },
        { "calendar",
            [](WindowHarness &w) -> QObject * {
                if (!invoked(w, "openNewPostEditor", QStringLiteral("postEditorView")))
                    return nullptr;
                QQuickItem *button = w.item(QStringLiteral("calendarButton"));
                QTest::qWait(kSettle); // the sheet's layout settles after it opens
                QTest::mouseClick(w.window(), Qt::LeftButton, {}, sceneRect(button).center().toPoint());
                QObject *calendar = nullptr;
                const bool shown = QTest::qWaitFor([&] {
                    calendar = w.item(QStringLiteral("dateField"))->property("calendar").value<QObject *>();
                    return calendar && calendar->property("opened").toBool();
                });
                return shown ? calendar : nullptr;
            } },
        { "settings", soundSettings },
        { "settings with an error",
            [](WindowHarness &w) -> QObject * {
                QObject *sheet = soundSettings(w);
                QQuickItem *target = w.item(QStringLiteral("settingsPublishTargetField"));
                if (!sheet || !target)
                    return nullptr;
                target->setProperty("text", QStringLiteral("ftp://ann@example.org/feed.xml"));
                QMetaObject::invokeMethod(target, "textEdited");
                return QTest::qWaitFor(
                           [&] { return w.item(QStringLiteral("settingsPublishTargetError"))->isVisible(); })
                    ? sheet
                    : nullptr;
            } },
        { "export prompt",
            [](WindowHarness &w) { return invoked(w, "openExportPrompt", QStringLiteral("exportSheet")); } },
        { "file chooser",
            [](WindowHarness &w) {
                return invoked(w, "openImportChooser", QStringLiteral("importFileChooser"));
            } },
        { "import review", importReview },
        { "server key question",
            [](WindowHarness &w) {
                return publishQuestion(w, "hostKeyQuestion", QStringLiteral("publishHostKeyDialog"));
            } },
        { "password question",
            [](WindowHarness &w) {
                return publishQuestion(w, "passwordQuestion", QStringLiteral("publishPasswordDialog"));
            } },
        { "passphrase question",
            [](WindowHarness &w) {
                return publishQuestion(w, "passphraseQuestion", QStringLiteral("publishPasswordDialog"));
            } },
        { "settings discard prompt",
            [](WindowHarness &w) -> QObject * {
                QObject *sheet = soundSettings(w);
                auto *draft = sheet ? sheet->property("draft").value<QObject *>() : nullptr;
                // Typed and not saved, then the window closed.
                if (!draft || !draft->setProperty("title", QStringLiteral("A title not saved yet"))
                    || w.window()->close())
                    return nullptr;
                return opened(w, QStringLiteral("settingsDiscardPrompt"));
            } },
        // A new blog's: the feed check's findings under four of its fields.
        { "settings of a new blog",
            [](WindowHarness &w) { return invoked(w, "openSettings", QStringLiteral("settingsSheet")); } },
    };
    return all;
}

// The nearest Flickable above an item, up to the sheet.
QQuickItem *flickableAbove(QQuickItem *item, QQuickItem *sheet)
{
    for (QQuickItem *up = item->parentItem(); up && up != sheet; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable"))
            return up;
    }
    return nullptr;
}

// Whether an item lies in content that scrolls: in a Flickable with more content than it shows.
bool inScrollingContent(QQuickItem *item, QQuickItem *sheet)
{
    for (QQuickItem *up = item->parentItem(); up && up != sheet; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable") && up->property("contentHeight").toReal() > up->height() + 0.5)
            return true;
    }
    return false;
}

// What is cut off: a visible text, field or control that lies outside the sheet, or outside the
// content its Flickable can scroll to.
QStringList cutOff(QQuickItem *sheet)
{
    QStringList found;
    for (QQuickItem *item : descendants(sheet)) {
        if (!item->isVisible() || item->width() <= 0 || item->height() <= 0
            || (item->inherits("QQuickText") && item->property("text").toString().isEmpty())
            || !(item->inherits("QQuickText") || item->inherits("QQuickTextInput")
                || item->inherits("QQuickAbstractButton")))
            continue;
        QQuickItem *flickable = flickableAbove(item, sheet);
        QRectF room = sceneRect(sheet);
        QRectF box = sceneRect(item);
        if (flickable) {
            auto *content = flickable->property("contentItem").value<QQuickItem *>();
            // A list's content is at least as wide, or as high, as the list.
            room = QRectF(0, 0, std::max(flickable->property("contentWidth").toReal(), flickable->width()),
                std::max(flickable->property("contentHeight").toReal(), flickable->height()));
            box = item->mapRectToItem(content, QRectF(QPointF(), item->size()));
        }
        if (!room.adjusted(-0.5, -0.5, 0.5, 0.5).contains(box))
            found.append(QStringLiteral("%1 “%2”").arg(
                QString::fromLatin1(item->metaObject()->className()), item->property("text").toString()));
    }
    return found;
}

} // namespace

class SmallScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowOpensOnTheScreen();
    void headerFits_data();
    void headerFits();
    void longPermalinksWrapInTheirCards_data();
    void longPermalinksWrapInTheirCards();
    void sheetsFit_data();
    void sheetsFit();
};

void SmallScreenTest::windowOpensOnTheScreen()
{
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    const QRect available = w.window()->screen()->availableGeometry();
    QCOMPARE(available.size(), QSize(1093, 614));
    QVERIFY2(w.window()->width() <= available.width() && w.window()->height() <= available.height(),
        qPrintable(QStringLiteral("%1 × %2").arg(w.window()->width()).arg(w.window()->height())));
    QVERIFY(w.window()->minimumHeight() <= available.height());
}

void SmallScreenTest::headerFits_data()
{
    QTest::addColumn<QSize>("windowSize"); // empty: the window's smallest
    QTest::addColumn<qreal>("fontScale");
    QTest::addColumn<bool>("labelled"); // whether the actions show their labels
    QTest::addColumn<bool>("publishing"); // a publish runs, its progress and Cancel shown
    QTest::newRow("laptop") << QSize(1093, 614) << 1.0 << true << false;
    QTest::newRow("smallest window") << QSize() << 1.0 << false << false;
    QTest::newRow("laptop, large font") << QSize(1093, 614) << 1.5 << true << false;
    QTest::newRow("smallest window, large font") << QSize() << 1.5 << false << false;
    QTest::newRow("laptop, publishing") << QSize(1093, 614) << 1.0 << true << true;
    QTest::newRow("800 wide, publishing") << QSize(800, 614) << 1.0 << false << true;
    // A running publish's progress and Cancel beside the icons, with a text twice as large.
    QTest::newRow("smallest window, 2 × font, publishing") << QSize() << 2.0 << false << true;
}

void SmallScreenTest::headerFits()
{
    QFETCH(QSize, windowSize);
    QFETCH(qreal, fontScale);
    QFETCH(bool, labelled);
    QFETCH(bool, publishing);
    const ScaledApplicationFont font(fontScale);

    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    if (windowSize.isEmpty())
        windowSize = QSize(w.window()->minimumWidth(), w.window()->minimumHeight());
    w.window()->resize(windowSize);
    QTRY_COMPARE(w.window()->size(), windowSize);
    if (publishing)
        QVERIFY(w.startHangingPublish());
    QTest::qWait(50);

    // Every action in the window, with its label where there is room for all of them and its icon
    // alone where there is not; named either way. A running publish's Cancel keeps its label.
    const QRectF window(QPointF(), w.window()->size());
    for (const char *name : { "newPostButton", "exportButton", "importButton", "settingsButton",
             "publishButton", "publishCancelButton" }) {
        const bool cancel = qstrcmp(name, "publishCancelButton") == 0;
        if (cancel && !publishing)
            continue;
        QQuickItem *button = w.item(QString::fromLatin1(name));
        QVERIFY2(button && window.contains(sceneRect(button)), name);
        QVERIFY2(cancel || (button->property("display").toInt() == 0 /* IconOnly */) == !labelled, name);
        QVERIFY(!accessibleName(button).isEmpty());
    }
    const QStringList cramped = crampedTexts(w.window()->contentItem());
    QVERIFY2(cramped.isEmpty(), qPrintable(cramped.join(u", ")));
}

void SmallScreenTest::longPermalinksWrapInTheirCards_data()
{
    QTest::addColumn<QSize>("windowSize"); // empty: the window's smallest
    QTest::addColumn<qreal>("fontScale");
    QTest::addColumn<int>("letters"); // after "https://example.com/posts/", without a break
    QTest::newRow("smallest window") << QSize() << 1.0 << 90;
    QTest::newRow("wide window") << QSize(1280, 800) << 1.0 << 240;
    QTest::newRow("large font") << QSize(1093, 614) << 1.5 << 90;
    QTest::newRow("400 letters") << QSize(1093, 614) << 1.0 << 400;
}

// A permalink too long for its line wraps inside the card, below none of the card's other texts,
// and lays out once (the harness fails on a binding loop).
void SmallScreenTest::longPermalinksWrapInTheirCards()
{
    QFETCH(QSize, windowSize);
    QFETCH(qreal, fontScale);
    QFETCH(int, letters);
    const ScaledApplicationFont font(fontScale);
    BlogPost post = samplePost(1);
    post.permalink = QStringLiteral("https://example.com/posts/") + QString(letters, u'a');
    WindowHarness w({ post });
    QVERIFY(w.isReady());
    if (windowSize.isEmpty())
        windowSize = QSize(w.window()->minimumWidth(), w.window()->minimumHeight());
    w.window()->resize(windowSize);
    QTRY_COMPARE(w.window()->size(), windowSize);
    QTest::qWait(50);
    QQuickItem *card = w.item(QStringLiteral("postListView"))->property("currentItem").value<QQuickItem *>();
    QVERIFY(card);
    const QRectF cardBox = sceneRect(card);
    for (QQuickItem *item : descendants(card)) {
        if (item->property("text").toString() != post.permalink)
            continue;
        const QRectF link = sceneRect(item);
        QVERIFY2(cardBox.contains(link),
            qPrintable(QStringLiteral("link %1,%2 %3×%4 outside the card")
                           .arg(link.x())
                           .arg(link.y())
                           .arg(link.width())
                           .arg(link.height())));
        QVERIFY(item->property("lineCount").toInt() > 1);
    }
    const QStringList cramped = crampedTexts(w.window()->contentItem());
    QVERIFY2(cramped.isEmpty(), qPrintable(cramped.join(u", ")));
}

void SmallScreenTest::sheetsFit_data()
{
    QTest::addColumn<int>("sheet");
    // The window's size; an empty one is the window's smallest.
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<qreal>("fontScale");
    // Whether the sheet must be too tall for that window, and so scroll.
    QTest::addColumn<bool>("scrolls");
    for (int i = 0; i < sheets().size(); ++i) {
        const QByteArray name = sheets()[i].first;
        QTest::newRow(name + " on the laptop") << i << QSize(1093, 614) << 1.0 << false;
        QTest::newRow(name + ", large font, smallest window")
            << i << QSize() << 1.5 << (name == "import review");
    }
    // Larger still: the editor's fields, its description's box at its least, scroll.
    QTest::newRow("editor, 2 × font, smallest window") << 0 << QSize() << 2.0 << true;
    QTest::newRow("settings, 2 × font, smallest window") << 3 << QSize() << 2.0 << false;
    // With the findings of a new blog's settings under four fields, it scrolls.
    QTest::newRow("settings of a new blog, 2 × font, smallest window")
        << int(sheets().size() - 1) << QSize() << 2.0 << true;
}

void SmallScreenTest::sheetsFit()
{
    QFETCH(int, sheet);
    QFETCH(QSize, windowSize);
    QFETCH(qreal, fontScale);
    QFETCH(bool, scrolls);
    const ScaledApplicationFont font(fontScale);

    WindowHarness w({ samplePost(1), samplePost(2) });
    QVERIFY(w.isReady());
    if (windowSize.isEmpty())
        windowSize = QSize(w.window()->minimumWidth(), w.window()->minimumHeight());
    w.window()->resize(windowSize);
    QTRY_COMPARE(w.window()->size(), windowSize);
    QObject *popup = sheets()[sheet].second(w);
    QVERIFY(popup);
    QTest::qWait(kSettle);

    // The sheet inside the window, its buttons inside both.
    const QRectF window(QPointF(), w.window()->size());
    QQuickItem *item = popup->property("contentItem").value<QQuickItem *>()->parentItem();
    QVERIFY(item->inherits("QQuickPopupItem"));
    QVERIFY2(window.contains(sceneRect(item)),
        qPrintable(QStringLiteral("%1 × %2 at %3, %4")
                       .arg(item->width())
                       .arg(item->height())
                       .arg(item->x())
                       .arg(item->y())));
    int buttons = 0;
    for (QQuickItem *button : descendants(item)) {
        if (!button->isVisible() || !button->inherits("QQuickAbstractButton")
            || inScrollingContent(button, item))
            continue;
        ++buttons;
        const QRectF box = sceneRect(button);
        QVERIFY2(window.contains(box) && sceneRect(item).contains(box),
            qPrintable(button->property("text").toString()));
    }
    QVERIFY(buttons >= 1);

    // Nothing is cut off: what does not fit scrolls, and says so with its scroll bar.
    const QStringList cut = cutOff(item);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u", ")));
    const bool shrunk = popup->property("implicitHeight").toReal() > popup->property("height").toReal() + 0.5;
    QCOMPARE(shrunk, scrolls);
    if (shrunk) {
        bool barShown = false;
        for (QQuickItem *bar : descendants(item)) {
            barShown = barShown
                || (bar->inherits("QQuickScrollBar") && bar->isVisible() && bar->property("size").toReal() < 1
                    && bar->property("policy").toInt() == 2 /* AlwaysOn */);
        }
        QVERIFY(barShown);
    }

    // Whatever the keyboard moves to comes into view.
    for (QQuickItem *control : descendants(item)) {
        if (!control->isVisible() || !control->activeFocusOnTab() || !control->isEnabled())
            continue;
        control->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(control->hasActiveFocus());
        QQuickItem *flickable = flickableAbove(control, item);
        const QRectF view = flickable ? sceneRect(flickable) : sceneRect(item);
        QTRY_VERIFY2(view.adjusted(-0.5, -0.5, 0.5, 0.5).contains(sceneRect(control)),
            qPrintable(control->objectName()));
    }
}

QTEST_MAIN(SmallScreenTest)
#include "tst_smallscreen.moc"

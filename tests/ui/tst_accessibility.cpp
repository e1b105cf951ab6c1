// The window as a screen reader meets it: every control it can press does what a click does, and
// each thing it reads has the role and name that say what it is.
#include "AccessibleTree.h"
#include "SampleBlog.h"
#include "WindowHarness.h"

#include "model/BlogViewModel.h"
#include "platform/ReferenceDate.h"
#include "publish/FeedPublisher.h"
#include "records/BlogJson.h"
#include "ui/DateTimeText.h"
#include "ui/FeedImporter.h"
#include "ui/PostEditor.h"

#include <QAccessibleActionInterface>
#include <QDir>
#include <QInputDevice>
#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

constexpr int kSettle = 450; // longer than any opening or closing transition

// One post, and a settings file that cannot be read, so the set-aside banner shows as well; or
// posts that cannot be read, so that nothing can be changed.
std::unique_ptr<WindowHarness> openWindow(bool postsReadable = true)
{
    auto home = std::make_unique<TemporaryHome>();
    if (postsReadable)
        writeFile(home->documentsFile(BlogViewModel::kPostsFileName), encodePosts({ samplePost(1) }).value());
    else
        QDir().mkpath(home->documentsFile(BlogViewModel::kPostsFileName));
    writeFile(home->documentsFile(BlogViewModel::kSettingsFileName), QByteArrayLiteral("{not json"));
    return std::make_unique<WindowHarness>(std::move(home));
}

bool clickItem(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    if (!item || !item->isVisible())
        return false;
    QTest::mouseClick(item->window(), button, {},
        item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return true;
}

// What a person sees: the texts shown, and which popups are open.
QStringList windowState(const WindowHarness &w)
{
    QStringList state;
    for (QQuickItem *item : descendants(w.window()->contentItem())) {
        qreal opacity = 1;
        for (QQuickItem *up = item; up; up = up->parentItem())
            opacity *= up->opacity();
        if (!item->isVisible() || opacity == 0)
            continue;
        const QVariant text = item->property("text");
        if (text.metaType().id() == QMetaType::QString && !text.toString().isEmpty())
            state.append(text.toString());
    }
    state.append(QStringLiteral("%1 popups").arg(openPopups(w.window()).size()));
    // Each window has a home of its own, made at its own second: the file chooser lists its folder
    // and times, and a set-aside file's name holds the second it was set aside.
    state.replaceInStrings(w.home().path(), QStringLiteral("~"));
    state.replaceInStrings(QDir(w.home().path()).dirName(), QStringLiteral("~"));
    static const QRegularExpression seconds(QStringLiteral("\\d{8}-\\d{6}|\\d\\d:\\d\\d:\\d\\d"));
    state.replaceInStrings(seconds, QStringLiteral("<time>"));
    return state;
}

bool invoke(WindowHarness &w, const char *function)
{
    return QMetaObject::invokeMethod(w.contentView(), function);
}

bool openEditor(WindowHarness &w)
{
    return invoke(w, "openNewPostEditor") && w.waitForEditor(true);
}

bool openCardMenu(WindowHarness &w)
{
    const QList<QQuickItem *> cards = w.cards();
    return !cards.isEmpty()
        && QMetaObject::invokeMethod(cards.constFirst(), "openContextMenu", Q_ARG(QVariant, 10),
            Q_ARG(QVariant, 10), Q_ARG(QVariant, false));
}

// The import's file chooser on a folder of its own with a folder and a feed; Up shows the home,
// the same in every window but for its name.
bool openImportChooser(WindowHarness &w)
{
    const QString feeds = QDir(w.home().path()).filePath(QStringLiteral("feeds"));
    writeFile(feeds + QStringLiteral("/sub/inner.rss"), QByteArrayLiteral("<rss/>"));
    writeFile(feeds + QStringLiteral("/feed.rss"), QByteArrayLiteral("<rss/>"));
    if (!invoke(w, "openImportChooser"))
        return false;
    auto *chooser = w.find(QStringLiteral("importFileChooser"))->property("chooser").value<QObject *>();
    return QMetaObject::invokeMethod(chooser, "openFolder", Q_ARG(QUrl, QUrl::fromLocalFile(feeds)));
}

// Whether the popup of this name opens.
bool opens(const WindowHarness &w, const QString &popup)
{
    return QTest::qWaitFor([&] {
        QObject *found = w.find(popup);
        return found && found->property("opened").toBool();
    });
}

// A feed with a new post and one the blog has, chosen in the import's file chooser.
bool openImportReview(WindowHarness &w)
{
    const QString file = QDir(w.home().path()).filePath(QStringLiteral("elsewhere.rss"));
    writeFile(file,
        "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Elsewhere</title>"
        "<item><title>Imported</title><link>https://example.org/1</link></item>"
        "<item><title>Post 1</title><link>https://example.com/posts/1</link></item></channel></rss>");
    // Chosen in the file chooser, which closes as the review opens.
    if (!invoke(w, "openImportChooser")
        || !QMetaObject::invokeMethod(w.find(QStringLiteral("importFileChooser")), "close"))
        return false;
    auto *importer = w.contentView()->findChild<FeedImporter *>();
    if (!importer)
        return false;
    importer->importFrom(QUrl::fromLocalFile(file));
    return opens(w, QStringLiteral("importReview"));
}

// A file that cannot be read is reported.
bool openImportOutcome(WindowHarness &w)
{
    auto *importer = invoke(w, "openImportChooser") ? w.contentView()->findChild<FeedImporter *>() : nullptr;
    if (!importer || !QMetaObject::invokeMethod(w.find(QStringLiteral("importFileChooser")), "close"))
        return false;
    importer->importFrom(QUrl::fromLocalFile(QDir(w.home().path()).filePath(QStringLiteral("missing.rss"))));
    return opens(w, QStringLiteral("importOutcome"));
}

bool openDiscardPrompt(WindowHarness &w)
{
    if (!openEditor(w))
        return false;
    w.editor()->setTitle(QStringLiteral("A title not saved yet"));
    return QMetaObject::invokeMethod(w.editorView(), "requestClose")
        && opens(w, QStringLiteral("discardPrompt"));
}

// Settings typed and not saved, then the window closed.
bool openSettingsDiscardPrompt(WindowHarness &w)
{
    if (!invoke(w, "openSettings") || !opens(w, QStringLiteral("settingsSheet")))
        return false;
    auto *draft = w.find(QStringLiteral("settingsSheet"))->property("draft").value<QObject *>();
    return draft && draft->setProperty("title", QStringLiteral("A title not saved yet"))
        && !w.window()->close() && opens(w, QStringLiteral("settingsDiscardPrompt"));
}

// A save the disk refuses, then the window closed.
bool openUnsavedClosePrompt(WindowHarness &w)
{
    const FileSizeLimit full(0);
    w.viewModel()->addPost(samplePost(1));
    return w.viewModel()->waitForSaves() && !w.window()->close()
        && opens(w, QStringLiteral("unsavedClosePrompt"));
}

bool askPassword(WindowHarness &w)
{
    return QMetaObject::invokeMethod(w.viewModel()->publisher(), "passwordQuestion",
               Q_ARG(QString, QStringLiteral("ann")), Q_ARG(QString, QStringLiteral("example.org")))
        && opens(w, QStringLiteral("publishPasswordDialog"));
}

bool askHostKey(WindowHarness &w)
{
    return QMetaObject::invokeMethod(w.viewModel()->publisher(), "hostKeyQuestion",
               Q_ARG(QString, QStringLiteral("example.org")), Q_ARG(QString, QStringLiteral("ED25519")),
               Q_ARG(QString, QStringLiteral("SHA256:q0Hz2pT1uXo8m3vNf7cYbLkR4eWsJ6dA9gUiK5lMhPE")))
        && opens(w, QStringLiteral("publishHostKeyDialog"));
}

// A publish to a port nobody listens on fails at once.
bool openPublishOutcome(WindowHarness &w)
{
    RSSSettings settings = w.viewModel()->settings();
    settings.publishTarget = QStringLiteral("sftp://ann@127.0.0.1:1/srv/feed.xml");
    w.viewModel()->changeSettings(settings);
    w.viewModel()->publishFeed();
    return QTest::qWaitFor([&] { return !w.viewModel()->publisher()->running(); }, 10000)
        && opens(w, QStringLiteral("publishOutcome"));
}

// The post deleted, so that its notice offers Undo; its card has faded out.
bool showUndoNotice(WindowHarness &w)
{
    const QList<QQuickItem *> cards = w.cards();
    return !cards.isEmpty()
        && w.viewModel()->deletePostWithId(cards.constFirst()->property("postId").toString())
        && QTest::qWaitFor([&] {
               QQuickItem *action = w.item(QStringLiteral("footNoticeAction"));
               return action && action->isVisible() && w.cards().isEmpty();
           });
}

bool openPopupByClick(WindowHarness &w, QQuickItem *item)
{
    const qsizetype open = openPopups(w.window()).size();
    return clickItem(item) && QTest::qWaitFor([&] { return openPopups(w.window()).size() == open + 1; });
}

bool openCalendar(WindowHarness &w)
{
    return openEditor(w) && openPopupByClick(w, w.item(QStringLiteral("calendarButton")));
}

// The menu bar's Edit menu, with a deletion to undo.
bool openEditMenu(WindowHarness &w)
{
    if (!showUndoNotice(w))
        return false;
    QQuickItem *menuBarItem = editMenuBarItem(w.window());
    return menuBarItem && openPopupByClick(w, menuBarItem);
}

// The export prompt asking whether to replace the file already at its path.
bool askToReplace(WindowHarness &w)
{
    if (!invoke(w, "openExportPrompt") || !opens(w, QStringLiteral("exportSheet")))
        return false;
    writeFile(w.contentView()->property("exportPath").toString(), QByteArrayLiteral("notes"));
    return clickItem(w.item(QStringLiteral("exportConfirmButton"))) && QTest::qWaitFor([&] {
        QQuickItem *replace = w.item(QStringLiteral("exportReplaceButton"));
        return replace && replace->isVisible();
    });
}

struct Screen
{
    const char *name;
    std::function<bool(WindowHarness &)> open;
    // Whether it has controls of its own; an outcome only tells.
    bool pressable = true;
    bool postsReadable = true;
};

// The screens a person can reach, each from a freshly opened window.
const QList<Screen> &screens()
{
    static const QList<Screen> all = {
        { "main window", [](WindowHarness &) { return true; } },
        { "unreadable posts", [](WindowHarness &) { return true; }, true, false },
        { "editor", openEditor },
        { "discard prompt", openDiscardPrompt },
        { "calendar", openCalendar },
        { "settings", [](WindowHarness &w) { return invoke(w, "openSettings"); } },
        { "settings discard prompt", openSettingsDiscardPrompt },
        { "unsaved close prompt", openUnsavedClosePrompt },
        { "export prompt", [](WindowHarness &w) { return invoke(w, "openExportPrompt"); } },
        { "export replace question", askToReplace },
        { "card menu", openCardMenu },
        { "sort orders",
            [](WindowHarness &w) { return openPopupByClick(w, w.item(QStringLiteral("sortOrderBox"))); } },
        { "edit menu", openEditMenu },
        { "undo notice", showUndoNotice },
        { "import chooser", openImportChooser },
        { "import review", openImportReview },
        { "import outcome", openImportOutcome, false },
        { "password question", askPassword },
        { "server key question", askHostKey },
        { "publishing", [](WindowHarness &w) { return w.startHangingPublish(); } },
        { "publish outcome", openPublishOutcome, false },
    };
    return all;
}

// A control a person can click: a button or menu item, or an item that takes taps itself (a card,
// a calendar's day). The button that does it: a card answers the right one.
struct Clickable
{
    QQuickItem *item;
    Qt::MouseButton button;
};

// What can be clicked on the screen, in the popup on top when one is open, in the order of the
// item tree. Of a month's days, three stand for all.
QList<Clickable> clickables(QQuickWindow *window)
{
    if (!qEnvironmentVariableIsSet("NO_ATTACH"))
        attachAccessibility(window);
    const QList<QQuickItem *> popups = openPopups(window);
    QQuickItem *top = popups.isEmpty() ? window->contentItem() : popups.constLast();
    QList<Clickable> found;
    QList<Clickable> days;
    for (QQuickItem *item : descendants(top)) {
        if (!item->isVisible() || item->width() <= 0)
            continue;
        Qt::MouseButton button = Qt::NoButton;
        if (item->inherits("QQuickAbstractButton"))
            button = Qt::LeftButton;
        for (QObject *child : item->children()) {
            // A mouse's taps; a touch screen's long press stands in for the same right click. An
            // item that takes both, as a card does, is pressed for its menu: the right click.
            const bool mouse
                = child->property("acceptedDevices").toInt() & int(QInputDevice::DeviceType::Mouse);
            if (!child->inherits("QQuickTapHandler") || !child->property("enabled").toBool() || !mouse)
                continue;
            if (child->property("acceptedButtons").toInt() & Qt::RightButton)
                button = Qt::RightButton;
            else if (button == Qt::NoButton)
                button = Qt::LeftButton;
        }
        if (button == Qt::NoButton)
            continue;
        bool day = false;
        for (QQuickItem *up = item->parentItem(); up && !day; up = up->parentItem())
            day = up->inherits("QQuickMonthGrid");
        (day ? days : found).append({ item, button });
    }
    if (!days.isEmpty())
        found << days.constFirst() << days.at(days.size() / 2) << days.constLast();
    return found;
}

// ctest presses the screens' controls in a few processes side by side, each given its share as
// TOLVO_SCREEN_SHARD="k/n": every press opens three windows, minutes for one process.
bool inThisShard(int screen)
{
    const QByteArray shard = qgetenv("TOLVO_SCREEN_SHARD");
    const qsizetype slash = shard.indexOf('/');
    const int count = slash < 0 ? 0 : shard.mid(slash + 1).toInt();
    return count <= 0 || screen % count == shard.left(slash).toInt();
}

QString describe(const Clickable &control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control.item);
    return accessible ? describe(accessible) : QString::fromLatin1(control.item->metaObject()->className());
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pressActsAsAClick_data();
    void pressActsAsAClick();
    void everythingIsNamed_data();
    void everythingIsNamed();
    void cardsAreListItemsInTheirOrder();
    void headingAndAlerts();
    void theKeyboardsCardIsToldAsFocused();
    void theCalendarsChosenDayIsToldAsFocused();
    void announcementsAreOneAlertEach_data();
    void announcementsAreOneAlertEach();
    void aFailedImportSaysWhy();
};

void AccessibilityTest::pressActsAsAClick_data()
{
    QTest::addColumn<int>("screen");
    for (int i = 0; i < screens().size(); ++i) {
        if (screens()[i].pressable && inThisShard(i))
            QTest::newRow(screens()[i].name) << i;
    }
}

void AccessibilityTest::pressActsAsAClick()
{
    QFETCH(int, screen);
    const auto &open = screens()[screen].open;
    const auto openScreen = [&] {
        auto w = openWindow(screens()[screen].postsReadable);
        if (!w->isReady() || !open(*w))
            return std::unique_ptr<WindowHarness>();
        QTest::qWait(kSettle);
        return w;
    };

    auto first = openScreen();
    QVERIFY(first);
    QStringList controls;
    for (const Clickable &control : clickables(first->window())) {
        // Reachable: a screen reader finds it and is offered the press action.
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control.item);
        QVERIFY2(accessible && hasPressAction(accessible), qPrintable(describe(control)));
        controls.append(describe(control));
    }
    first.reset();
    QVERIFY(controls.size() >= 2);

    for (int i = 0; i < controls.size(); ++i) {
        // A new post's date is the current minute: both windows must open in the same one.
        QTRY_VERIFY_WITH_TIMEOUT(QTime::currentTime().second() < 50, 15000);
        // Each control in a window of its own: what it does may close or change the screen.
        auto pressed = openScreen();
        QVERIFY(pressed);
        QList<Clickable> found = clickables(pressed->window());
        QCOMPARE(found.size(), controls.size());
        QCOMPARE(describe(found[i]), controls[i]);
        const QStringList beforePress = windowState(*pressed);
        const bool enabled = found[i].item->isEnabled();
        QAccessible::queryAccessibleInterface(found[i].item)
            ->actionInterface()
            ->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(kSettle);
        const QStringList afterPress = windowState(*pressed);
        pressed.reset();
        // A disabled control does nothing. (What a click on one does is the click's business: it
        // reaches whatever lies below.)
        if (!enabled) {
            QVERIFY2(afterPress == beforePress, qPrintable(controls[i]));
            continue;
        }

        auto clicked = openScreen();
        QVERIFY(clicked);
        found = clickables(clicked->window());
        QCOMPARE(describe(found[i]), controls[i]);
        const QStringList before = windowState(*clicked);
        QVERIFY(clickItem(found[i].item, found[i].button));
        QTest::qWait(kSettle);
        const QStringList afterClick = windowState(*clicked);

        QStringList onlyPressed = afterPress;
        QStringList onlyClicked = afterClick;
        for (const QString &text : afterClick)
            onlyPressed.removeOne(text);
        for (const QString &text : afterPress)
            onlyClicked.removeOne(text);
        QVERIFY2(afterPress == afterClick,
            qPrintable(
                QStringLiteral("%1: a press shows %2, a click %3, in %4")
                    .arg(controls[i], onlyPressed.join(u'|'), onlyClicked.join(u'|'), before.join(u'|'))));
    }
}

void AccessibilityTest::everythingIsNamed_data()
{
    QTest::addColumn<int>("screen");
    for (int i = 0; i < screens().size(); ++i)
        QTest::newRow(screens()[i].name) << i;
}

void AccessibilityTest::everythingIsNamed()
{
    QFETCH(int, screen);
    auto w = openWindow(screens()[screen].postsReadable);
    QVERIFY(w->isReady());
    QVERIFY(screens()[screen].open(*w));
    QTest::qWait(kSettle);
    attachAccessibility(w->window());

    // What a screen reader announces by name.
    const QList<QAccessible::Role> named
        = { QAccessible::Button, QAccessible::MenuItem, QAccessible::ListItem, QAccessible::ScrollBar,
              QAccessible::Dialog, QAccessible::EditableText, QAccessible::SpinBox, QAccessible::CheckBox,
              QAccessible::ComboBox, QAccessible::Heading, QAccessible::AlertMessage };
    QStringList unnamed;
    // Qt 6.4 offers every label to the keyboard's focus; a label that only repeats the name of the
    // field beside it is a stop that says nothing new, so it stays out of the tree.
    QStringList labels;
    QStringList fieldNames;
    for (QAccessibleInterface *accessible : accessibleTree(w->window())) {
        QQuickItem *item = accessibleItem(accessible);
        const QString name = spokenName(accessible);
        // A spin box's or combo box's text is read as the box.
        const bool inSpinBox = item && item->parentItem()
            && (item->parentItem()->inherits("QQuickSpinBox")
                || item->parentItem()->inherits("QQuickComboBox"));
        if (named.contains(accessible->role()) && name.trimmed().isEmpty() && !inSpinBox)
            unnamed.append(QString::fromLatin1(accessible->object()->metaObject()->className()));
        if (accessible->role() == QAccessible::StaticText)
            labels.append(name);
        else if (accessible->state().focusable)
            fieldNames.append(name);
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u' ')));
    QStringList repeated;
    for (const QString &label : std::as_const(labels)) {
        if (fieldNames.contains(label))
            repeated.append(label);
    }
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join(u'|')));
}

void AccessibilityTest::cardsAreListItemsInTheirOrder()
{
    WindowHarness w({ samplePost(1), samplePost(2) });
    QVERIFY(w.isReady());
    BlogPost added = samplePost(3);
    added.permalink.clear();
    w.viewModel()->addPost(added);
    QTRY_COMPARE(w.cards().size(), 3);
    QTest::qWait(kSettle);
    attachAccessibility(w.window());

    QStringList shown;
    for (QQuickItem *card : w.cards())
        shown.append(card->property("title").toString());
    QStringList read;
    for (QAccessibleInterface *accessible : accessibleTree(w.window())) {
        if (accessible->role() != QAccessible::ListItem)
            continue;
        read.append(spokenName(accessible));
        // The description holds everything else the card shows.
        const BlogPost post = read.size() == 1 ? added : samplePost(read.size() - 1);
        const QString description = accessible->text(QAccessible::Description);
        QVERIFY2(description.contains(post.description), qPrintable(description));
        QVERIFY2(description.contains(DateTimeText::formatDate(post.dateTime(), QLocale())),
            qPrintable(description));
        QCOMPARE(description.contains(QStringLiteral("https://")), !post.permalink.isEmpty());
        if (!post.permalink.isEmpty())
            QVERIFY(description.contains(post.permalink));
    }
    QCOMPARE(read, shown);
    QCOMPARE(read.constFirst(), added.title);
}

void AccessibilityTest::headingAndAlerts()
{
    auto w = openWindow();
    QVERIFY(w->isReady());
    attachAccessibility(w->window());
    const auto withRole = [&](QAccessible::Role role) {
        QStringList names;
        for (QAccessibleInterface *accessible : accessibleTree(w->window())) {
            if (accessible->role() == role)
                names.append(spokenName(accessible));
        }
        return names;
    };
    QVERIFY(withRole(QAccessible::Heading).contains(QStringLiteral("Tolvo")));
    // The set-aside banner is announced.
    const QStringList alerts = withRole(QAccessible::AlertMessage);
    QVERIFY2(alerts.size() == 1 && alerts[0].contains(u"unreadable"), qPrintable(alerts.join(u'|')));

    // So is an export that fails, in its prompt.
    QVERIFY(invoke(*w, "openExportPrompt"));
    QTest::qWait(kSettle);
    auto *path = w->item(QStringLiteral("exportPathField"));
    QVERIFY(path);
    path->setProperty("text", QStringLiteral("/nonexistent/folder/feed.xml"));
    QMetaObject::invokeMethod(path, "textEdited");
    QAccessible::queryAccessibleInterface(w->item(QStringLiteral("exportConfirmButton")))
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY(!w->contentView()->property("exportError").toString().isEmpty());
    attachAccessibility(w->window());
    QTRY_VERIFY2(withRole(QAccessible::AlertMessage).size() == 2,
        qPrintable(withRole(QAccessible::AlertMessage).join(u'|')));
    QVERIFY(withRole(QAccessible::AlertMessage)
                .join(u'|')
                .contains(w->contentView()->property("exportError").toString()));
}

// The card the keyboard is on is what a screen reader is told has the focus, and no other.
void AccessibilityTest::theKeyboardsCardIsToldAsFocused()
{
    auto home = std::make_unique<TemporaryHome>();
    writeFile(home->documentsFile(BlogViewModel::kPostsFileName),
        encodePosts({ samplePost(1), samplePost(2), samplePost(3) }).value());
    WindowHarness w(std::move(home));
    QVERIFY(w.isReady());
    attachAccessibility(w.window());
    const auto focusedItems = [&] {
        QStringList names;
        for (QAccessibleInterface *accessible : accessibleTree(w.window())) {
            if (accessible->role() == QAccessible::ListItem && accessible->state().focused)
                names.append(spokenName(accessible));
        }
        return names;
    };
    QVERIFY(focusedItems().isEmpty());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    list->forceActiveFocus(Qt::TabFocusReason);
    w.key(Qt::Key_Down);
    QTRY_COMPARE(list->property("currentIndex").toInt(), 1);
    const QString title = w.viewModel()->posts().at(1).title;
    QTRY_COMPARE(focusedItems(), QStringList { title });
    w.item(QStringLiteral("newPostButton"))->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(focusedItems().isEmpty());
}

// The arrows move the chosen day, which a screen reader is told as the focus, checked.
void AccessibilityTest::theCalendarsChosenDayIsToldAsFocused()
{
    auto w = openWindow();
    QVERIFY(w->isReady());
    QVERIFY(invoke(*w, "openNewPostEditor"));
    QVERIFY(w->waitForEditor(true));
    QQuickItem *button = w->item(QStringLiteral("calendarButton"));
    QVERIFY(button);
    button->forceActiveFocus(Qt::TabFocusReason);
    w->key(Qt::Key_Space);
    QTest::qWait(kSettle);
    attachAccessibility(w->window());
    const auto focusedDays = [&] {
        QStringList names;
        for (QAccessibleInterface *accessible : accessibleTree(w->window())) {
            if (accessible->role() == QAccessible::Button && accessible->state().focused
                && accessible->state().checked)
                names.append(spokenName(accessible));
        }
        return names;
    };
    QTRY_COMPARE(focusedDays().size(), 1);
    const QString before = focusedDays().constFirst();
    w->key(Qt::Key_Right);
    QTRY_VERIFY(focusedDays().size() == 1 && focusedDays().constFirst() != before);
    QVERIFY2(focusedDays().constFirst().contains(
                 QString::number(ReferenceDate::toDateTime(w->editor()->dateSeconds()).date().day())),
        qPrintable(focusedDays().constFirst()));
}

void AccessibilityTest::announcementsAreOneAlertEach_data()
{
    QTest::addColumn<bool>("postsReadable");
    QTest::addColumn<QString>("objectName"); // the text's label, once it is shown
    QTest::newRow("a deletion at the foot") << true << QStringLiteral("footNoticeText");
    QTest::newRow("posts.json unreadable") << false << QString();
    QTest::newRow("an import that failed") << true << QStringLiteral("importMessage");
    QTest::newRow("an export's replace question") << true << QStringLiteral("exportReplaceQuestion");
}

// What appears unasked is an alert to a screen reader, and its text is read once, not again as text.
void AccessibilityTest::announcementsAreOneAlertEach()
{
    QFETCH(bool, postsReadable);
    QFETCH(QString, objectName);
    auto w = openWindow(postsReadable);
    QVERIFY(w->isReady());
    QString text;
    if (!postsReadable) {
        QTRY_VERIFY(w->viewModel()->readOnly());
        text = QStringLiteral("Could not read posts.json");
    } else {
        if (objectName == QStringLiteral("importMessage"))
            QVERIFY(openImportOutcome(*w));
        else if (objectName == QStringLiteral("exportReplaceQuestion"))
            QVERIFY(askToReplace(*w));
        else
            w->viewModel()->deletePost({ 0 });
        QTRY_VERIFY(w->item(objectName) && w->item(objectName)->isVisible());
        text = w->item(objectName)->property("text").toString();
    }
    QTest::qWait(kSettle);
    attachAccessibility(w->window());
    QStringList alerts;
    QStringList others;
    for (QAccessibleInterface *accessible : accessibleTree(w->window())) {
        const QString name = spokenName(accessible);
        if (!name.contains(text))
            continue;
        (accessible->role() == QAccessible::AlertMessage ? alerts : others).append(describe(accessible));
    }
    QVERIFY2(alerts.size() == 1, qPrintable(alerts.join(u'|')));
    QVERIFY2(others.isEmpty(), qPrintable(others.join(u'|')));
}

// The outcome of an import that failed shows why under its message, and vanishes on its own: a
// screen reader, which is never brought to it, is told the reason as well as the failure.
void AccessibilityTest::aFailedImportSaysWhy()
{
    auto w = openWindow();
    QVERIFY(w->isReady());
    QVERIFY(openImportOutcome(*w));
    QQuickItem *detail = w->item(QStringLiteral("importDetail"));
    QTRY_VERIFY(detail && detail->isVisible());
    const QString why = detail->property("text").toString();
    QVERIFY(!why.isEmpty());
    QTest::qWait(kSettle);
    attachAccessibility(w->window());
    QStringList alerts;
    bool told = false;
    for (QAccessibleInterface *accessible : accessibleTree(w->window())) {
        if (accessible->role() != QAccessible::AlertMessage)
            continue;
        alerts.append(describe(accessible));
        told = told || spokenName(accessible).contains(why);
    }
    QVERIFY2(told, qPrintable(QStringLiteral("“%1” in none of: %2").arg(why, alerts.join(u'|'))));
}

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"

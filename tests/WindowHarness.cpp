/*
 * Shows the app's main window, or a piece of its QML inside a small host window, and lets tests
 * find, click, type into and measure what is shown. The constructors lead to show(), which sets
 * m_window as its last step; a failure on the way leaves a message in m_errors instead. Lookups by
 * name or button text then give null, but mouse, keyboard and palette calls need a shown window,
 * so a test has to check for errors first. The free functions work on any item or window, mostly
 * through properties and class names read at run time.
 */
#include "WindowHarness.h"

#include "model/BlogViewModel.h"
#include "publish/FeedPublisher.h"
#include "records/BlogJson.h"
#include "ui/PostEditor.h"
#include "ui/TolvoImportPath.h"
#include "ui/WindowLook.h"

#include <QAccessible>
#include <QFontMetricsF>
#include <QImage>
#include <QQmlComponent>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Goes depth first through the visual tree, a parent before its children, hidden items included. A
// null root is allowed and finds nothing.
QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    }
    return nullptr;
}

// A hidden item ends the search of its whole branch, so a button on a page not shown is never
// returned. The text must match exactly, and the first match in child order wins.
QQuickItem *findButton(QQuickItem *root, const QString &text)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->inherits("QQuickAbstractButton") && root->property("text").toString() == text)
        return root;
    const QList<QQuickItem *> children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findButton(child, text))
            return found;
    }
    return nullptr;
}

} // namespace

WindowHarness::WindowHarness(const QList<BlogPost> &posts)
    : m_home(std::make_unique<TemporaryHome>())
{
    // The file has to be there before the window loads. Without posts none is written, so the
    // window starts as on a first run, not with an empty list on disk.
    if (!posts.isEmpty())
        writeFile(m_home->documentsFile(BlogViewModel::kPostsFileName), encodePosts(posts).value());
    loadMainWindow();
}

// Takes over a home that the caller has prepared, so a test can put any files there before the
// window loads them.
WindowHarness::WindowHarness(std::unique_ptr<TemporaryHome> home)
    : m_home(std::move(home))
{
    loadMainWindow();
}

// Hosts a single declaration with the caller's view model, which must outlive the harness. No home
// is set up here, so postsFile() is for the other two constructors.
WindowHarness::WindowHarness(const QByteArray &declaration, BlogViewModel *viewModel, QSize windowSize)
    : m_engine(startEngine())
{
    // In "hosted: hosted" the right side means the id inside the declaration, because QML looks up
    // ids before properties. C++ cannot look up an id from outside, hence the property.
    const QByteArray qml = "import QtQuick\n"
                           "import QtQuick.Controls\n"
                           "import Tolvo\n"
                           "ApplicationWindow {\n"
                           "    id: host\n"
                           "    required property BlogViewModel viewModel\n"
                           "    readonly property QtObject hosted: hosted\n"
                           "    visible: true\n"
        + declaration + "\n}\n";
    QQmlComponent component(m_engine.get());
    // The address starts with qrc:/tests/ so that warnings from the hosted QML match the pattern
    // in startEngine() and fail the test.
    component.setData(qml, QUrl(QStringLiteral("qrc:/tests/StandInWindow.qml")));
    // viewModel is a required property, so it must be given at creation; setting it afterwards
    // would be too late and creation would fail.
    m_standIn.reset(component.createWithInitialProperties(
        { { QStringLiteral("viewModel"), QVariant::fromValue(viewModel) },
            { QStringLiteral("width"), windowSize.width() },
            { QStringLiteral("height"), windowSize.height() } }));
    if (!m_standIn) {
        m_errors = component.errorString();
        return;
    }
    m_hosted = m_standIn->property("hosted").value<QObject *>();
    if (!m_hosted) {
        m_errors = QStringLiteral("the declaration has no object with the id hosted");
        return;
    }
    show(qobject_cast<QQuickWindow *>(m_standIn.get()));
}

WindowHarness::~WindowHarness()
{
    // The window goes before the engine that runs its QML. Doing it here also ends both before any
    // member is destroyed, the temporary home included.
    m_standIn.reset();
    m_engine.reset();
}

std::unique_ptr<QQmlApplicationEngine> WindowHarness::startEngine()
{
    // The look can be chosen only once per process, before the first QML is loaded.
    static const bool styled = [] {
        useWindowLook();
        return true;
    }();
    Q_UNUSED(styled);
    // Any warning from Tolvo's own QML (a binding loop, a TypeError, a type it cannot resolve)
    // fails the running test; Qt's own QML is not matched.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^qrc:/(Tolvo|tests)/")));
    auto engine = std::make_unique<QQmlApplicationEngine>();
    addTolvoImportPath(*engine);
    return engine;
}

void WindowHarness::loadMainWindow()
{
    m_engine = startEngine();
    m_engine->load(QUrl(QStringLiteral("qrc:/Tolvo/ui/TolvoWindow.qml")));
    // load() returns nothing; a failure shows only in the missing root object.
    if (m_engine->rootObjects().isEmpty()) {
        m_errors = QStringLiteral("the main window did not load");
        return;
    }
    show(qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst()));
}

void WindowHarness::show(QQuickWindow *window)
{
    if (!window || !QTest::qWaitForWindowExposed(window)) {
        m_errors = QStringLiteral("the window was not shown");
        return;
    }
    // Key events and active focus need an active window, so being exposed is not enough for the
    // calls that type or wait for focus.
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window)) {
        m_errors = QStringLiteral("the window did not become active");
        return;
    }
    m_window = window;
}

// Widens the search step by step: the window itself, its object tree, the content item's object
// tree, then the visual tree. The first hit wins, so a name used twice gives whichever an earlier
// step meets.
QObject *WindowHarness::find(const QString &objectName) const
{
    if (!m_window)
        return nullptr;
    if (m_window->objectName() == objectName)
        return m_window;
    // Popups hang off the objects that declare them; their items live under the window's overlay.
    if (QObject *found = m_window->findChild<QObject *>(objectName))
        return found;
    if (QObject *found = m_window->contentItem()->findChild<QObject *>(objectName))
        return found;
    // Qt's own dialogs build their items apart from the window's objects.
    return findItem(m_window->contentItem(), objectName);
}

// Null as well when the name belongs to an object that is no item, such as a popup; use find() for
// those.
QQuickItem *WindowHarness::item(const QString &objectName) const
{
    return qobject_cast<QQuickItem *>(find(objectName));
}

QQuickItem *WindowHarness::button(const QString &text) const
{
    return m_window ? findButton(m_window->contentItem(), text) : nullptr;
}

QObject *WindowHarness::contentView() const
{
    return find(QStringLiteral("contentView"));
}

BlogViewModel *WindowHarness::viewModel() const
{
    QObject *view = contentView();
    return view ? view->property("viewModel").value<BlogViewModel *>() : nullptr;
}

PostEditor *WindowHarness::editor() const
{
    return qobject_cast<PostEditor *>(find(QStringLiteral("postEditor")));
}

QObject *WindowHarness::editorView() const
{
    return find(QStringLiteral("postEditorView"));
}

bool WindowHarness::editorOpen() const
{
    QObject *view = editorView();
    return view && view->property("opened").toBool();
}

bool WindowHarness::editorVisible() const
{
    QObject *view = editorView();
    return view && view->property("visible").toBool();
}

// The two directions ask different questions on purpose. A popup's opened turns true after its
// enter transition, and its visible turns false after its exit transition, so in both cases the
// sheet is at rest. Waiting for opened to turn false would return while it is still closing.
bool WindowHarness::waitForEditor(bool open) const
{
    // The sheet is built the first time it opens; until then it is closed.
    return QTest::qWaitFor([&] { return open ? editorOpen() : !editorVisible(); });
}

QList<QQuickItem *> WindowHarness::cards() const
{
    auto *list = item(QStringLiteral("postListView"));
    if (!list)
        return {};
    QList<QQuickItem *> found;
    // A list view keeps its delegates under its content item, beside helpers such as a highlight;
    // only items with a postId are cards. Delegates exist only around the visible part, so a long
    // list gives fewer cards than posts.
    const auto *contentItem = list->property("contentItem").value<QQuickItem *>();
    for (QQuickItem *child : contentItem->childItems()) {
        if (child->property("postId").isValid() && child->isVisible())
            found.append(child);
    }
    // Child order follows creation and reuse, not the place in the list, so the cards are put in
    // order from top to bottom.
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return found;
}

// A null array means that the saves failed or the file cannot be read; an existing empty file
// gives an empty array that is not null.
QByteArray WindowHarness::postsFile() const
{
    // Saves are written on the writer's thread: what the file holds once they are done.
    if (!viewModel()->waitForSaves())
        return {};
    return readFile(m_home->documentsFile(BlogViewModel::kPostsFileName));
}

// Passes on just the four roles that desktopPalette() fills, written through the window's palette
// object so that bindings to it update.
void WindowHarness::setPalette(const QPalette &palette) const
{
    QObject *windowPalette = m_window->property("palette").value<QObject *>();
    windowPalette->setProperty("window", palette.color(QPalette::Window));
    windowPalette->setProperty("windowText", palette.color(QPalette::WindowText));
    windowPalette->setProperty("base", palette.color(QPalette::Base));
    windowPalette->setProperty("text", palette.color(QPalette::Text));
}

void WindowHarness::click(QQuickItem *item, Qt::MouseButton button) const
{
    // Scene coordinates are the window's own. The click goes to whatever lies at that point, so an
    // item that is covered or scrolled away does not receive it.
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mouseClick(m_window, button, Qt::NoModifier, centre);
}

void WindowHarness::key(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(m_window, key, modifiers);
}

void WindowHarness::type(const QString &text) const
{
    // QTest types whole texts into widgets only. Plain letters go with their keys, the rest as text.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(m_window, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, c, Qt::NoModifier);
    }
}

bool WindowHarness::replaceText(const QString &field, const QString &text) const
{
    QQuickItem *shown = item(field);
    if (!shown)
        return false;
    click(shown);
    // Without this wait the keys would go to the item that had the focus before.
    if (!QTest::qWaitFor([&] { return shown->hasActiveFocus(); }))
        return false;
    // The old text is removed by its own key press, so replacing with an empty text leaves the
    // field empty.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Backspace);
    type(text);
    return true;
}

// Lists each item before its own children, hidden ones included, and leaves out the root itself.
QList<QQuickItem *> descendants(QQuickItem *root)
{
    QList<QQuickItem *> found;
    for (QQuickItem *child : root->childItems()) {
        found.append(child);
        found.append(descendants(child));
    }
    return found;
}

// Tells whether keyboard focus is visible: it compares pictures of the item before and after it
// takes the focus. An item that already has the focus gives no difference and so returns false.
bool focusShows(QQuickItem *item)
{
    const auto around = [item] {
        // The margin of 4 takes in a focus frame drawn just outside the item.
        return item->mapRectToScene(QRectF(QPointF(), item->size())).adjusted(-4, -4, 4, 4).toAlignedRect();
    };
    // Sheets settle into their place after they open.
    QRect settled;
    // Each poll stores the new rectangle and compares it with the previous one, so this ends once
    // two polls in a row agree. The first compares with a null rectangle and therefore never ends
    // the wait.
    if (!QTest::qWaitFor([&] { return std::exchange(settled, around()) == settled; }))
        return false;
    const auto look = [&] { return item->window()->grabWindow().copy(around()); };
    const QImage unfocused = look();
    // The reason matters: Qt Quick Controls show their focus frame for focus gained by keyboard,
    // not by a plain call or a click.
    item->forceActiveFocus(Qt::TabFocusReason);
    return item->hasActiveFocus() && QTest::qWaitFor([&] { return look() != unfocused; });
}

QStringList crampedTexts(QQuickItem *root)
{
    QStringList found;
    for (QQuickItem *item : descendants(root)) {
        if (!item->isVisible())
            continue;
        if (item->inherits("QQuickAbstractButton")) {
            auto *content = item->property("contentItem").value<QQuickItem *>();
            // Half a unit is allowed for rounding. A label 80 wide with paddings of 12 needs 104:
            // a button 103.6 wide passes, one 103.4 wide is reported.
            const qreal width = content->implicitWidth() + item->property("leftPadding").toReal()
                + item->property("rightPadding").toReal();
            const qreal height = content->implicitHeight() + item->property("topPadding").toReal()
                + item->property("bottomPadding").toReal();
            if (item->width() < width - 0.5 || item->height() < height - 0.5)
                found.append(item->property("text").toString());
        } else if (item->inherits("QQuickComboBox")) {
            // Whichever entry is chosen shows whole in the box's text.
            auto *content = item->property("contentItem").value<QQuickItem *>();
            const qreal room = content->width() - content->property("leftPadding").toReal()
                - content->property("rightPadding").toReal();
            // Entries are measured with the box's own font, because the content item holds only
            // the text of the current one.
            const QFontMetricsF metrics(item->property("font").value<QFont>());
            for (int i = 0; i < item->property("count").toInt(); ++i) {
                QString entry;
                QMetaObject::invokeMethod(item, "textAt", Q_RETURN_ARG(QString, entry), Q_ARG(int, i));
                const qreal height = content->property("contentHeight").toReal()
                    + content->property("topPadding").toReal() + content->property("bottomPadding").toReal();
                // The height does not depend on the entry, so a box that is too low reports all
                // its entries, not just the current one.
                if (metrics.horizontalAdvance(entry) > room + 0.5 || content->height() < height - 0.5)
                    found.append(entry);
            }
        } else if (item->inherits("QQuickText") && !item->property("text").toString().isEmpty()
            && item->property("wrapMode").toInt() == 0 && item->property("elide").toInt() == 0
            && item->width() > 0 && item->width() < item->implicitWidth() - 0.5) {
            found.append(item->property("text").toString());
        }
    }
    return found;
}

// Opens the list of each visible combo box once per entry and collects the texts that lack room. A
// text cramped in several rounds appears several times, so the result is meant to be compared with
// an empty list.
QStringList crampedComboBoxLists(QQuickItem *root)
{
    QStringList found;
    for (QQuickItem *box : descendants(root)) {
        if (!box->isVisible() || !box->inherits("QQuickComboBox"))
            continue;
        auto *popup = box->property("popup").value<QObject *>();
        const int current = box->property("currentIndex").toInt();
        // The list marks the chosen entry: each one in turn.
        for (int i = 0; i < box->property("count").toInt(); ++i) {
            box->setProperty("currentIndex", i);
            QMetaObject::invokeMethod(popup, "open");
            if (!QTest::qWaitFor([&] { return popup->property("opened").toBool(); })) {
                found.append(QStringLiteral("%1 does not open").arg(box->objectName()));
                // Leaves only this box; its index is still put back below, and the next box is
                // tried.
                break;
            }
            // The open list lies in the window's overlay, not under the box, so its own content
            // item is searched.
            found.append(crampedTexts(popup->property("contentItem").value<QQuickItem *>()));
            QMetaObject::invokeMethod(popup, "close");
            // The next round must start from a closed popup, or its wait for opened could succeed
            // at once on the old one.
            if (!QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }))
                found.append(QStringLiteral("%1 does not close").arg(box->objectName()));
        }
        box->setProperty("currentIndex", current);
    }
    return found;
}

QStringList shownToolTips(QQuickWindow *window)
{
    QStringList tips;
    for (QQuickItem *popup : openPopups(window)) {
        // openPopups() gives the items that draw the popups; the popup object, with its class and
        // text, is the parent of such an item.
        if (popup->parent() && popup->parent()->inherits("QQuickToolTip"))
            tips.append(popup->parent()->property("text").toString());
    }
    return tips;
}

// Items of closed menus are not visible, and an entry folded to no height counts as absent too, so
// null means that a user could not see the label.
QQuickItem *visibleMenuItem(QQuickWindow *window, const QString &label)
{
    for (QQuickItem *item : descendants(window->contentItem())) {
        if (item->inherits("QQuickMenuItem") && item->property("text").toString() == label
            && item->isVisible() && item->height() > 0)
            return item;
    }
    return nullptr;
}

// Takes the first menu bar item in tree order without reading its text, so it relies on the wanted
// menu coming first.
QQuickItem *editMenuBarItem(QQuickWindow *window)
{
    for (QQuickItem *item : descendants(window->contentItem())) {
        if (item->inherits("QQuickMenuBarItem"))
            return item;
    }
    return nullptr;
}

// Popups are drawn under the overlay, a direct child of the content item, wherever they are
// declared. A fully transparent one does not count as open.
QList<QQuickItem *> openPopups(QQuickWindow *window)
{
    QList<QQuickItem *> found;
    for (QQuickItem *layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *item : layer->childItems()) {
            if (item->inherits("QQuickPopupItem") && item->isVisible() && item->opacity() > 0)
                found.append(item);
        }
    }
    return found;
}

// False for null, and also while a popup is still opening or closing, since opened holds only
// between the two transitions.
bool isOpen(QObject *popup)
{
    return popup && popup->property("visible").toBool() && popup->property("opened").toBool();
}

// An empty string can mean a null item, an item without an accessible interface or one without a
// name.
QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

QString accessibleDescription(QQuickItem *item)
{
    QAccessibleInterface *accessible = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return accessible ? accessible->text(QAccessible::Description) : QString();
}

// Relative luminance as in WCAG, from 0 for black to 1 for white: each channel is made linear
// first, then weighted, and the weights add up to 1.
double luminance(const QColor &color)
{
    const auto channel
        = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF())
        + 0.0722 * channel(color.blueF());
}

// The order of the colours does not matter; the result runs from 1 for equal ones to 1.05 / 0.05 =
// 21 for black and white. The dark palette's window text and background have luminances of about
// 0.871 and 0.0356, which gives about 10.8.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette desktopPalette(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x35, 0x35, 0x35) : QColor(0xef, 0xef, 0xef));
    palette.setColor(QPalette::WindowText, dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(Qt::black));
    palette.setColor(QPalette::Base, dark ? QColor(0x23, 0x23, 0x23) : QColor(Qt::white));
    palette.setColor(QPalette::Text, dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(Qt::black));
    return palette;
}

// Bytes that cannot be decoded give an empty list, just like a file without posts, so a test that
// expects no posts cannot tell the two apart here.
QList<BlogPost> decodePostsFile(const QByteArray &bytes)
{
    return decodePosts(bytes).value_or(QList<BlogPost>());
}

bool WindowHarness::startHangingPublish() const
{
    // This server accepts connections but never sends a byte, so an SFTP client waits for a
    // greeting that does not come. It is static so that it outlives this call and later calls
    // reuse its port.
    static QTcpServer silent;
    if (!silent.isListening() && !silent.listen(QHostAddress::LocalHost))
        return false;
    RSSSettings settings = viewModel()->settings();
    settings.publishTarget = QStringLiteral("sftp://ann@127.0.0.1:%1/srv/feed.xml").arg(silent.serverPort());
    viewModel()->changeSettings(settings);
    viewModel()->publishFeed();
    // The visible cancel button shows that publishing is under way; the caller gets true while it
    // still hangs.
    return QTest::qWaitFor([&] {
        QQuickItem *cancel = item(QStringLiteral("publishCancelButton"));
        return cancel && cancel->isVisible();
    });
}

ScaledApplicationFont::ScaledApplicationFont(qreal factor)
    : m_normal(QGuiApplication::font())
{
    // Starting from a copy keeps the family and style, and only the size changes: 10 points by a
    // factor of 1.5 become 15.
    QFont scaled = m_normal;
    scaled.setPointSizeF(m_normal.pointSizeF() * factor);
    QGuiApplication::setFont(scaled);
}

ScaledApplicationFont::~ScaledApplicationFont()
{
    // The font belongs to the whole application, so later tests in the same process would
    // otherwise run with the scaled one.
    QGuiApplication::setFont(m_normal);
}

void addPaletteRows()
{
    // For use in a test's data function: the column has to exist before the rows, and the test
    // fetches it as a bool named dark.
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

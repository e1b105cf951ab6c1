// The main window: header, empty state, the list of cards and what the cards' menus do.
#include "SampleBlog.h"
#include "WindowHarness.h"

#include "feed/RSSFeedWriter.h"
#include "model/BlogViewModel.h"
#include "platform/FileLocations.h"
#include "platform/NotificationCenter.h"
#include "ui/DateTimeText.h"
#include "ui/FeedImporter.h"
#include "ui/PostEditor.h"
#include "ui/WindowActivation.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Alike in all but their ids, which samplePost makes fresh each time.
QList<BlogPost> identicalPosts(int n)
{
    QList<BlogPost> posts;
    for (int i = 0; i < n; ++i)
        posts.append(samplePost(1));
    return posts;
}

QString labelTexts(QQuickItem *root)
{
    QStringList texts;
    for (QQuickItem *child : descendants(root)) {
        if (child->isVisible() && child->inherits("QQuickText"))
            texts.append(child->property("text").toString());
    }
    return texts.join(u'|');
}

// What a screen reader reads for a card: the list item inside it; null when there is none.
QAccessibleInterface *listItemOf(QQuickItem *card)
{
    QAccessibleInterface *found = nullptr;
    for (QQuickItem *item : descendants(card)) {
        QAccessibleInterface *candidate = QAccessible::queryAccessibleInterface(item);
        if (candidate && candidate->role() == QAccessible::ListItem)
            found = candidate;
    }
    return found;
}

QVariant iconProperty(QQuickItem *button, const char *name)
{
    const QVariant icon = button->property("icon");
    const QMetaObject *meta = icon.metaType().metaObject();
    return meta ? meta->property(meta->indexOfProperty(name)).readOnGadget(icon.constData()) : QVariant();
}

// Opens a card's context menu with a right click and picks an item by its label.
bool chooseFromMenu(QQuickItem *card, const QString &label)
{
    QQuickWindow *window = card->window();
    QTest::mouseClick(window, Qt::RightButton, {}, card->mapToScene(QPointF(40, 10)).toPoint());
    QQuickItem *chosen = nullptr;
    if (!QTest::qWaitFor([&] { return (chosen = visibleMenuItem(window, label)) != nullptr; }))
        return false;
    QTest::qWait(50);
    QTest::mouseClick(
        window, Qt::LeftButton, {}, chosen->mapToScene(QPointF(10, chosen->height() / 2)).toPoint());
    return true;
}

// color drawn over background, as the eye sees a translucent colour.
QColor over(const QColor &color, const QColor &background)
{
    const float a = color.alphaF();
    return QColor::fromRgbF(color.redF() * a + background.redF() * (1 - a),
        color.greenF() * a + background.greenF() * (1 - a), color.blueF() * a + background.blueF() * (1 - a));
}

// What is drawn behind an item: the nearest filled rectangle among its ancestors or their
// backgrounds, a translucent one over what lies behind it; a style's own button panel by the
// button's palette; the window's colour when nothing else is.
QColor backgroundBehind(QQuickItem *item)
{
    for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        QQuickItem *fill = up->inherits("QQuickRectangle") ? up : nullptr;
        if (!fill) {
            auto *background = up->property("background").value<QQuickItem *>();
            if (background && background->isVisible() && background->inherits("QQuickRectangle"))
                fill = background;
            else if (background && up->inherits("QQuickAbstractButton")) {
                auto *palette = up->property("palette").value<QObject *>();
                return palette->property(up->property("highlighted").toBool() ? "highlight" : "button")
                    .value<QColor>();
            }
        }
        if (!fill)
            continue;
        const QColor color = fill->property("color").value<QColor>();
        if (color.alpha() == 0)
            continue;
        return color.alpha() == 255 ? color : over(color, backgroundBehind(fill));
    }
    return item->window()->property("palette").value<QObject *>()->property("window").value<QColor>();
}

// The texts under root that do not read at 4.5:1 on whatever is drawn behind them, as the eye sees
// both: through their opacity and over translucent fills; a field's hint whether or not it shows
// now; and the icons drawn in one colour that do not read as graphics do, at 3:1.
QStringList faintTexts(QQuickItem *root)
{
    QStringList faint;
    const auto check = [&](const QString &what, const QColor &color, const QColor &behind, double needed) {
        const QColor seen = over(color, behind);
        if (contrast(seen, behind) < needed) {
            faint.append(QStringLiteral("%1: %2 on %3 (%4)")
                             .arg(what, seen.name(), behind.name())
                             .arg(contrast(seen, behind), 0, 'f', 2));
        }
    };
    for (QQuickItem *item : descendants(root)) {
        if (!item->isVisible() || !item->isEnabled())
            continue; // a disabled control's text need not read
        qreal opacity = 1;
        for (QQuickItem *up = item; up; up = up->parentItem())
            opacity *= up->opacity();
        if (opacity < 0.99)
            continue; // fading in or out
        const QString text = item->property("text").toString();
        const QString hint = item->property("placeholderText").toString();
        if (item->inherits("QQuickText") && !text.isEmpty())
            check(text, item->property("color").value<QColor>(), backgroundBehind(item), 4.5);
        if (!hint.isEmpty() && !item->childItems().isEmpty()) {
            // Drawn inside the field, on the field's own fill.
            check(hint, item->property("placeholderTextColor").value<QColor>(),
                backgroundBehind(item->childItems().constFirst()), 4.5);
        }
        const QColor tint = item->property("color").value<QColor>();
        if (item->inherits("QQuickIconImage") && tint.alpha() > 0)
            check(QStringLiteral("icon"), tint, backgroundBehind(item), 3.0);
    }
    return faint;
}

} // namespace

class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void windowAndHeader();
    void quitShortcutClosesTheWindow();
    void closingOverAFailedSaveAsks_data();
    void closingOverAFailedSaveAsks();
    void aLaterStartKeepsAClosingWindowOpen();
    void emptyStateAndList_data();
    void emptyStateAndList();
    void cardsShowTheirPosts();
    void untitledCardsSaySo_data();
    void untitledCardsSaySo();
    void editPostFromTheMenu();
    void clickChoosesACardAndADoubleClickEditsIt();
    void deleteByIdentity_data();
    void deleteByIdentity();
    void deletingAGonePostDoesNothing();
    void keyboardReachesTheMenu();
    void listChangesAnimate();
    void textReadsInThePalette();
    void sheetTextReadsInThePalette_data();
    void sheetTextReadsInThePalette();
    void iconsAreTintedPicturesOfTolvosOwn_data();
    void iconsAreTintedPicturesOfTolvosOwn();
    void storageProblemsAreShown();
    void publishFromTheHeader();
    void keysGoOnUnderTheOutcomes_data();
    void keysGoOnUnderTheOutcomes();
    void cancelPublishingFromTheHeader();
    void manyPostsBuildOnlyVisibleCards();
    void hugeDescriptionsShowTheirBeginning();
    void cardsMarkFeedProblems();
};

void MainWindowTest::windowAndHeader()
{
    WindowHarness w;
    QVERIFY(w.isReady());
    QCOMPARE(w.window()->title(), QStringLiteral("Tolvo"));
    // Small enough for a 1366 × 768 laptop at 125 % (1093 × 614 points less the title bar).
    QVERIFY(w.window()->minimumWidth() >= 700 && w.window()->minimumHeight() <= 614 - 40);
    QVERIFY(w.window()->width() >= w.window()->minimumWidth());

    // Left to right: the five actions in their order, with their tooltips and accessible names.
    const QStringList names = { QStringLiteral("newPostButton"), QStringLiteral("exportButton"),
        QStringLiteral("importButton"), QStringLiteral("settingsButton"), QStringLiteral("publishButton") };
    const QStringList titles = { QStringLiteral("New Post"), QStringLiteral("Export RSS"),
        QStringLiteral("Import RSS"), QStringLiteral("Blog Settings"), QStringLiteral("Publish") };
    const QStringList tips = { QStringLiteral("Create a new blog post"), QStringLiteral("Export RSS feed"),
        QStringLiteral("Import existing RSS feeds"), QStringLiteral("Edit RSS feed settings"),
        QStringLiteral("Set where to publish in Blog Settings") };
    const QStringList icons
        = { QStringLiteral("list-add"), QStringLiteral("document-save"), QStringLiteral("document-open"),
              QStringLiteral("preferences-system"), QStringLiteral("document-send") };
    qreal previousRight = 0;
    for (int i = 0; i < names.size(); ++i) {
        QQuickItem *button = w.item(names[i]);
        QVERIFY2(button, qPrintable(names[i]));
        QCOMPARE(button->property("text").toString(), titles[i]);
        QCOMPARE(button->property("toolTipText").toString(), tips[i]);
        // Each its own bundled picture.
        QCOMPARE(iconProperty(button, "source").toUrl(),
            QUrl(QStringLiteral("qrc:/Tolvo/icons/%1.svg").arg(icons[i])));
        const QRectF box = button->mapRectToScene(QRectF(QPointF(), button->size()));
        if (i > 0)
            QCOMPARE(box.left() - previousRight, 8.0);
        previousRight = box.right();
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), titles[i]);
    }
    QVERIFY(previousRight > w.window()->width() - 40);
    QVERIFY(labelTexts(w.window()->contentItem()).contains(QStringLiteral("Tolvo")));
}

void MainWindowTest::quitShortcutClosesTheWindow()
{
    WindowHarness w;
    QVERIFY(w.isReady());
    // Not while a sheet is open: the window's keys wait, as the sheet's text does.
    w.key(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(w.waitForEditor(true));
    w.key(Qt::Key_Q, Qt::ControlModifier);
    QTest::qWait(100);
    QVERIFY(w.window()->isVisible());
    QVERIFY(w.editorOpen());
    w.key(Qt::Key_Escape);
    QVERIFY(w.waitForEditor(false));

    // Closed as by the title bar, after the save of the last change.
    w.viewModel()->addPost(samplePost(1));
    w.key(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!w.window()->isVisible());
    QVERIFY(w.postsFile().contains("Post 1"));
}

void MainWindowTest::closingOverAFailedSaveAsks_data()
{
    QTest::addColumn<QString>("press"); // a button's name, or a key
    QTest::addColumn<bool>("closes");
    QTest::newRow("Keep Open") << QStringLiteral("keepOpenButton") << false;
    QTest::newRow("Return keeps it open") << QStringLiteral("Return") << false;
    QTest::newRow("Escape keeps it open") << QStringLiteral("Escape") << false;
    QTest::newRow("Close Without Saving") << QStringLiteral("closeWithoutSavingButton") << true;
    QTest::newRow("Close Without Saving from the keyboard") << QStringLiteral("Tab, Return") << true;
}

void MainWindowTest::closingOverAFailedSaveAsks()
{
    QFETCH(QString, press);
    QFETCH(bool, closes);
    WindowHarness w;
    QVERIFY(w.isReady());
    // The disk stays full for the save tried again on closing.
    const FileSizeLimit full(0);
    w.viewModel()->addPost(samplePost(1));
    QVERIFY(w.viewModel()->waitForSaves());
    QVERIFY(!w.viewModel()->storageError().isEmpty());

    w.key(Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(isOpen(w.find(QStringLiteral("unsavedClosePrompt"))));
    QObject *prompt = w.find(QStringLiteral("unsavedClosePrompt"));
    QVERIFY(w.window()->isVisible());
    QCOMPARE(prompt->property("title").toString(), QStringLiteral("Close without saving?"));
    const QString told = prompt->property("text").toString();
    QVERIFY2(told.contains(QStringLiteral("posts.json")) && told.contains(w.viewModel()->storageError()),
        qPrintable(told));
    QQuickItem *keepOpen = w.item(QStringLiteral("keepOpenButton"));
    QQuickItem *closeAnyway = w.item(QStringLiteral("closeWithoutSavingButton"));
    QCOMPARE(keepOpen->property("text").toString(), QStringLiteral("Keep Open"));
    QCOMPARE(closeAnyway->property("text").toString(), QStringLiteral("Close Without Saving"));
    QTRY_VERIFY(keepOpen->hasActiveFocus());

    if (press == QStringLiteral("Return")) {
        w.key(Qt::Key_Return);
    } else if (press == QStringLiteral("Escape")) {
        w.key(Qt::Key_Escape);
    } else if (press == QStringLiteral("Tab, Return")) {
        w.key(Qt::Key_Tab);
        QVERIFY(closeAnyway->hasActiveFocus());
        w.key(Qt::Key_Return);
    } else {
        w.click(w.item(press));
    }

    if (closes) {
        QTRY_VERIFY(!w.window()->isVisible());
        return;
    }
    QTRY_VERIFY(!isOpen(prompt));
    QTest::qWait(BlogViewModel::kSayWhySavingMs + 100);
    QVERIFY(w.window()->isVisible());
    QCOMPARE(w.viewModel()->posts().size(), 1);
    // The title bar's close asks again.
    QVERIFY(!w.window()->close());
    QTRY_VERIFY(isOpen(prompt));
}

// A second start while the window waits for its last save: the window it was told of stays.
void MainWindowTest::aLaterStartKeepsAClosingWindowOpen()
{
    WindowHarness w;
    QVERIFY(w.isReady());
    QList<BlogPost> many;
    for (int i = 0; i < 100000; ++i)
        many.append(samplePost(i));
    w.viewModel()->setPosts(many);
    w.viewModel()->savePosts();
    QVERIFY(!w.window()->close());

    bringWindowForward(w.window());
    QVERIFY(w.viewModel()->waitForSaves());
    QTest::qWait(BlogViewModel::kSayWhySavingMs + 100);
    QVERIFY(w.window()->isVisible());
    QVERIFY(!w.viewModel()->savingBeforeClose());
    // Closed again, it closes.
    QVERIFY(w.window()->close());
}

void MainWindowTest::emptyStateAndList_data()
{
    QTest::addColumn<int>("posts");
    QTest::newRow("no posts") << 0;
    QTest::newRow("three posts") << 3;
}

void MainWindowTest::emptyStateAndList()
{
    QFETCH(int, posts);
    const QList<BlogPost> list = samplePosts(posts);
    WindowHarness w(list);
    QVERIFY(w.isReady());

    QQuickItem *empty = w.item(QStringLiteral("emptyState"));
    QCOMPARE(empty->isVisible(), posts == 0);
    QCOMPARE(w.cards().size(), posts);
    if (posts == 0) {
        QVERIFY(labelTexts(empty).contains(QStringLiteral("No blog posts yet.")));
        // The empty state sits centred under the divider.
        const QRectF box = empty->mapRectToScene(QRectF(QPointF(), empty->size()));
        QVERIFY(qAbs(box.center().x() - w.window()->width() / 2.0) < 2);
        return;
    }
    const QList<QQuickItem *> cards = w.cards();
    for (int i = 0; i < posts; ++i)
        QCOMPARE(cards[i]->property("postId").toString(), list[i].idText());
    for (int i = 1; i < posts; ++i)
        QCOMPARE(cards[i]->y() - (cards[i - 1]->y() + cards[i - 1]->height()), 12.0);
    // They fit: no scroll bar, not even one fading out.
    QVERIFY(!w.find(QStringLiteral("postScrollBar"))->property("visible").toBool());

    // Deleting every post brings the empty state back.
    w.viewModel()->deletePost({ 0, 1, 2 });
    QTRY_VERIFY(empty->isVisible());
    QTRY_COMPARE(w.cards().size(), 0);
}

void MainWindowTest::cardsShowTheirPosts()
{
    BlogPost long_ = samplePost(1);
    long_.description = QStringLiteral("A line\n").repeated(30) + QStringLiteral("the end");
    BlogPost noLink = samplePost(2);
    noLink.permalink.clear();
    WindowHarness w({ long_, noLink });
    QVERIFY(w.isReady());

    const QList<QQuickItem *> cards = w.cards();
    QCOMPARE(cards.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const BlogPost &post = i == 0 ? long_ : noLink;
        const QString texts = labelTexts(cards[i]);
        QVERIFY2(texts.contains(post.title), qPrintable(texts));
        QVERIFY(texts.contains(post.description));
        QVERIFY(texts.contains(DateTimeText::formatDate(post.dateTime(), QLocale())));
        QCOMPARE(texts.contains(QStringLiteral("https://")), !post.permalink.isEmpty());
        QVERIFY(!texts.contains(post.content));
        // Read as a list item named by its title, with the rest of what it shows as its description.
        QAccessibleInterface *accessible = listItemOf(cards[i]);
        QVERIFY(accessible);
        QCOMPARE(accessible->text(QAccessible::Name), post.title);
        QVERIFY(accessible->text(QAccessible::Description).startsWith(post.description));
    }
    // Nothing is cut off: the long description makes its card tall enough for all 31 lines.
    QVERIFY(cards[0]->height() > cards[1]->height() + 25 * 10);
}

void MainWindowTest::untitledCardsSaySo_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty, as an imported item may be") << QString() << QStringLiteral("(no title)");
    QTest::newRow("only spaces") << QStringLiteral("   ") << QStringLiteral("(no title)");
    QTest::newRow("titled") << QStringLiteral(" Spaced ") << QStringLiteral(" Spaced ");
}

// A card without a title would open on a blank line, and a screen reader would name it nothing.
void MainWindowTest::untitledCardsSaySo()
{
    QFETCH(QString, title);
    QFETCH(QString, shown);
    BlogPost post = samplePost(1);
    post.title = title;
    WindowHarness w({ post });
    QVERIFY(w.isReady());
    const QList<QQuickItem *> cards = w.cards();
    QCOMPARE(cards.size(), 1);
    QVERIFY2(labelTexts(cards[0]).contains(shown), qPrintable(labelTexts(cards[0])));
    QAccessibleInterface *accessible = listItemOf(cards[0]);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), shown);
    // What the card hands to the editor keeps the post's own title.
    QCOMPARE(cards[0]->property("post").value<BlogPost>().title, title);
}

void MainWindowTest::editPostFromTheMenu()
{
    const QList<BlogPost> posts = { samplePost(1), samplePost(2) };
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    QSignalSpy notifications(NotificationCenter::defaultCenter(), &NotificationCenter::posted);

    QVERIFY(chooseFromMenu(w.cards().at(1), QStringLiteral("Edit Post")));
    QVERIFY(w.waitForEditor(true));
    QCOMPARE(notifications.count(), 1);
    QCOMPARE(notifications[0][0].toString(), QStringLiteral("editPost"));
    QCOMPARE(notifications[0][1].value<BlogPost>(), posts[1]);
    QCOMPARE(w.editor()->editingPostValue().value<BlogPost>(), posts[1]);
    QCOMPARE(w.viewModel()->posts(), posts);
}

// As in a desktop's other lists: a click makes the card the one the keys act on, a double click
// opens it.
void MainWindowTest::clickChoosesACardAndADoubleClickEditsIt()
{
    const QList<BlogPost> posts = { samplePost(1), samplePost(2), samplePost(3) };
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    const auto centreOf = [&w](int row) {
        QQuickItem *card = w.cards().at(row);
        return card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
    };

    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centreOf(1));
    QTRY_VERIFY(list->hasActiveFocus());
    QCOMPARE(list->property("currentIndex").toInt(), 1);
    QVERIFY(w.cards().at(1)->property("showsFocus").toBool());
    w.key(Qt::Key_Delete);
    QCOMPARE(w.viewModel()->posts(), (QList<BlogPost> { posts[0], posts[2] }));
    w.viewModel()->undo();
    QTRY_COMPARE(w.cards().size(), 3);

    // A right click chooses the card it opens the menu of.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseClick(w.window(), Qt::RightButton, {}, centreOf(0));
    QTRY_VERIFY(visibleMenuItem(w.window(), QStringLiteral("Edit Post")));
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    // The menu has the keyboard, and its card still shows that the menu is its own.
    const auto framed = [&w] {
        QList<bool> shown;
        for (QQuickItem *card : w.cards())
            shown.append(card->property("framed").toBool());
        return shown;
    };
    QCOMPARE(framed(), (QList<bool> { true, false, false }));
    w.key(Qt::Key_Escape);
    QTRY_VERIFY(!visibleMenuItem(w.window(), QStringLiteral("Edit Post")));
    QVERIFY(list->hasActiveFocus());
    QCOMPARE(framed(), (QList<bool> { true, false, false }));

    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    QTest::mouseDClick(w.window(), Qt::LeftButton, {}, centreOf(2));
    QVERIFY(w.waitForEditor(true));
    QCOMPARE(w.editor()->editingPostValue().value<BlogPost>(), posts[2]);
    QCOMPARE(w.viewModel()->posts(), posts);
}

void MainWindowTest::deleteByIdentity_data()
{
    QTest::addColumn<int>("row");
    QTest::newRow("first") << 0;
    QTest::newRow("middle") << 1;
    QTest::newRow("last") << 2;
}

void MainWindowTest::deleteByIdentity()
{
    QFETCH(int, row);
    const QList<BlogPost> posts = identicalPosts(3);
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    QSignalSpy removed(w.viewModel()->postList(), &QAbstractItemModel::rowsRemoved);

    QVERIFY(chooseFromMenu(w.cards().at(row), QStringLiteral("Delete Post")));
    QTRY_COMPARE(removed.count(), 1);
    QList<BlogPost> expected = posts;
    expected.removeAt(row);
    QCOMPARE(w.viewModel()->posts(), expected);
    QCOMPARE(decodePostsFile(w.postsFile()), expected);
    QTRY_COMPARE(w.cards().size(), 2);
}

void MainWindowTest::deletingAGonePostDoesNothing()
{
    const QList<BlogPost> posts = identicalPosts(3);
    WindowHarness w(posts);
    QVERIFY(w.isReady());

    // A card built for a post that has moved finds it where it is now.
    BlogPost added = samplePost(9);
    w.viewModel()->addPost(added);
    QVERIFY(w.viewModel()->deletePostWithId(posts[2].idText()));
    QCOMPARE(w.viewModel()->posts(), (QList<BlogPost> { added, posts[0], posts[1] }));

    const QByteArray file = w.postsFile();
    QSignalSpy willChange(w.viewModel(), &BlogViewModel::objectWillChange);
    QVERIFY(!w.viewModel()->deletePostWithId(posts[2].idText()));
    QVERIFY(!w.viewModel()->deletePostWithId(QStringLiteral("not an id")));
    QCOMPARE(willChange.count(), 0);
    QCOMPARE(w.postsFile(), file);
}

void MainWindowTest::keyboardReachesTheMenu()
{
    const QList<BlogPost> posts = identicalPosts(3);
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    auto *list = w.item(QStringLiteral("postListView"));

    // Tab past the header's buttons and search row into the list, down to the second card, then the
    // menu key, which opens the menu on its first item.
    for (int i = 0; i < 10 && !list->hasActiveFocus(); ++i)
        w.key(Qt::Key_Tab);
    QVERIFY(list->hasActiveFocus());
    w.key(Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 1);
    QVERIFY(w.cards().at(1)->property("showsFocus").toBool());
    w.key(Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(visibleMenuItem(w.window(), QStringLiteral("Delete Post")));
    QTest::qWait(50);
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Return);
    QTRY_COMPARE(w.viewModel()->posts().size(), 2);
    QCOMPARE(w.viewModel()->posts(), (QList<BlogPost> { posts[0], posts[2] }));
}

void MainWindowTest::listChangesAnimate()
{
    WindowHarness w;
    QVERIFY(w.isReady());
    QQuickItem *empty = w.item(QStringLiteral("emptyState"));
    auto *icon = empty->childItems().constFirst();
    QCOMPARE(icon->scale(), 1.0);

    QElapsedTimer clock;
    clock.start();
    w.viewModel()->addPost(samplePost(1));
    QTRY_COMPARE(w.cards().size(), 1);
    QQuickItem *card = w.cards().constFirst();
    // Part way through, the new card is still fading in and the icon shrinking.
    QTest::qWait(100);
    QVERIFY(card->opacity() < 1.0);
    QVERIFY(icon->scale() < 1.0 && icon->scale() > 0.0);
    QTRY_COMPARE(card->opacity(), 1.0);
    QTRY_VERIFY(!empty->isVisible());
    QVERIFY(clock.elapsed() >= 290);
    QVERIFY(clock.elapsed() < 1000);
    QCOMPARE(icon->scale(), 0.0);

    // A second post pushes the first one down: it moves rather than jumps.
    const qreal firstY = card->y();
    w.viewModel()->addPost(samplePost(2));
    QTest::qWait(100);
    QVERIFY(card->y() > firstY);
    QVERIFY(card->y() < firstY + card->height() + 12);
    QTRY_COMPARE(card->y(), firstY + card->height() + 12);
}

void MainWindowTest::textReadsInThePalette()
{
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());

    const QColor window
        = w.window()->property("palette").value<QObject *>()->property("window").value<QColor>();
    // The run with a dark style configuration must really be dark, or it proves nothing.
    QCOMPARE(luminance(window) < 0.2, qEnvironmentVariableIsSet("QT_QUICK_CONTROLS_CONF"));

    QQuickItem *card = w.cards().constFirst();
    QColor panel;
    for (QQuickItem *item : descendants(card)) {
        if (item->inherits("QQuickRectangle") && item->property("radius").toReal() == 12.0)
            panel = item->property("color").value<QColor>();
    }
    QCOMPARE(panel.name(), window.name());
    int texts = 0;
    for (QQuickItem *item : descendants(card)) {
        if (!item->inherits("QQuickText") || !item->isVisible()
            || item->property("text").toString().isEmpty())
            continue;
        ++texts;
        const QColor text = item->property("color").value<QColor>();
        // The permalink is in the link status colour, which reads as body text does.
        const bool link = item->property("text").toString().startsWith(QStringLiteral("https://"));
        QVERIFY2(contrast(text, panel) >= (link ? 4.5 : 3.0),
            qPrintable(QStringLiteral("%1 in %2 on %3")
                           .arg(item->property("text").toString(), text.name(), panel.name())));
    }
    QCOMPARE(texts, 4); // title, description, date, permalink

    // Every text of the window, and the empty state, in a window of its own.
    WindowHarness empty;
    QVERIFY(empty.isReady());
    const QStringList faint
        = faintTexts(w.window()->contentItem()) + faintTexts(empty.window()->contentItem());
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u'\n')));
}

void MainWindowTest::sheetTextReadsInThePalette_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("editor") << QStringLiteral("openNewPostEditor");
    QTest::newRow("settings") << QStringLiteral("openSettings");
    QTest::newRow("export prompt") << QStringLiteral("openExportPrompt");
    QTest::newRow("file chooser") << QStringLiteral("openImportChooser");
}

void MainWindowTest::sheetTextReadsInThePalette()
{
    QFETCH(QString, opener);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    QVERIFY(QMetaObject::invokeMethod(w.contentView(), opener.toLatin1().constData()));
    QTRY_COMPARE(openPopups(w.window()).size(), 1);
    QTest::qWait(450); // its opening transition
    QQuickItem *sheet = openPopups(w.window()).constFirst();
    const QStringList faint = faintTexts(sheet);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(u'\n')));
    // Not a sheet without a hint: the settings hint at the addresses they take.
    if (opener == u"openSettings") {
        int hints = 0;
        for (QQuickItem *item : descendants(sheet))
            hints += !item->property("placeholderText").toString().isEmpty();
        QCOMPARE(hints, 2);
    }
}

void MainWindowTest::iconsAreTintedPicturesOfTolvosOwn_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("main window") << QString();
    sheetTextReadsInThePalette_data();
}

void MainWindowTest::iconsAreTintedPicturesOfTolvosOwn()
{
    // Every icon is one of Tolvo's one-colour pictures, drawn in a colour that reads where it lies
    // (the palette tests measure it). A name would let a desktop's icon theme (GTK's, for one) put
    // a colour icon there, which the tint makes a blob; an untinted black picture is lost in a dark
    // palette.
    QFETCH(QString, opener);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    QQuickItem *screen = w.window()->contentItem();
    if (!opener.isEmpty()) {
        QVERIFY(QMetaObject::invokeMethod(w.contentView(), opener.toLatin1().constData()));
        QTRY_COMPARE(openPopups(w.window()).size(), 1);
        screen = openPopups(w.window()).constFirst();
    }
    int icons = 0;
    QStringList wrong;
    for (QQuickItem *item : descendants(screen)) {
        const bool button = item->inherits("QQuickAbstractButton");
        if (!item->isVisible() || (!button && !item->inherits("QQuickIconImage")))
            continue;
        const auto icon
            = [&](const char *name) { return button ? iconProperty(item, name) : item->property(name); };
        const QString name = icon("name").toString();
        const QUrl source = icon("source").toUrl();
        if (name.isEmpty() && source.isEmpty())
            continue;
        ++icons;
        if (!name.isEmpty() || source.scheme() != u"qrc" || icon("color").value<QColor>().alpha() == 0)
            wrong.append(QStringLiteral("%1 %2 %3").arg(item->objectName(), name, source.toString()));
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u", ")));
    // The header's five, the calendar's button, the chooser's Up and its rows'.
    QVERIFY(icons > 0 || opener == u"openSettings" || opener == u"openExportPrompt");
}

void MainWindowTest::storageProblemsAreShown()
{
    auto home = std::make_unique<TemporaryHome>();
    // An undecodable file is set aside at start; one that cannot be read blocks every save of it.
    writeFile(home->documentsFile(BlogViewModel::kSettingsFileName), QByteArrayLiteral("{not json"));
    QDir().mkpath(home->documentsFile(BlogViewModel::kPostsFileName));
    WindowHarness w(std::move(home));
    QVERIFY(w.isReady());

    QQuickItem *setAside = w.item(QStringLiteral("setAsideBanner"));
    QQuickItem *storage = w.item(QStringLiteral("storageErrorBanner"));
    QVERIFY(setAside->isVisible());
    QCOMPARE(w.viewModel()->setAsideFiles().size(), 1);
    QVERIFY(labelTexts(setAside).contains(w.viewModel()->setAsideFiles().constFirst()));
    QVERIFY(!storage->isVisible());

    // posts.json cannot be read: said at once, and nothing can be changed that could not be saved.
    QQuickItem *load = w.item(QStringLiteral("loadErrorBanner"));
    QVERIFY(load->isVisible());
    QVERIFY2(labelTexts(load).contains(QStringLiteral("posts.json is not a regular file")),
        qPrintable(labelTexts(load)));
    QVERIFY(!w.item(QStringLiteral("newPostButton"))->isEnabled());
    QVERIFY(!w.item(QStringLiteral("importButton"))->isEnabled());
    QVERIFY(w.item(QStringLiteral("exportButton"))->isEnabled());
    w.viewModel()->addPost(samplePost(1));
    QVERIFY(w.viewModel()->posts().isEmpty());

    // Readable again: Try Again ends it.
    QVERIFY(QDir(QDir(FileLocations::documentsDirectory()).filePath(BlogViewModel::kPostsFileName))
                .removeRecursively());
    QVERIFY(QMetaObject::invokeMethod(w.item(QStringLiteral("tryAgainButton")), "clicked"));
    QTRY_VERIFY(!load->isVisible());
    QVERIFY(w.item(QStringLiteral("newPostButton"))->isEnabled());

    // A save the disk refuses.
    {
        FileSizeLimit full(0);
        w.viewModel()->addPost(samplePost(1));
        QVERIFY(w.viewModel()->waitForSaves());
    }
    QTRY_VERIFY(storage->isVisible());
    const QString shown = labelTexts(storage);
    QVERIFY2(shown.contains(QStringLiteral("posts.json")), qPrintable(shown));
    QVERIFY(shown.contains(w.viewModel()->storageError()));

    // Mentioned once: dismissed, it stays away.
    for (QQuickItem *item : setAside->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickButton"))
            QMetaObject::invokeMethod(item, "clicked");
    }
    QVERIFY(!setAside->isVisible());
}

void MainWindowTest::publishFromTheHeader()
{
    WindowHarness w({ samplePost(1), samplePost(2) });
    QVERIFY(w.isReady());
    QQuickItem *publish = w.item(QStringLiteral("publishButton"));
    QVERIFY(publish);
    QVERIFY(!publish->isEnabled());
    // Resting on the greyed button says why it is greyed.
    QTest::mouseMove(
        w.window(), publish->mapToScene(QPointF(publish->width() / 2, publish->height() / 2)).toPoint());
    QTRY_COMPARE(
        shownToolTips(w.window()), QStringList { QStringLiteral("Set where to publish in Blog Settings") });
    QTest::mouseMove(w.window(), QPoint(5, w.window()->height() - 5));
    // Not shown before a publish runs.
    for (const char *name : { "publishBusyIndicator", "publishCancelButton" }) {
        const QQuickItem *item = w.item(QLatin1String(name));
        QVERIFY2(!item || !item->isVisible(), name);
    }

    const QString target = w.home().path() + QStringLiteral("/site/feed.xml");
    QVERIFY(QDir().mkpath(w.home().path() + QStringLiteral("/site")));
    RSSSettings settings = w.viewModel()->settings();
    settings.publishTarget = target;
    w.viewModel()->changeSettings(settings);
    QTRY_VERIFY(publish->isEnabled());
    QCOMPARE(publish->property("toolTipText").toString(), QStringLiteral("Publish the feed to its target"));

    w.key(Qt::Key_P, Qt::ControlModifier);
    QTRY_VERIFY(
        w.item(QStringLiteral("publishMessage")) && w.item(QStringLiteral("publishMessage"))->isVisible());
    const QString shown = w.item(QStringLiteral("publishMessage"))->property("text").toString();
    QVERIFY2(shown.startsWith(QStringLiteral("Published to ") + target + QStringLiteral(" at ")),
        qPrintable(shown));
    QCOMPARE(readFile(target), renderRSSFeed(w.viewModel()->settings(), w.viewModel()->posts()));
}

void MainWindowTest::keysGoOnUnderTheOutcomes_data()
{
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("acts");
    for (const QString outcome : { QStringLiteral("published"), QStringLiteral("import failed") }) {
        QTest::addRow("%s, Ctrl+N", qPrintable(outcome))
            << outcome << int(Qt::Key_N) << QStringLiteral("editor");
        QTest::addRow("%s, Ctrl+Z", qPrintable(outcome))
            << outcome << int(Qt::Key_Z) << QStringLiteral("undo");
        QTest::addRow("%s, Ctrl+F", qPrintable(outcome))
            << outcome << int(Qt::Key_F) << QStringLiteral("search");
    }
}

// An outcome at the foot is news, not a question: while it shows, which with "Publish after every
// change" is after every change, the window's keys go on working.
void MainWindowTest::keysGoOnUnderTheOutcomes()
{
    QFETCH(QString, outcome);
    QFETCH(int, key);
    QFETCH(QString, acts);
    WindowHarness w({ samplePost(1), samplePost(2) });
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    list->forceActiveFocus();
    QQuickItem *message = nullptr;
    if (outcome == u"published") {
        QVERIFY(QDir().mkpath(w.home().path() + QStringLiteral("/site")));
        RSSSettings settings = w.viewModel()->settings();
        settings.publishTarget = w.home().path() + QStringLiteral("/site/feed.xml");
        w.viewModel()->changeSettings(settings);
        QTRY_VERIFY(w.item(QStringLiteral("publishButton"))->isEnabled());
        w.key(Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY((message = w.item(QStringLiteral("publishMessage"))) && message->isVisible());
    } else {
        QVERIFY(QMetaObject::invokeMethod(w.contentView(), "openImportChooser"));
        QObject *chooser = w.find(QStringLiteral("importFileChooser"));
        QVERIFY(chooser && QMetaObject::invokeMethod(chooser, "close"));
        QTRY_VERIFY(!isOpen(chooser));
        auto *importer = w.contentView()->findChild<FeedImporter *>();
        QVERIFY(importer);
        importer->importFrom(QUrl::fromLocalFile(w.home().path() + QStringLiteral("/missing.rss")));
        QTRY_VERIFY((message = w.item(QStringLiteral("importMessage"))) && message->isVisible());
    }
    // The keyboard stays where it was: in the list, whose keys go on working too.
    QVERIFY2(list->hasActiveFocus(), qPrintable(QDebug::toString(w.window()->activeFocusItem())));
    w.key(Qt::Key_End);
    QCOMPARE(list->property("currentIndex").toInt(), 1);
    // The change Ctrl+Z undoes.
    w.viewModel()->deletePostWithId(samplePost(2).idText());
    QVERIFY(message->isVisible());

    w.key(Qt::Key(key), Qt::ControlModifier);
    if (acts == u"editor")
        QVERIFY(w.waitForEditor(true));
    else if (acts == u"undo")
        QCOMPARE(w.viewModel()->posts().size(), 2);
    else
        QVERIFY(w.item(QStringLiteral("searchField"))->hasActiveFocus());
}

void MainWindowTest::cancelPublishingFromTheHeader()
{
    // A server that takes the connection and never says a word.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(::listen(listener, 4) == 0);
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length) == 0);

    auto w = std::make_unique<WindowHarness>();
    QVERIFY(w->isReady());
    RSSSettings settings = w->viewModel()->settings();
    settings.publishTarget
        = QStringLiteral("sftp://ann@127.0.0.1:%1/srv/feed.xml").arg(ntohs(address.sin_port));
    w->viewModel()->changeSettings(settings);
    QTRY_VERIFY(w->item(QStringLiteral("publishButton"))->isEnabled());
    w->viewModel()->publishFeed();

    QTRY_VERIFY(
        w->item(QStringLiteral("publishBusyIndicator")) && w->item(QStringLiteral("publishCancelButton")));
    QQuickItem *busy = w->item(QStringLiteral("publishBusyIndicator"));
    QQuickItem *cancel = w->item(QStringLiteral("publishCancelButton"));
    QTRY_VERIFY(busy->isVisible() && cancel->isVisible());
    QCOMPARE(cancel->property("text").toString(), QStringLiteral("Cancel"));
    QMetaObject::invokeMethod(cancel, "clicked");
    QTRY_VERIFY(!busy->isVisible() && !cancel->isVisible());
    QTRY_VERIFY(
        w->item(QStringLiteral("publishMessage")) && w->item(QStringLiteral("publishMessage"))->isVisible());
    QCOMPARE(w->item(QStringLiteral("publishMessage"))->property("text").toString(),
        QStringLiteral("Could not publish: Cancelled"));

    // The connection attempt has stopped too: the window closes without waiting for the server.
    QElapsedTimer closing;
    closing.start();
    w.reset();
    QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
    ::close(listener);
}

void MainWindowTest::manyPostsBuildOnlyVisibleCards()
{
    const QList<BlogPost> posts = samplePosts(10000);
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    QCOMPARE(w.viewModel()->postList()->count(), 10000);
    const qsizetype built = w.cards().size();
    QVERIFY2(built > 0 && built < 40, qPrintable(QString::number(built)));

    auto *list = w.item(QStringLiteral("postListView"));
    QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 9999), Q_ARG(int, 2));
    QTRY_VERIFY(
        !w.cards().isEmpty() && w.cards().constLast()->property("postId").toString() == posts[9999].idText());
    QVERIFY(w.cards().size() < 40);
}

void MainWindowTest::hugeDescriptionsShowTheirBeginning()
{
    // Laid out whole, descriptions of this size held the first frame back for seconds.
    QList<BlogPost> posts = samplePosts(3);
    for (int i = 0; i < 3; ++i)
        posts[i].description = QStringLiteral("Line %1 of a long text. ").arg(i).repeated(400'000);
    QElapsedTimer clock;
    clock.start();
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    QVERIFY(QTest::qWaitForWindowExposed(w.window()));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));

    const QList<QQuickItem *> cards = w.cards();
    QCOMPARE(cards.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString shown = cards[i]->property("excerpt").toString();
        QCOMPARE(shown.size(), 601); // 600 characters and the ellipsis
        QVERIFY(shown.endsWith(u'…'));
        QVERIFY(posts[i].description.startsWith(shown.chopped(1)));
        QVERIFY(labelTexts(cards[i]).contains(shown));
        QVERIFY(cards[i]->height() < w.window()->height());
        // What the card hands to the editor is the whole post.
        QCOMPARE(
            cards[i]->property("post").value<BlogPost>().description.size(), posts[i].description.size());
    }
}

// A card whose post has a feed problem shows the mark, saying the problem; fixing the post clears it.
void MainWindowTest::cardsMarkFeedProblems()
{
    QList<BlogPost> posts = { samplePost(0), samplePost(1), samplePost(2) };
    posts[1].permalink = QStringLiteral("posts/relative");
    posts[2].permalink = posts[0].permalink;
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    const auto markOf = [&w](const BlogPost &post) -> QQuickItem * {
        for (QQuickItem *card : w.cards()) {
            if (card->property("postId").toString() == post.idText())
                return card->findChild<QQuickItem *>(QStringLiteral("feedWarningMark"));
        }
        return nullptr;
    };
    const auto describes = [&markOf](const BlogPost &post, const QString &words) {
        QQuickItem *mark = markOf(post);
        if (!mark || !mark->isVisible())
            return false;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(mark);
        return accessible && accessible->text(QAccessible::Description).contains(words);
    };
    QTRY_VERIFY_WITH_TIMEOUT(describes(posts[1], QStringLiteral("relative")), 5000);
    QVERIFY(describes(posts[0], QStringLiteral("same permalink")));
    QVERIFY(describes(posts[2], QStringLiteral("same permalink")));
    // A screen reader on the card itself hears it too: the mark is not where its keys go.
    const auto cardSays = [&w](const BlogPost &post) {
        for (QQuickItem *card : w.cards()) {
            if (card->property("postId").toString() == post.idText())
                return listItemOf(card)->text(QAccessible::Description);
        }
        return QString();
    };
    QVERIFY2(cardSays(posts[1]).contains(QStringLiteral("Feed problem: The permalink is relative")),
        qPrintable(cardSays(posts[1])));
    QVERIFY(!cardSays(posts[0]).contains(QStringLiteral("relative")));

    posts[1].permalink = QStringLiteral("https://blog.example/fixed");
    w.viewModel()->updatePost(posts[1]);
    QTRY_VERIFY_WITH_TIMEOUT(markOf(posts[1]) && !markOf(posts[1])->isVisible(), 5000);
    QVERIFY(!cardSays(posts[1]).contains(QStringLiteral("Feed problem")));
    posts[2].permalink = QStringLiteral("https://blog.example/moved");
    w.viewModel()->updatePost(posts[2]);
    QTRY_VERIFY_WITH_TIMEOUT(markOf(posts[0]) && !markOf(posts[0])->isVisible(), 5000);
    QVERIFY(!markOf(posts[2])->isVisible());
}

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"

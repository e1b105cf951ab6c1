// The window from the keyboard and the wheel: moving through the list, acting on a card, undoing,
// searching, and keeping what changes in view.
#include "SampleBlog.h"
#include "WindowHarness.h"

#include "model/BlogViewModel.h"
#include "model/PostFilterModel.h"
#include "records/BlogJson.h"
#include "ui/PostEditor.h"

#include <QDir>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTest>
#include <QWheelEvent>

namespace {

// Drives the real window with key presses, clicks and wheel events, and checks which card is
// current, where the keyboard is and what the posts have become. Each test opens a WindowHarness
// over sample posts, focuses an item, sends its input and then reads both the QML items, through
// their property names, and the view model behind them. Results due at once are compared directly,
// while scrolling, filtering and opening sheets are waited for with the QTRY macros. Many tests
// first choose a card by key, because Delete, Return and undo are then judged by that card.
int currentIndex(QQuickItem *list)
{
    return list->property("currentIndex").toInt();
}

// Whether the list's current card lies wholly inside the list's view.
bool currentCardInView(QQuickItem *list)
{
    // There is no current item when the list is empty or has no current row, and that counts as
    // not in view. Positions are in content coordinates, with a pixel of tolerance for rounding:
    // at contentY 100 and height 400, a card from 99 to 501 still passes.
    auto *card = list->property("currentItem").value<QQuickItem *>();
    const qreal top = list->property("contentY").toReal();
    return card && card->y() >= top - 1 && card->y() + card->height() <= top + list->height() + 1;
}

QString footText(WindowHarness &w)
{
    // Built the first time there is something to say.
    const QQuickItem *bar = w.item(QStringLiteral("footNotice"));
    // Empty both before the bar exists and while it is hidden, so callers can wait for either
    // state with isEmpty().
    return bar && bar->isVisible() ? w.item(QStringLiteral("footNoticeText"))->property("text").toString()
                                   : QString();
}

} // namespace

// Keeps no members: each test builds its own window and posts, so none depends on what another
// left behind.
class ListKeysTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysMoveThroughTheList();
    void keysActOnTheFocusedCard();
    void footButtonsHandTheKeyboardBack_data();
    void footButtonsHandTheKeyboardBack();
    void bannerButtonsHandTheKeyboardBack_data();
    void bannerButtonsHandTheKeyboardBack();
    void tabIntoTheListStartsAtWhatIsShown();
    void changedPostsAreScrolledIntoView();
    void sortingKeepsTheChosenCard_data();
    void sortingKeepsTheChosenCard();
    void aChangedPostTheSearchHidesIsShown_data();
    void aChangedPostTheSearchHidesIsShown();
    void listEndsKeepTheirMargins();
    void returnPressesAFocusedButton();
    void returnInTheFileChooserImports();
    void wheelNotchScrollsThreeLines();
    void searchFromTheKeyboard();
    void searchClearsFromItsButton();
    void searchHandsTheKeyboardToItsResults_data();
    void searchHandsTheKeyboardToItsResults();
    void editMenuNamesItsKeys();
    void undoWaitsWhileASheetIsOpen_data();
    void undoWaitsWhileASheetIsOpen();
};

void ListKeysTest::keysMoveThroughTheList()
{
    // Forty cards are far more than the window holds, so the page keys have somewhere to go and
    // the scroll bar is needed.
    WindowHarness w(samplePosts(40));
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    list->forceActiveFocus();
    // The scroll bar stays while there is more than fits.
    const QObject *bar = w.find(QStringLiteral("postScrollBar"));
    QVERIFY(bar->property("visible").toBool());
    QCOMPARE(bar->property("policy").toInt(), 2); // ScrollBar.AlwaysOn

    w.key(Qt::Key_End);
    QCOMPARE(currentIndex(list), 39);
    QTRY_VERIFY(currentCardInView(list));
    w.key(Qt::Key_PageUp);
    const int pageUp = currentIndex(list);
    // A page must be more than one card, hence less than 38 when coming from 39, yet must not run
    // all the way to the top.
    QVERIFY2(pageUp > 0 && pageUp < 38, qPrintable(QString::number(pageUp)));
    QTRY_VERIFY(currentCardInView(list));
    w.key(Qt::Key_Up);
    QCOMPARE(currentIndex(list), pageUp - 1);
    w.key(Qt::Key_Home);
    QCOMPARE(currentIndex(list), 0);
    QTRY_VERIFY(currentCardInView(list));
    w.key(Qt::Key_PageDown);
    QVERIFY(currentIndex(list) > 1);
    QTRY_VERIFY(currentCardInView(list));
    w.key(Qt::Key_Down);
    QVERIFY(currentCardInView(list));
}

void ListKeysTest::keysActOnTheFocusedCard()
{
    const QList<BlogPost> posts = samplePosts(3);
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    list->forceActiveFocus();
    // Moves from the first card to the second, so the keys below must act on posts[1]; acting on
    // the first card regardless would show.
    w.key(Qt::Key_Down);

    // Return opens the focused card's post; Enter on the keypad does the same.
    w.key(Qt::Key_Return);
    QVERIFY(w.waitForEditor(true));
    QCOMPARE(w.editor()->title(), posts[1].title);
    w.key(Qt::Key_Escape);
    QVERIFY(w.waitForEditor(false));
    // The keyboard is put back on the list by hand, so this test does not depend on where the
    // closing editor leaves it.
    list->forceActiveFocus();
    w.key(Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(w.waitForEditor(true));
    w.key(Qt::Key_Escape);
    QVERIFY(w.waitForEditor(false));

    // Delete deletes without asking, says so at the foot, and undoes from there or with Ctrl+Z.
    list->forceActiveFocus();
    w.key(Qt::Key_Delete);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(w.viewModel()->posts(), (QList<BlogPost> { posts[0], posts[2] }));
    QTRY_COMPARE(footText(w), QStringLiteral("Deleted “\u2068%1\u2069”").arg(posts[1].title));
    w.click(w.item(QStringLiteral("footNoticeAction")));
    QCOMPARE(w.viewModel()->posts(), posts);
    QVERIFY(footText(w).isEmpty());
    // The file is read only after pending saves are through; sooner, it could still hold the list
    // without the restored post.
    QVERIFY(w.viewModel()->waitForSaves());
    QCOMPARE(decodePostsFile(w.postsFile()), posts);

    list->forceActiveFocus();
    w.key(Qt::Key_Delete);
    QCOMPARE(w.viewModel()->posts().size(), 2);
    // From two posts, the keys give three (undo), two (redo), three (undo) and two again, the last
    // by Ctrl+Y, the other key for redo.
    w.key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.viewModel()->posts(), posts);
    w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.viewModel()->posts().size(), 2);
    w.key(Qt::Key_Z, Qt::ControlModifier);
    w.key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.viewModel()->posts().size(), 2);
}

void ListKeysTest::footButtonsHandTheKeyboardBack_data()
{
    // The flag picks the button to press and also decides how many posts must be left afterwards.
    QTest::addColumn<bool>("undo");
    QTest::newRow("Undo") << true;
    QTest::newRow("Dismiss") << false;
}

// The bar hides under its pressed button: the keyboard goes back to the posts, on the one restored.
void ListKeysTest::footButtonsHandTheKeyboardBack()
{
    QFETCH(bool, undo);
    const QList<BlogPost> posts = samplePosts(3);
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    list->forceActiveFocus();
    w.key(Qt::Key_Down);
    w.key(Qt::Key_Delete);
    QTRY_VERIFY(!footText(w).isEmpty());
    QQuickItem *button
        = undo ? w.item(QStringLiteral("footNoticeAction")) : w.item(QStringLiteral("footNoticeDismiss"));
    QVERIFY(button);
    // Focus is given as if by Tab, and the button is pressed with Space, so the mouse plays no
    // part in where the keyboard goes next.
    button->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(button->hasActiveFocus());
    w.key(Qt::Key_Space);
    QTRY_VERIFY(footText(w).isEmpty());
    QTRY_VERIFY(list->hasActiveFocus());
    // Undo brings the third post back; Dismiss only closes the bar and leaves the deletion as it
    // is.
    QCOMPARE(w.viewModel()->posts().size(), undo ? 3 : 2);
    // Row 1 is right in both cases: after Undo it is the restored post, after Dismiss the one that
    // moved up into its place.
    QCOMPARE(currentIndex(list), 1);
    // A card put back moves into its place.
    QTRY_VERIFY(currentCardInView(list));
}

void ListKeysTest::bannerButtonsHandTheKeyboardBack_data()
{
    QTest::addColumn<QString>("banner");
    QTest::addColumn<QString>("button");
    QTest::newRow("kept aside, Dismiss") << QStringLiteral("setAsideBanner") << QStringLiteral("Dismiss");
    QTest::newRow("unreadable, Try Again")
        << QStringLiteral("loadErrorBanner") << QStringLiteral("Try Again");
}

// A banner hides under its own pressed button, as the foot's bar does: the keyboard is not left
// on a button nobody sees.
void ListKeysTest::bannerButtonsHandTheKeyboardBack()
{
    QFETCH(QString, banner);
    QFETCH(QString, button);
    // The home is filled before the window exists, because the faulty files must already be there
    // when the window's model loads them.
    auto home = std::make_unique<TemporaryHome>();
    const QString postsFile = home->documentsFile(BlogViewModel::kPostsFileName);
    const bool unreadable = banner == u"loadErrorBanner";
    if (unreadable) {
        // A folder under the posts file's name cannot be read as a file, which brings up the load
        // error without relying on file permissions.
        QVERIFY(QDir().mkpath(postsFile));
    } else {
        writeFile(postsFile, encodePosts(samplePosts(2)).value());
        // The posts are good and only the settings are broken JSON, so this row gets the other
        // banner.
        writeFile(home->documentsFile(BlogViewModel::kSettingsFileName), QByteArrayLiteral("{not json"));
    }
    // The harness takes over the home, and the local pointer is empty from here on; that is why
    // the posts file's path was taken out before.
    WindowHarness w(std::move(home));
    QVERIFY(w.isReady());
    QQuickItem *shown = nullptr;
    // The banner is looked up again on each try, since it may not exist yet on the first; the
    // assignment keeps the item for the checks below.
    QTRY_VERIFY((shown = w.item(banner)) && shown->isVisible());
    QQuickItem *pressed = w.button(button);
    // The button is found by its text alone, so make sure it is the banner's and not one elsewhere
    // with the same label.
    QVERIFY(pressed && shown->isAncestorOf(pressed));
    if (unreadable) {
        // Readable by the time Try Again is pressed.
        QVERIFY(QDir(postsFile).removeRecursively());
        writeFile(postsFile, encodePosts(samplePosts(2)).value());
    }
    pressed->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(pressed->hasActiveFocus());
    w.key(Qt::Key_Space);
    QTRY_VERIFY(!shown->isVisible());
    QQuickItem *focused = w.window()->activeFocusItem();
    QVERIFY(focused);
    // Which item gets the keyboard is left open: it only has to be visible and not the button just
    // pressed.
    QVERIFY2(focused->isVisible() && focused != pressed,
        qPrintable(QStringLiteral("the keyboard is on %1 “%2”, visible %3")
                       .arg(QString::fromLatin1(focused->metaObject()->className()),
                           focused->property("text").toString())
                       .arg(focused->isVisible())));
}

void ListKeysTest::tabIntoTheListStartsAtWhatIsShown()
{
    WindowHarness w(samplePosts(40));
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    // Scrolls as the wheel would, without a key: the current card stays the first one, now far
    // above the view.
    list->setProperty("contentY", 2000);
    QTRY_VERIFY(list->property("contentY").toReal() >= 1999);
    QQuickItem *sortBox = w.item(QStringLiteral("sortOrderBox"));
    sortBox->forceActiveFocus(Qt::TabFocusReason);
    // The number of stops between the sort box and the list is not fixed here; six tabs are the
    // limit, and the check after the loop fails if the list was not reached.
    for (int i = 0; i < 6 && !list->hasActiveFocus(); ++i)
        w.key(Qt::Key_Tab);
    QVERIFY(list->hasActiveFocus());
    QVERIFY(currentIndex(list) > 0);
    auto *card = list->property("currentItem").value<QQuickItem *>();
    // The card only has to overlap the view, from 2000 to 2000 plus the list's height; a card cut
    // off at an edge counts as shown.
    QVERIFY(card->y() + card->height() > 2000);
    QVERIFY(card->y() < 2000 + list->height());
}

void ListKeysTest::changedPostsAreScrolledIntoView()
{
    WindowHarness w(samplePosts(40));
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    list->forceActiveFocus();
    w.key(Qt::Key_End);
    QTRY_VERIFY(currentCardInView(list));

    // Added at the top while the list shows its end.
    w.viewModel()->addPost(samplePost(100));
    // The new post goes in at row 0 and becomes current at once; only the scrolling to it may take
    // time.
    QCOMPARE(currentIndex(list), 0);
    QTRY_VERIFY(currentCardInView(list));

    // Changed far down the list.
    BlogPost changed = w.viewModel()->posts().at(35);
    changed.title = QStringLiteral("Changed");
    w.viewModel()->updatePost(changed);
    QCOMPARE(currentIndex(list), 35);
    QTRY_VERIFY(currentCardInView(list));
}

void ListKeysTest::sortingKeepsTheChosenCard_data()
{
    // The rows use the enum itself as column type, so the values go straight to setSortOrder.
    QTest::addColumn<PostFilterModel::SortOrder>("from");
    QTest::addColumn<PostFilterModel::SortOrder>("to");
    QTest::newRow("as added to newest first") << PostFilterModel::AsAdded << PostFilterModel::NewestFirst;
    QTest::newRow("newest first to oldest first")
        << PostFilterModel::NewestFirst << PostFilterModel::OldestFirst;
    QTest::newRow("newest first to as added") << PostFilterModel::NewestFirst << PostFilterModel::AsAdded;
}

// The keys act on the post chosen before the order changed, wherever it now stands.
void ListKeysTest::sortingKeepsTheChosenCard()
{
    QFETCH(PostFilterModel::SortOrder, from);
    QFETCH(PostFilterModel::SortOrder, to);
    const QList<BlogPost> posts = samplePosts(5);
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    auto *filter = w.viewModel()->visiblePosts();
    filter->setSortOrder(from);
    list->forceActiveFocus();
    w.key(Qt::Key_Down);
    // The post is remembered by its id, because the row number means another post once the order
    // changes.
    const QString chosen = list->property("currentItem").value<QQuickItem *>()->property("postId").toString();
    const int rowBefore = currentIndex(list);

    filter->setSortOrder(to);
    // Guards the test itself: if the post kept its row, the next check would pass even with a list
    // that ignored the change. That is why the second card is chosen: reversing five posts takes
    // row 1 to row 3, while the middle row 2 would stay put.
    QVERIFY(filter->rowOfPost(chosen) != rowBefore);
    QCOMPARE(currentIndex(list), filter->rowOfPost(chosen));
    QCOMPARE(list->property("currentItem").value<QQuickItem *>()->property("postId").toString(), chosen);
    w.key(Qt::Key_Delete);
    QCOMPARE(w.viewModel()->posts().size(), posts.size() - 1);
    // Counting the posts is not enough, since deleting a wrong one would give the same number; the
    // chosen id itself must be gone.
    QCOMPARE(w.viewModel()->indexOfPost(QUuid::fromString(chosen)), -1);
}

void ListKeysTest::aChangedPostTheSearchHidesIsShown_data()
{
    // The word in each row decides both the preparation before the search and the change made
    // during it.
    QTest::addColumn<QString>("change");
    QTest::newRow("added") << QStringLiteral("added");
    QTest::newRow("edited out of the search") << QStringLiteral("edited");
    QTest::newRow("deleted, then undone") << QStringLiteral("undone");
}

// A post just written or brought back is not lost behind the search typed before: the search
// makes way, and the post is shown.
void ListKeysTest::aChangedPostTheSearchHidesIsShown()
{
    QFETCH(QString, change);
    const QList<BlogPost> posts = samplePosts(30);
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    BlogPost shown = change == u"added" ? samplePost(100) : posts[20];
    // The deletion happens before the search is set, so that undoing it is the change that brings
    // a post back while the search is on.
    if (change == u"undone")
        w.viewModel()->deletePostWithId(shown.idText());
    auto *filter = w.viewModel()->visiblePosts();
    filter->setSearchText(QStringLiteral("Post 3"));
    // The cards must have followed the search before the change is made; otherwise the post would
    // not really have been hidden.
    QTRY_VERIFY(w.cards().size() < 30);

    if (change == u"added") {
        w.viewModel()->addPost(shown);
    } else if (change == u"edited") {
        shown.title = QStringLiteral("Renamed");
        w.viewModel()->updatePost(shown);
    } else {
        w.viewModel()->undo();
    }
    // The search must be gone from the filter and from the field alike; clearing just one would
    // leave the field showing a search that is not applied, or the reverse.
    QCOMPARE(filter->searchText(), QString());
    QCOMPARE(w.item(QStringLiteral("searchField"))->property("text").toString(), QString());
    const int row = filter->rowOfPost(shown.idText());
    // A negative row must not get through to the comparison below, because a list without a
    // current card also reports -1.
    QVERIFY(row >= 0);
    QCOMPARE(currentIndex(list), row);
    QTRY_VERIFY(currentCardInView(list));
}

void ListKeysTest::listEndsKeepTheirMargins()
{
    WindowHarness w(samplePosts(40));
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    const qreal topMargin = list->property("topMargin").toReal();
    const qreal bottomMargin = list->property("bottomMargin").toReal();
    // With margins of zero, cards stuck to the list's edges would pass all the checks below.
    QVERIFY(topMargin > 0 && bottomMargin > 0);
    // Where the current card's top and bottom are drawn, from the list's top.
    const auto top = [&] {
        // The current item is fetched anew on each call, because QTRY_COMPARE calls this
        // repeatedly while the list moves and the current card may change. Without a card the
        // result is -1, which matches no positive margin.
        auto *card = list->property("currentItem").value<QQuickItem *>();
        // At the very top, contentY is the negative of the margin: with a card at 0 and contentY
        // at -12, the result is 12, the top margin. A list scrolled only to the card itself would
        // give 0.
        return card ? card->y() - list->property("contentY").toReal() : -1.0;
    };
    const auto bottom = [&] {
        auto *card = list->property("currentItem").value<QQuickItem *>();
        return card ? card->y() + card->height() - list->property("contentY").toReal() : -1.0;
    };
    list->forceActiveFocus();

    // The first and last cards stand off the list's edges by its margins, as they do when
    // scrolled there by hand.
    w.key(Qt::Key_End);
    // The last card's lower edge must end above the list's by the bottom margin: in a list 400
    // high with a margin of 12, at 388.
    QTRY_COMPARE(bottom(), list->height() - bottomMargin);
    w.key(Qt::Key_Home);
    QTRY_COMPARE(top(), topMargin);

    // A post added at the top, from the end of the list and from its top.
    w.key(Qt::Key_End);
    QTRY_COMPARE(bottom(), list->height() - bottomMargin);
    w.viewModel()->addPost(samplePost(100));
    QTRY_COMPARE(top(), topMargin);
    // This time the list already stands at its top, and the new card goes in above the one shown
    // there, so the view has to move up once more.
    w.viewModel()->addPost(samplePost(101));
    QTRY_COMPARE(top(), topMargin);
}

void ListKeysTest::returnPressesAFocusedButton()
{
    WindowHarness w;
    QVERIFY(w.isReady());
    w.item(QStringLiteral("newPostButton"))->forceActiveFocus(Qt::TabFocusReason);
    w.key(Qt::Key_Return);
    QVERIFY(w.waitForEditor(true));
    // The editor must be open for a new post, not for changing an existing one.
    QVERIFY(!w.editor()->editing());
}

void ListKeysTest::returnInTheFileChooserImports()
{
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    // The feed is in the home folder before the chooser opens, so it is there when the folder is
    // first listed.
    writeFile(QDir(w.home().path()).filePath(QStringLiteral("feed.rss")),
        "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Old</title>"
        "<item><title>One</title><link>https://example.com/1</link></item></channel></rss>");
    QVERIFY(QMetaObject::invokeMethod(w.contentView(), "openImportChooser"));
    QTRY_VERIFY(w.item(QStringLiteral("fileChooserList")));
    QQuickItem *list = w.item(QStringLiteral("fileChooserList"));
    // The list may exist before its rows do; a key sent without a current row would have nothing
    // to act on.
    QTRY_VERIFY(list->isVisible() && list->property("currentItem").value<QQuickItem *>());

    // The current row has the keyboard; Return on a file chooses it, where on a button it clicks.
    w.key(Qt::Key_End);
    auto *current = list->property("currentItem").value<QQuickItem *>();
    // Checks that End reached the feed before Return is pressed, since Return would otherwise act
    // on another entry.
    QCOMPARE(current->property("fileName").toString(), QStringLiteral("feed.rss"));
    QVERIFY(current->hasActiveFocus());
    w.key(Qt::Key_Return);
    QTRY_VERIFY(w.find(QStringLiteral("importReview"))->property("opened").toBool());
    // The summary shows that the chosen file was really read: it holds a single item.
    QCOMPARE(
        w.item(QStringLiteral("importSummary"))->property("text").toString(), QStringLiteral("1 item found"));
    QVERIFY(!w.find(QStringLiteral("importFileChooser"))->property("visible").toBool());
}

void ListKeysTest::wheelNotchScrollsThreeLines()
{
    WindowHarness w(samplePosts(40));
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    const QPointF at = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    const qreal before = list->property("contentY").toReal();
    // Qt counts wheel angles in eighths of a degree, so -120 is one notch of 15 degrees, turned to
    // scroll down. The pixel distance is left empty, as with a plain mouse wheel, so the list must
    // work from the angle.
    QWheelEvent notch(at, w.window()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(w.window(), &notch);
    // The event has been handled when sendEvent returns, so the distance is read without waiting:
    // the notch must take effect at once, not through an animation.
    const qreal moved = list->property("contentY").toReal() - before;
    const QFontMetricsF metrics(w.contentView()->property("font").value<QFont>());
    // The 3 in the next check is right only while the platform's setting is three lines, so a
    // different setting fails here with a clear cause.
    QCOMPARE(QGuiApplication::styleHints()->wheelScrollLines(), 3);
    // With a line height of 17, for example, one notch must move the list by 51, give or take less
    // than a pixel.
    QVERIFY2(qAbs(moved - 3 * metrics.height()) < 1.0, qPrintable(QString::number(moved)));
}

void ListKeysTest::searchFromTheKeyboard()
{
    WindowHarness w(samplePosts(5));
    QVERIFY(w.isReady());
    QQuickItem *field = w.item(QStringLiteral("searchField"));
    w.key(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(field->hasActiveFocus());
    // Typed in capitals on purpose: the search has to find the title whatever its case.
    w.type(QStringLiteral("POST 3"));
    QTRY_COMPARE(w.cards().size(), 1);
    // Goes on from the text already there, making it “POST 3x”, which no post contains.
    w.type(QStringLiteral("x"));
    QTRY_VERIFY(w.item(QStringLiteral("emptyState"))->isVisible());
    QStringList shown;
    // Items without a text property only add empty strings, which do no harm when looking for one
    // whole sentence.
    for (QQuickItem *item : descendants(w.item(QStringLiteral("emptyState"))))
        shown.append(item->property("text").toString());
    QVERIFY2(
        shown.contains(QStringLiteral("No posts match “\u2068POST 3x\u2069”")), qPrintable(shown.join(u'|')));
    w.key(Qt::Key_Escape);
    QCOMPARE(field->property("text").toString(), QString());
    QTRY_COMPARE(w.cards().size(), 5);
}

// As a desktop's search fields do: a button in the field clears it, and the text stops short of it.
void ListKeysTest::searchClearsFromItsButton()
{
    WindowHarness w(samplePosts(5));
    QVERIFY(w.isReady());
    QQuickItem *field = w.item(QStringLiteral("searchField"));
    QQuickItem *clear = w.item(QStringLiteral("searchClearButton"));
    QVERIFY(!clear->isVisible());
    w.key(Qt::Key_F, Qt::ControlModifier);
    w.type(QStringLiteral("POST 3"));
    QTRY_COMPARE(w.cards().size(), 1);
    QVERIFY(clear->isVisible());
    QCOMPARE(accessibleName(clear), QStringLiteral("Clear Search"));
    // The text's area ends where the right padding begins: a field 200 wide with a padding of 30
    // ends its text at 170, so the button's left edge must be at 170 or beyond.
    const qreal textEnd = field->width() - field->property("rightPadding").toReal();
    QVERIFY2(textEnd <= clear->mapToItem(field, QPointF()).x(), qPrintable(QString::number(textEnd)));
    w.click(clear);
    QCOMPARE(field->property("text").toString(), QString());
    QTRY_COMPARE(w.cards().size(), 5);
    QVERIFY(!clear->isVisible());
    // The keyboard stays in the field, for the next search.
    QVERIFY(field->hasActiveFocus());
}

// Down or Return in the search field goes on to the first post found, as in a desktop's searches.
void ListKeysTest::searchHandsTheKeyboardToItsResults_data()
{
    // Return and the keypad's Enter are different key codes to Qt, so each needs its own row.
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Down") << Qt::Key_Down;
    QTest::newRow("Return") << Qt::Key_Return;
    QTest::newRow("Enter") << Qt::Key_Enter;
}

void ListKeysTest::searchHandsTheKeyboardToItsResults()
{
    QFETCH(Qt::Key, key);
    WindowHarness w(samplePosts(30));
    QVERIFY(w.isReady());
    QQuickItem *list = w.item(QStringLiteral("postListView"));
    // The list's current post is far down, where the keyboard left it.
    list->forceActiveFocus();
    w.key(Qt::Key_End);
    w.key(Qt::Key_F, Qt::ControlModifier);
    w.type(QStringLiteral("Post 2"));
    QTRY_COMPARE(list->property("count").toInt(), 11); // Post 2 and Post 20 to 29
    // The list's current row is brought from wherever it was to the first result, not merely
    // focused.
    w.key(key);
    QVERIFY(list->hasActiveFocus());
    QCOMPARE(list->property("currentIndex").toInt(), 0);
    QTRY_VERIFY(w.cards().at(0)->property("framed").toBool());
    // Nothing found: the keyboard stays in the field.
    w.key(Qt::Key_F, Qt::ControlModifier);
    w.type(QStringLiteral("nothing like it"));
    QTRY_VERIFY(w.item(QStringLiteral("emptyState"))->isVisible());
    // With no results there is no card to go to, so the same key must leave the keyboard where the
    // user can correct the search.
    w.key(key);
    QVERIFY(w.item(QStringLiteral("searchField"))->hasActiveFocus());
}

// As desktop menus do, each item shows at its end the keys that do the same, clear of its label.
void ListKeysTest::editMenuNamesItsKeys()
{
    const QList<BlogPost> posts = samplePosts(2);
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    // A deletion gives the Undo item a change to name. Nothing has been undone yet, so Redo is
    // expected without one.
    w.viewModel()->deletePostWithId(posts[0].idText());
    QQuickItem *menuBarItem = editMenuBarItem(w.window());
    QVERIFY(menuBarItem);
    w.click(menuBarItem);
    QTRY_VERIFY(visibleMenuItem(w.window(), QStringLiteral("&Undo Delete Post")));
    // The ampersand marks the access key and is part of the text property, so the labels are
    // compared with it.
    const QList<std::pair<QString, QString>> expected
        = { { QStringLiteral("&Undo Delete Post"), QStringLiteral("Ctrl+Z") },
              { QStringLiteral("&Redo"), QStringLiteral("Ctrl+Shift+Z") } };
    for (const auto &[label, keys] : expected) {
        QQuickItem *item = visibleMenuItem(w.window(), label);
        QVERIFY(item);
        QQuickItem *shown = nullptr;
        // The keys are a separate text somewhere inside the item, so it is searched for by its
        // content.
        for (QQuickItem *child : descendants(item)) {
            if (child->isVisible() && child->property("text").toString() == keys)
                shown = child;
        }
        QVERIFY2(shown, qPrintable(label));
        auto *content = item->property("contentItem").value<QQuickItem *>();
        // Uses the width the label needs, not the width it was given, so that a label squeezed by
        // its neighbour still counts in full. A label starting at 10 and needing 120 ends at 130,
        // and the keys must start beyond that.
        const qreal labelEnd
            = content->mapToItem(item, QPointF(content->property("implicitWidth").toReal(), 0)).x();
        QVERIFY2(shown->mapToItem(item, QPointF()).x() > labelEnd, qPrintable(label));
        QVERIFY(shown->mapToItem(item, QPointF(shown->width(), 0)).x() <= item->width());
    }
}

void ListKeysTest::undoWaitsWhileASheetIsOpen_data()
{
    QTest::addColumn<QString>("opener");
    QTest::newRow("editor") << QStringLiteral("newPostButton");
    QTest::newRow("blog settings") << QStringLiteral("settingsButton");
    QTest::newRow("export") << QStringLiteral("exportButton");
    QTest::newRow("import") << QStringLiteral("importButton");
}

// The Edit menu acts on the list behind a sheet: with its focus on one of the sheet's buttons, where
// no text takes the keys, an undo would take away a post the user no longer sees.
void ListKeysTest::undoWaitsWhileASheetIsOpen()
{
    QFETCH(QString, opener);
    const QList<BlogPost> posts = samplePosts(3);
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    // Two deletions and one undo leave a step in each direction: the first deletion can be undone
    // and the second redone. Without both, a key that got through would find nothing to do and the
    // test would pass for no reason.
    w.viewModel()->deletePostWithId(posts[0].idText());
    w.viewModel()->deletePostWithId(posts[1].idText());
    w.viewModel()->undo();
    const QList<BlogPost> before = w.viewModel()->posts();
    QVERIFY(w.viewModel()->canUndo() && w.viewModel()->canRedo());

    w.click(w.item(opener));
    QTRY_VERIFY(w.button(QStringLiteral("Cancel")));
    QQuickItem *cancel = w.button(QStringLiteral("Cancel"));
    // A button takes no text, so the undo keys are not used up by a text field and would reach the
    // Edit menu if it listened.
    cancel->forceActiveFocus(Qt::TabFocusReason);
    QVERIFY(cancel->hasActiveFocus());
    // If all three keys acted, the undo and the first redo would cancel out, but Ctrl+Y would then
    // redo the second deletion and leave one post instead of two. The comparison therefore notices
    // that case too.
    w.key(Qt::Key_Z, Qt::ControlModifier);
    w.key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    w.key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(w.viewModel()->posts(), before);

    // Once the sheet has closed, the keys undo again.
    w.key(Qt::Key_Escape);
    QTRY_VERIFY(!w.button(QStringLiteral("Cancel")));
    w.item(QStringLiteral("postListView"))->forceActiveFocus();
    w.key(Qt::Key_Z, Qt::ControlModifier);
    // One undo gives back the first deleted post and so the whole list, which also shows that the
    // keys pressed over the sheet left the undo steps untouched.
    QCOMPARE(w.viewModel()->posts(), posts);
}

// Unlike a test of the model alone, these need a full application, as they open windows and send
// them input.
QTEST_MAIN(ListKeysTest)
#include "tst_listkeys.moc"

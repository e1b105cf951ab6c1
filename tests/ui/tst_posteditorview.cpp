// The post editor sheet as the user drives it: opening it, Save enablement, Save and Cancel.
#include "SampleBlog.h"
#include "WindowHarness.h"

#include "model/BlogViewModel.h"
#include "platform/NotificationCenter.h"
#include "platform/ReferenceDate.h"
#include "ui/DateTimeText.h"
#include "ui/PostEditor.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <utility>

// Sends key presses, mouse clicks and posted notifications to the post editor sheet in a window,
// then checks what the sheet shows, what the view model holds and, where saving matters, what the
// posts file contains. Each test builds its own WindowHarness with its own posts, so no test
// depends on what another one left behind. The usual path is to wait for isReady, open the sheet,
// type into the focused field, ask to save or close, and wait for the editor to go before reading
// the posts. The small functions ahead of the class name the ways a user can open, close and save,
// so that data rows can run the same checks over several of them.
Q_DECLARE_METATYPE(QList<BlogPost>)

namespace {

// The data tables carry these enum values as int, and the tests cast them back after fetching.
enum class Opening { NewPost, EditFirstPost };
enum class Closing { CancelButton, EscapeKey, ClickOutside };
// The CtrlReturn, CtrlEnter, CtrlS and ReturnInField cases act on whatever has the focus when save
// runs, so the test sets the focus first. The InDescription cases move it themselves.
enum class Saving {
    SaveButton,
    CtrlReturn,
    CtrlEnter,
    CtrlReturnInDescription,
    ReturnInField,
    CtrlS,
    CtrlSInDescription
};

// Takes any QVariant and not just a BlogPost, so that tests can also send values the window has to
// ignore.
void postEditRequest(const QVariant &object)
{
    NotificationCenter::defaultCenter()->post(kEditPostNotification, object);
}

// Returns false if the sheet does not appear in time, so callers wrap it in QVERIFY. EditFirstPost
// reads the first post of the list, which must therefore not be empty.
bool open(WindowHarness &w, Opening opening)
{
    if (opening == Opening::NewPost)
        w.key(Qt::Key_N, Qt::ControlModifier);
    else
        postEditRequest(QVariant::fromValue(w.viewModel()->posts().constFirst()));
    return w.waitForEditor(true);
}

// Only makes the request and does not wait, because the outcome depends on the draft: an unchanged
// one closes, a changed one brings up the discard prompt and the sheet stays.
void askToClose(WindowHarness &w, Closing closing)
{
    switch (closing) {
    case Closing::CancelButton:
        w.click(w.item(QStringLiteral("cancelButton")));
        break;
    case Closing::EscapeKey:
        w.key(Qt::Key_Escape);
        break;
    case Closing::ClickOutside:
        // The sheet is at least 24 pixels narrower and lower than the window (see
        // sheetFitsTheWindow), which leaves 12 on each side of a centred one. A point 8 pixels in
        // from the bottom left corner falls in that margin: (8, 592) in a window 600 high.
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, QPoint(8, w.window()->height() - 8));
        break;
    }
}

// For drafts without changes. With changes the prompt keeps the sheet open and this returns false,
// so those tests use askToClose and answer the prompt themselves.
bool close(WindowHarness &w, Closing closing)
{
    askToClose(w, closing);
    return w.waitForEditor(false);
}

// A prompt that cannot be found counts as not shown. A Qt Quick popup reports opened only once its
// opening transition is over, so callers poll this with QTRY_VERIFY before they click a button in
// it.
bool discardPromptShown(WindowHarness &w)
{
    QObject *prompt = w.find(QStringLiteral("discardPrompt"));
    return prompt && prompt->property("opened").toBool();
}

// Does not wait for the sheet to close: a save can also be refused, and the caller knows which of
// the two to expect.
void save(WindowHarness &w, Saving saving)
{
    switch (saving) {
    case Saving::SaveButton:
        w.click(w.item(QStringLiteral("saveButton")));
        break;
    case Saving::CtrlReturn:
        w.key(Qt::Key_Return, Qt::ControlModifier);
        break;
    case Saving::CtrlEnter:
        // Qt reports the keypad's Enter as a key of its own, with the keypad modifier set, so a
        // shortcut written for Return alone would miss it.
        w.key(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier);
        break;
    case Saving::CtrlReturnInDescription:
        // The text area must not take the shortcut as a line break.
        w.item(QStringLiteral("descriptionArea"))->forceActiveFocus();
        w.key(Qt::Key_Return, Qt::ControlModifier);
        break;
    case Saving::ReturnInField:
        // In whichever one-line field has the focus.
        w.key(Qt::Key_Return);
        break;
    case Saving::CtrlS:
        w.key(Qt::Key_S, Qt::ControlModifier);
        break;
    case Saving::CtrlSInDescription:
        w.item(QStringLiteral("descriptionArea"))->forceActiveFocus();
        w.key(Qt::Key_S, Qt::ControlModifier);
        break;
    }
}

// Reads what the field itself shows, not what the editor object holds. The named item must exist,
// as the result of find is used unchecked.
QString text(WindowHarness &w, const char *objectName)
{
    return w.find(QString::fromLatin1(objectName))->property("text").toString();
}

// Types into the focused field after selecting all of it, as a user replacing a value would.
void replaceText(const WindowHarness &w, const QString &text)
{
    // The selection makes the first typed character replace the old value instead of adding to it.
    w.key(Qt::Key_A, Qt::ControlModifier);
    // Typing an empty text would send no keys and leave the selected value standing, so an empty
    // replacement is made with Backspace.
    if (text.isEmpty())
        w.key(Qt::Key_Backspace);
    else
        w.type(text);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is no test: it fills the table for the test it is named after, which then runs once for each
// row. The helpers stay outside the class so that they are not taken for tests.
class PostEditorViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ctrlNOpensANewPost_data();
    void ctrlNOpensANewPost();
    void editPostOpensThePost();
    void editPostIgnoresWhatIsNotAPost_data();
    void editPostIgnoresWhatIsNotAPost();
    void eachButtonShowsItsFocus_data();
    void eachButtonShowsItsFocus();
    void saveEnablement_data();
    void saveEnablement();
    void savingANewPost_data();
    void savingANewPost();
    void savingAnEditedPost_data();
    void savingAnEditedPost();
    void openingAPostChangesNothing_data();
    void openingAPostChangesNothing();
    void anUnreadableTypedDateIsNeverDropped_data();
    void anUnreadableTypedDateIsNeverDropped();
    void cancelChangesNothing_data();
    void cancelChangesNothing();
    void closingTheWindowAsksForADraft();
    void keyboardOrderAndFocus();
    void calendarButtonTipGivesWayToTheCalendar();
    void closedCalendarHandsTheFocusBack_data();
    void closedCalendarHandsTheFocusBack();
    void sheetFitsTheWindow_data();
    void sheetFitsTheWindow();
    void findingsAreReadWithTheirFields_data();
    void findingsAreReadWithTheirFields();
    void anEditKeepsTheRestOfTheText_data();
    void anEditKeepsTheRestOfTheText();
    void typingInsideTheDescriptionStaysWhereTyped();
};

// An empty text means that nothing happens before Ctrl+N. The other rows first leave the sheet in
// a different way, to show that nothing of the earlier edit turns up in the new post.
void PostEditorViewTest::ctrlNOpensANewPost_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("fresh window") << QString();
    QTest::newRow("after an edit cancelled with Cancel") << QStringLiteral("cancel");
    QTest::newRow("after an edit cancelled with Escape") << QStringLiteral("escape");
    QTest::newRow("after an edit saved") << QStringLiteral("save");
}

void PostEditorViewTest::ctrlNOpensANewPost()
{
    QFETCH(QString, before);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());

    if (!before.isEmpty()) {
        QVERIFY(open(w, Opening::EditFirstPost));
        QCOMPARE(w.editorView()->property("title").toString(), QStringLiteral("Edit Post"));
        // Nothing has been typed at this point, so both ways of cancelling close without the
        // discard prompt, and Ctrl+Return saves the post as it stands.
        if (before == u"save")
            save(w, Saving::CtrlReturn);
        else
            QVERIFY(close(w, before == u"cancel" ? Closing::CancelButton : Closing::EscapeKey));
        QVERIFY(w.waitForEditor(false));
        // The edited post has to be let go of on closing, whichever way the sheet was left.
        QVERIFY(w.contentView()->property("editingPost").isNull());
    }

    // The new post's date is the moment of opening, which the test cannot know exactly. It takes
    // one reading of the clock before and one after, and the date must lie between them.
    const double beforeOpening = ReferenceDate::now();
    w.key(Qt::Key_N, Qt::ControlModifier);
    QVERIFY(w.waitForEditor(true));
    QCOMPARE(w.editorView()->property("title").toString(), QStringLiteral("New Post"));
    QVERIFY(!w.editor()->editing());
    QVERIFY(w.contentView()->property("editingPost").isNull());
    QCOMPARE(text(w, "titleField"), QString());
    QCOMPARE(text(w, "descriptionArea"), QString());
    QCOMPARE(text(w, "permalinkField"), QString());
    // A new post starts with a single space as its content, although the visible fields are empty.
    // savingANewPost expects the same space in the stored post.
    QCOMPARE(w.editor()->content(), QStringLiteral(" "));
    QVERIFY(w.editor()->dateSeconds() >= beforeOpening);
    QVERIFY(w.editor()->dateSeconds() <= ReferenceDate::now());
}

void PostEditorViewTest::editPostOpensThePost()
{
    // Two posts, with the second one opened: an editor that took the first whatever was asked for
    // would fail here.
    const QList<BlogPost> posts = { samplePost(1), samplePost(2) };
    WindowHarness w(posts);
    QVERIFY(w.isReady());

    postEditRequest(QVariant::fromValue(posts[1]));
    QVERIFY(w.waitForEditor(true));
    QCOMPARE(w.editorView()->property("title").toString(), QStringLiteral("Edit Post"));
    QCOMPARE(w.contentView()->property("editingPost").value<BlogPost>(), posts[1]);
    QCOMPARE(text(w, "titleField"), posts[1].title);
    QCOMPARE(text(w, "descriptionArea"), posts[1].description);
    QCOMPARE(text(w, "permalinkField"), posts[1].permalink);
    QCOMPARE(w.find(QStringLiteral("dateField"))->property("value").toDateTime(), posts[1].dateTime());
    // Compares the seconds themselves, beside the QDateTime the field works with, so that a loss
    // in converting between the two would show.
    QCOMPARE(w.editor()->dateSeconds(), posts[1].date);
    QCOMPARE(w.editor()->content(), posts[1].content);
}

// The rows run from an invalid variant to a list that does contain a post: only a BlogPost itself
// may open the editor.
void PostEditorViewTest::editPostIgnoresWhatIsNotAPost_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::newRow("no object") << QVariant();
    QTest::newRow("a text") << QVariant(QStringLiteral("Post 1"));
    QTest::newRow("a number") << QVariant(42);
    QTest::newRow("a list of posts") << QVariant::fromValue(QList<BlogPost> { samplePost(1) });
}

void PostEditorViewTest::editPostIgnoresWhatIsNotAPost()
{
    QFETCH(QVariant, object);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());

    postEditRequest(object);
    // There is no signal to wait for when nothing should happen, so the test gives the sheet 100
    // ms in which it could wrongly appear.
    QTest::qWait(100);
    QVERIFY(!w.editorVisible());
    // The flag is checked beside the visible state, as it would betray a request that was accepted
    // but not yet shown.
    QVERIFY(!w.contentView()->property("showingEditor").toBool());
    QVERIFY(w.contentView()->property("editingPost").isNull());

    // Another notification name carrying a post opens nothing either.
    NotificationCenter::defaultCenter()->post(
        QStringLiteral("editPosts"), QVariant::fromValue(samplePost(2)));
    QTest::qWait(100);
    QVERIFY(!w.editorVisible());
}

void PostEditorViewTest::eachButtonShowsItsFocus_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Cancel") << QStringLiteral("cancelButton");
    // The default: the style drew its highlighted frame whether focused or not.
    QTest::newRow("Save") << QStringLiteral("saveButton");
    QTest::newRow("Choose Date") << QStringLiteral("calendarButton");
}

void PostEditorViewTest::eachButtonShowsItsFocus()
{
    QFETCH(QString, button);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    // An existing post brings a title with it, and so an enabled Save. In an empty new post Save
    // would be disabled and could not take the focus.
    QVERIFY(open(w, Opening::EditFirstPost));
    QQuickItem *item = w.item(button);
    QVERIFY(item->isEnabled());
    QVERIFY(focusShows(item));
}

// The title alone decides, and it is not trimmed: a single space is enough to enable Save. Stored
// content plays no part, which the imported post with empty content shows. In the rows for a new
// post, storedContent only shapes the post already in the list.
void PostEditorViewTest::saveEnablement_data()
{
    QTest::addColumn<int>("opening");
    QTest::addColumn<QString>("storedContent");
    QTest::addColumn<QString>("typedTitle");
    QTest::addColumn<bool>("enabled");

    const auto newPost = static_cast<int>(Opening::NewPost);
    const auto edit = static_cast<int>(Opening::EditFirstPost);
    QTest::newRow("new post, nothing typed") << newPost << QString() << QString() << false;
    QTest::newRow("new post, a single space") << newPost << QString() << QStringLiteral(" ") << true;
    QTest::newRow("new post, a title") << newPost << QString() << QStringLiteral("Hello") << true;
    QTest::newRow("edit, title cleared") << edit << QStringLiteral("body") << QString() << false;
    QTest::newRow("edit, title kept") << edit << QStringLiteral("body") << QStringLiteral("Post 1") << true;
    QTest::newRow("imported post with empty content")
        << edit << QString() << QStringLiteral("Post 1") << true;
    QTest::newRow("empty content, title cleared") << edit << QString() << QString() << false;
}

void PostEditorViewTest::saveEnablement()
{
    QFETCH(int, opening);
    QFETCH(QString, storedContent);
    QFETCH(QString, typedTitle);
    QFETCH(bool, enabled);

    BlogPost stored = samplePost(1);
    stored.content = storedContent;
    WindowHarness w({ stored });
    QVERIFY(w.isReady());
    const QByteArray fileBefore = w.postsFile();
    QVERIFY(open(w, static_cast<Opening>(opening)));
    // The title field has the focus when the sheet opens, so the typing goes there without a
    // click.
    replaceText(w, typedTitle);
    QCOMPARE(text(w, "titleField"), typedTitle);
    QCOMPARE(w.item(QStringLiteral("saveButton"))->isEnabled(), enabled);
    // A greyed Save has its reason in view: the empty title says what it lacks.
    bool reasonShown = false;
    // The reason is an item somewhere inside the title field, so all its descendants are searched.
    // It has to be visible as well: a hidden item with the right text does not count.
    for (QQuickItem *item : descendants(w.item(QStringLiteral("titleField"))))
        reasonShown |= item->isVisible() && item->property("text").toString() == u"Required to save";
    QCOMPARE(reasonShown, !enabled);

    // The same shortcut is pressed in both cases, so a disabled Save is tested by trying to get
    // past it and not only by its look.
    save(w, Saving::CtrlReturn);
    if (!enabled) {
        // The shortcut of a disabled Save does nothing.
        QTest::qWait(100);
        QVERIFY(w.editorOpen());
        QCOMPARE(w.postsFile(), fileBefore);
        return;
    }
    QVERIFY(w.waitForEditor(false));
    // The first post is the right one either way: a new post goes to the front of the list, and an
    // edited one is the only post there is.
    QCOMPARE(w.viewModel()->posts().constFirst().title, typedTitle);
    QCOMPARE(decodePostsFile(w.postsFile()).constFirst().title, typedTitle);
    // Empty content must stay empty. The single space that new posts start with may not be filled
    // in for an existing post.
    if (static_cast<Opening>(opening) == Opening::EditFirstPost)
        QCOMPARE(w.viewModel()->posts().constFirst().content, storedContent);
}

void PostEditorViewTest::savingANewPost_data()
{
    QTest::addColumn<int>("saving");
    QTest::newRow("Save button") << static_cast<int>(Saving::SaveButton);
    QTest::newRow("Ctrl+Return") << static_cast<int>(Saving::CtrlReturn);
    QTest::newRow("Ctrl+Enter on the keypad") << static_cast<int>(Saving::CtrlEnter);
    QTest::newRow("Ctrl+Return in the description") << static_cast<int>(Saving::CtrlReturnInDescription);
    QTest::newRow("Ctrl+S") << static_cast<int>(Saving::CtrlS);
    QTest::newRow("Ctrl+S in the description") << static_cast<int>(Saving::CtrlSInDescription);
}

void PostEditorViewTest::savingANewPost()
{
    QFETCH(int, saving);
    const BlogPost existing = samplePost(1);
    WindowHarness w({ existing });
    QVERIFY(w.isReady());
    // Watches from before the sheet opens, so the count of one further down also proves that
    // opening and typing announce no change.
    QSignalSpy willChange(w.viewModel(), &BlogViewModel::objectWillChange);

    QVERIFY(open(w, Opening::NewPost));
    w.type(QStringLiteral("  Spaced title "));
    // Tab leads from the title to the description and then to the permalink, so the whole form is
    // filled in without the mouse. The permalink field has the focus when save runs, except where
    // save moves it.
    w.key(Qt::Key_Tab);
    w.type(QStringLiteral("First line"));
    // In the description a plain Return is a line break and does not save, unlike Return in a
    // one-line field.
    w.key(Qt::Key_Return);
    w.type(QStringLiteral("second line"));
    w.key(Qt::Key_Tab);
    w.type(QStringLiteral("not a url"));
    // Read before saving: the stored date must be the one the sheet held, not the time at which
    // Save was pressed.
    const double pickedDate = w.editor()->dateSeconds();
    save(w, static_cast<Saving>(saving));
    QVERIFY(w.waitForEditor(false));

    QCOMPARE(willChange.count(), 1);
    const QList<BlogPost> &posts = w.viewModel()->posts();
    QCOMPARE(posts.size(), 2);
    const BlogPost &added = posts.constFirst();
    QVERIFY(!added.id.isNull());
    QVERIFY(added.id != existing.id);
    // The text is stored exactly as typed, outer spaces included, and a permalink that is no URL
    // does not stop the save.
    QCOMPARE(added.title, QStringLiteral("  Spaced title "));
    QCOMPARE(added.content, QStringLiteral(" "));
    QCOMPARE(added.description, QStringLiteral("First line\nsecond line"));
    QCOMPARE(added.permalink, QStringLiteral("not a url"));
    QCOMPARE(added.date, pickedDate);
    QCOMPARE(posts[1], existing);
    // The file is decoded and compared with the whole list, so the order and the untouched post
    // are checked along with the new one.
    QCOMPARE(decodePostsFile(w.postsFile()), posts);
    QVERIFY(w.contentView()->property("editingPost").isNull());
    QVERIFY(!w.contentView()->property("showingEditor").toBool());
}

// An empty change saves the post without touching it. Both changes that end in "date" type a new
// date, but only "date" leaves the field before saving.
void PostEditorViewTest::savingAnEditedPost_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("saving");
    QTest::newRow("title") << QStringLiteral("title") << static_cast<int>(Saving::SaveButton);
    QTest::newRow("title, Return") << QStringLiteral("title") << static_cast<int>(Saving::ReturnInField);
    QTest::newRow("date only") << QStringLiteral("date") << static_cast<int>(Saving::SaveButton);
    // The date is still being typed when these save: the field has not been left.
    QTest::newRow("date typed, Save") << QStringLiteral("typed date") << static_cast<int>(Saving::SaveButton);
    QTest::newRow("date typed, Ctrl+Return")
        << QStringLiteral("typed date") << static_cast<int>(Saving::CtrlReturn);
    QTest::newRow("date typed, Return")
        << QStringLiteral("typed date") << static_cast<int>(Saving::ReturnInField);
    QTest::newRow("date typed, Ctrl+S") << QStringLiteral("typed date") << static_cast<int>(Saving::CtrlS);
    QTest::newRow("nothing") << QString() << static_cast<int>(Saving::SaveButton);
}

void PostEditorViewTest::savingAnEditedPost()
{
    QFETCH(QString, change);
    QFETCH(int, saving);
    const QList<BlogPost> posts = { samplePost(1), samplePost(2), samplePost(3) };
    WindowHarness w(posts);
    QVERIFY(w.isReady());

    postEditRequest(QVariant::fromValue(posts[1]));
    QVERIFY(w.waitForEditor(true));
    // Starts as a copy of the stored post and takes on only the one change, so the comparison at
    // the end also catches any other field that was altered.
    BlogPost expected = posts[1];
    if (change == u"title") {
        replaceText(w, QStringLiteral("Changed"));
        expected.title = QStringLiteral("Changed");
    } else if (change.endsWith(u"date")) {
        w.item(QStringLiteral("dateTextField"))->forceActiveFocus();
        const QDateTime newDate = posts[1].dateTime().addDays(-3);
        // Uses the format the date field itself shows for the locale, so the text is one that the
        // field can read back.
        replaceText(w, DateTimeText::formatDateTime(newDate, QLocale()));
        if (change == u"date")
            w.key(Qt::Key_Tab);
        expected.date = ReferenceDate::fromDateTime(newDate);
    }
    save(w, static_cast<Saving>(saving));
    QVERIFY(w.waitForEditor(false));

    const QList<BlogPost> &now = w.viewModel()->posts();
    QCOMPARE(now.size(), 3);
    // The neighbours on both sides stay as they were and the edited post keeps its place between
    // them.
    QCOMPARE(now[0], posts[0]);
    QCOMPARE(now[2], posts[2]);
    QCOMPARE(now[1].id, posts[1].id);
    QCOMPARE(now[1].content, posts[1].content);
    // Unless the user changed the date, the stored value survives to the last bit.
    QCOMPARE(now[1], expected);
    QCOMPARE(decodePostsFile(w.postsFile()), now);
}

void PostEditorViewTest::openingAPostChangesNothing_data()
{
    // Texts the description box shows otherwise than they are stored.
    QTest::addColumn<QString>("description");
    // Qt's text documents hand back a no-break space as an ordinary space and a line separator as
    // a line feed. Comparing the box's text with the stored text would then find a change nobody
    // made.
    QTest::newRow("no-break space") << QStringLiteral("30\u00A0km/h, no faster");
    QTest::newRow("Windows line ends") << QStringLiteral("First line\r\nSecond line");
    QTest::newRow("old Mac line ends") << QStringLiteral("First line\rSecond line");
    QTest::newRow("line separator") << QStringLiteral("First line\u2028Second line");
    // The control case, which reads back from the box just as it is stored.
    QTest::newRow("plain") << QStringLiteral("First line\nSecond line");
}

// Opened and closed, a post is unchanged, and an edit of its title leaves its description as stored.
void PostEditorViewTest::openingAPostChangesNothing()
{
    QFETCH(QString, description);
    BlogPost post = samplePost(1);
    post.description = description;
    WindowHarness w({ post });
    QVERIFY(w.isReady());
    postEditRequest(QVariant::fromValue(post));
    QVERIFY(w.waitForEditor(true));
    // Were this true straight after opening, closing an untouched post would ask whether to
    // discard it.
    QVERIFY(!w.editor()->hasChanges());

    replaceText(w, QStringLiteral("Changed"));
    QVERIFY(w.editor()->hasChanges());
    save(w, Saving::SaveButton);
    QVERIFY(w.waitForEditor(false));
    QCOMPARE(w.viewModel()->posts().at(0).title, QStringLiteral("Changed"));
    // Only the title was edited, so the description has to come from the stored text and not from
    // what the box gives back: "\r\n" must not come back as "\n".
    QCOMPARE(w.viewModel()->posts().at(0).description, description);
}

// Clicking Save takes the focus out of the date field, while the two keyboard rows leave it there.
// In all three the field must end up with the focus.
void PostEditorViewTest::anUnreadableTypedDateIsNeverDropped_data()
{
    QTest::addColumn<int>("saving");
    QTest::newRow("Save button, the field left") << static_cast<int>(Saving::SaveButton);
    QTest::newRow("Ctrl+S") << static_cast<int>(Saving::CtrlS);
    QTest::newRow("Return in the field") << static_cast<int>(Saving::ReturnInField);
}

// A date typed in a form the locale does not read is neither saved as the old date unseen nor lost:
// the editor stays on it, and closing asks first.
void PostEditorViewTest::anUnreadableTypedDateIsNeverDropped()
{
    QFETCH(int, saving);
    const QList<BlogPost> posts = { samplePost(1) };
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    postEditRequest(QVariant::fromValue(posts[0]));
    QVERIFY(w.waitForEditor(true));
    QQuickItem *dateText = w.item(QStringLiteral("dateTextField"));
    dateText->forceActiveFocus();
    // Replaces the whole date, so no readable remainder is left for the field to fall back on.
    replaceText(w, QStringLiteral("the 31st at ten"));

    save(w, static_cast<Saving>(saving));
    // Waits, because the focus may have gone to the Save button first and has to come back from
    // there.
    QTRY_VERIFY(dateText->hasActiveFocus());
    QVERIFY(w.editorVisible());
    QCOMPARE(dateText->property("text").toString(), QStringLiteral("the 31st at ten"));
    QVERIFY(w.item(QStringLiteral("dateHint"))->isVisible());
    // Only the start of the hint is compared, since the example date that follows it can differ
    // with the locale.
    QVERIFY(w.item(QStringLiteral("dateHint"))
                ->property("text")
                .toString()
                .startsWith(u"Type a date and time such as"));
    QCOMPARE(w.viewModel()->posts(), posts);

    w.key(Qt::Key_Escape);
    // A date that could not be read still counts as something to lose, so Escape asks. Being
    // visible is enough here, without waiting for opened: the button's clicked signal is invoked
    // directly, so it does not matter whether the prompt is still moving.
    QTRY_VERIFY(w.find(QStringLiteral("discardPrompt"))
        && w.find(QStringLiteral("discardPrompt"))->property("visible").toBool());
    QVERIFY(w.editorVisible());

    // Discarded, the same post opens again with its own date.
    QMetaObject::invokeMethod(w.find(QStringLiteral("discardButton")), "clicked");
    QVERIFY(w.waitForEditor(false));
    postEditRequest(QVariant::fromValue(posts[0]));
    QVERIFY(w.waitForEditor(true));
    // The item found before the sheet was closed is used again, so this also relies on the sheet
    // keeping its fields from one opening to the next.
    QCOMPARE(
        dateText->property("text").toString(), DateTimeText::formatDateTime(posts[0].dateTime(), QLocale()));
    QVERIFY(!w.item(QStringLiteral("dateHint"))->isVisible());
}

// Crosses two openings, three ways of closing and two states of the draft into 12 rows, with names
// such as "edit, Escape, changed".
void PostEditorViewTest::cancelChangesNothing_data()
{
    QTest::addColumn<int>("opening");
    QTest::addColumn<int>("closing");
    QTest::addColumn<bool>("typed");
    for (const auto opening : { Opening::NewPost, Opening::EditFirstPost }) {
        for (const auto closing : { Closing::CancelButton, Closing::EscapeKey, Closing::ClickOutside }) {
            for (const bool typed : { true, false }) {
                QTest::addRow("%s, %s, %s", opening == Opening::NewPost ? "new post" : "edit",
                    closing == Closing::CancelButton    ? "Cancel"
                        : closing == Closing::EscapeKey ? "Escape"
                                                        : "click outside",
                    typed ? "changed" : "unchanged")
                    << static_cast<int>(opening) << static_cast<int>(closing) << typed;
            }
        }
    }
}

void PostEditorViewTest::cancelChangesNothing()
{
    QFETCH(int, opening);
    QFETCH(int, closing);
    QFETCH(bool, typed);
    const QList<BlogPost> posts = { samplePost(1), samplePost(2) };
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    const QByteArray fileBefore = w.postsFile();
    QSignalSpy willChange(w.viewModel(), &BlogViewModel::objectWillChange);

    QVERIFY(open(w, static_cast<Opening>(opening)));
    if (typed) {
        replaceText(w, QStringLiteral("Typed but cancelled"));
        w.key(Qt::Key_Tab);
        w.type(QStringLiteral("more"));
        // Read back instead of written out: when a post is edited, "more" joins a description that
        // is already there, at a place that depends on the cursor.
        const QString typedDescription = text(w, "descriptionArea");

        // A changed draft asks first; keeping it leaves every character where it was.
        askToClose(w, static_cast<Closing>(closing));
        QTRY_VERIFY(discardPromptShown(w));
        QVERIFY(w.editorOpen());
        w.click(w.item(QStringLiteral("keepEditingButton")));
        QTRY_VERIFY(!discardPromptShown(w));
        QVERIFY(w.editorOpen());
        QCOMPARE(text(w, "titleField"), QStringLiteral("Typed but cancelled"));
        QCOMPARE(text(w, "descriptionArea"), typedDescription);

        // The prompt has to come up a second time: choosing to keep editing must not count as an
        // answer for later attempts.
        askToClose(w, static_cast<Closing>(closing));
        QTRY_VERIFY(discardPromptShown(w));
        w.click(w.item(QStringLiteral("discardButton")));
        QVERIFY(w.waitForEditor(false));
    } else {
        // Nothing to lose: it closes at once.
        QVERIFY(close(w, static_cast<Closing>(closing)));
        QVERIFY(!discardPromptShown(w));
    }

    // The model must not even announce a change, which comparing the posts alone would miss if
    // they were replaced by equal ones.
    QCOMPARE(willChange.count(), 0);
    QCOMPARE(w.viewModel()->posts(), posts);
    // Compares the raw bytes, which is stricter than decoding both files and comparing the posts.
    QCOMPARE(w.postsFile(), fileBefore);
    QVERIFY(w.contentView()->property("editingPost").isNull());
    QVERIFY(!w.contentView()->property("showingEditor").toBool());

    // Opening the same post again shows what is stored, not what was typed.
    QVERIFY(open(w, Opening::EditFirstPost));
    QCOMPARE(text(w, "titleField"), posts[0].title);
    QCOMPARE(text(w, "descriptionArea"), posts[0].description);
}

void PostEditorViewTest::closingTheWindowAsksForADraft()
{
    WindowHarness w;
    QVERIFY(w.isReady());
    QVERIFY(open(w, Opening::NewPost));
    replaceText(w, QStringLiteral("Half written"));

    // The title bar's close, or the desktop's at logout: the draft asks first, as Cancel does.
    QVERIFY(!w.window()->close());
    QTRY_VERIFY(discardPromptShown(w));
    QVERIFY(w.window()->isVisible());
    w.click(w.item(QStringLiteral("keepEditingButton")));
    QTRY_VERIFY(!discardPromptShown(w));
    QVERIFY(w.editorOpen());
    QCOMPARE(text(w, "titleField"), QStringLiteral("Half written"));

    // Discarding it closes the window too, and nothing is saved.
    QVERIFY(!w.window()->close());
    QTRY_VERIFY(discardPromptShown(w));
    w.click(w.item(QStringLiteral("discardButton")));
    // The discard carries on with the close that was asked for. After Cancel or Escape the same
    // button closes only the sheet, and cancelChangesNothing goes on using the window.
    QTRY_VERIFY(!w.window()->isVisible());
    QVERIFY(w.viewModel()->posts().isEmpty());
}

void PostEditorViewTest::keyboardOrderAndFocus()
{
    WindowHarness w;
    QVERIFY(w.isReady());
    QVERIFY(open(w, Opening::NewPost));
    QTRY_COMPARE(w.window()->activeFocusItem(), w.item(QStringLiteral("titleField")));
    // One character enables Save. Without it Tab would pass over the disabled button and the
    // expected order below would not hold.
    w.type(QStringLiteral("T"));

    // Lists the stops after the title, where the focus begins. The last entry is the title again,
    // which proves that Tab goes round inside the sheet and does not leave it for the window
    // behind.
    const QStringList order = { QStringLiteral("descriptionArea"), QStringLiteral("permalinkField"),
        QStringLiteral("dateTextField"), QStringLiteral("calendarButton"), QStringLiteral("cancelButton"),
        QStringLiteral("saveButton"), QStringLiteral("titleField") };
    for (const QString &next : order) {
        w.key(Qt::Key_Tab);
        QCOMPARE(w.window()->activeFocusItem()->objectName(), next);
    }
    // Backwards from the title the order wraps too, to the last stop.
    w.key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w.window()->activeFocusItem()->objectName(), QStringLiteral("saveButton"));

    // Tab in the description moves on instead of typing a tab.
    w.item(QStringLiteral("descriptionArea"))->forceActiveFocus();
    w.key(Qt::Key_Tab);
    QCOMPARE(text(w, "descriptionArea"), QString());
    QCOMPARE(w.window()->activeFocusItem()->objectName(), QStringLiteral("permalinkField"));

    // While the sheet is open the window's own shortcuts wait.
    w.key(Qt::Key_E, Qt::ControlModifier);
    QVERIFY(!w.contentView()->property("showingExportPrompt").toBool());
}

void PostEditorViewTest::calendarButtonTipGivesWayToTheCalendar()
{
    WindowHarness w;
    QVERIFY(w.isReady());
    QVERIFY(open(w, Opening::NewPost));
    QQuickItem *button = w.item(QStringLiteral("calendarButton"));
    // The hover and the click use this same point, so the pointer never leaves the button and the
    // tip has no other reason to go away.
    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    // Resting on the button names it (with hover on, as on a desktop: offscreen has it off).
    button->setProperty("hoverEnabled", true);
    QTest::mouseMove(w.window(), centre);
    QTRY_COMPARE(shownToolTips(w.window()), QStringList { QStringLiteral("Choose Date") });

    // The calendar opens beside the button, under the pointer still: the tip would cover it.
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, centre);
    QTRY_VERIFY(isOpen(w.find(QStringLiteral("calendarPopup"))));
    // A tip that appears after a delay would be missed by an immediate check. Twice the
    // press-and-hold interval outlasts a delay of one: with 800 ms the test waits 1.6 s.
    QTest::qWait(2 * QGuiApplication::styleHints()->mousePressAndHoldInterval());
    QCOMPARE(shownToolTips(w.window()), QStringList());
}

// What closes the calendar decides whether the frame shows, not what opened it: a key gives a
// frame even after a mouse click, and a clicked day gives none even after Space.
void PostEditorViewTest::closedCalendarHandsTheFocusBack_data()
{
    QTest::addColumn<bool>("fromKeyboard");
    QTest::addColumn<Qt::Key>("closingKey"); // Key_unknown: a day is clicked
    QTest::addColumn<bool>("framed");
    QTest::newRow("clicked, Escape") << false << Qt::Key_Escape << true;
    QTest::newRow("clicked, a day taken with Return") << false << Qt::Key_Return << true;
    QTest::newRow("clicked, a day clicked") << false << Qt::Key_unknown << false;
    QTest::newRow("Space, Escape") << true << Qt::Key_Escape << true;
    QTest::newRow("Space, a day taken with Return") << true << Qt::Key_Return << true;
    QTest::newRow("Space, a day clicked") << true << Qt::Key_unknown << false;
}

// The keyboard goes on in the sheet where it left it: neither lost to the window behind, where
// Ctrl+Z would undo the last change to the list, nor stuck with no item to take it.
void PostEditorViewTest::closedCalendarHandsTheFocusBack()
{
    QFETCH(bool, fromKeyboard);
    QFETCH(Qt::Key, closingKey);
    QFETCH(bool, framed);
    const QList<BlogPost> posts = samplePosts(2);
    WindowHarness w(posts);
    QVERIFY(w.isReady());
    // Gives Ctrl+Z something to undo. If the key reached the list behind the sheet, the deleted
    // post would return and the comparison near the end would fail.
    w.viewModel()->deletePostWithId(posts[0].idText());
    QVERIFY(w.viewModel()->canUndo());
    QVERIFY(open(w, Opening::NewPost));
    QQuickItem *button = w.item(QStringLiteral("calendarButton"));
    if (fromKeyboard) {
        // The focus reason matters: Qt Quick Controls set visualFocus only for focus that comes
        // from the keyboard, such as Tab.
        button->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(button->property("visualFocus").toBool());
        w.key(Qt::Key_Space);
    } else {
        w.click(button);
    }
    QObject *calendar = w.find(QStringLiteral("calendarPopup"));
    QTRY_VERIFY(isOpen(calendar));
    if (closingKey == Qt::Key_unknown) {
        QQuickItem *day = nullptr;
        // The days carry no object names, so one is found by its label. 15 lies mid-month, while
        // the days of neighbouring months that a calendar may show at its edges are near the start
        // or end of theirs.
        for (QQuickItem *item : descendants(calendar->property("contentItem").value<QQuickItem *>())) {
            if (item->inherits("QQuickLabel") && item->property("text").toString() == u"15")
                day = item;
        }
        QVERIFY(day);
        // Clicked where it stands once the calendar has settled.
        QPointF at;
        // Stores each new position and compares it with the one before. at starts as (0, 0), so a
        // first reading of (310, 240) fails, and the next passes only if the day has not moved
        // since. A click sent earlier could land where the day no longer is.
        QTRY_VERIFY(std::exchange(at, day->mapToScene(QPointF(0, 0))) == at);
        w.click(day);
    } else {
        // The key must reach the calendar and stop there: an Escape that went on to the sheet
        // would close it, which the last check of this test would catch.
        w.key(closingKey);
    }
    QTRY_VERIFY(!calendar->property("visible").toBool());
    // On failure the message names the item that has the focus instead, and tells whether the
    // sheet is still open.
    QTRY_VERIFY2(w.window()->activeFocusItem() == button,
        qPrintable(QDebug::toString(w.window()->activeFocusItem()) + (w.editorOpen() ? " open" : " closed")));
    // The focus frame shows while the keyboard is in use, as it was before the calendar opened.
    QCOMPARE(button->property("visualFocus").toBool(), framed);
    w.key(Qt::Key_Z, Qt::ControlModifier);
    // The deletion still stands, so only the second sample post is left.
    QCOMPARE(w.viewModel()->posts(), (QList<BlogPost> { posts[1] }));
    // Nor do the header's keys act behind the sheet.
    w.key(Qt::Key_E, Qt::ControlModifier);
    w.key(Qt::Key_F, Qt::ControlModifier);
    QVERIFY(!w.contentView()->property("showingExportPrompt").toBool());
    QVERIFY(!w.item(QStringLiteral("searchField"))->hasActiveFocus());
    QVERIFY(w.editorOpen());
}

void PostEditorViewTest::sheetFitsTheWindow_data()
{
    // 700 × 600 in a window large enough, the window less a margin in a smaller one.
    QTest::addColumn<QSize>("requested");
    // A default QSize is invalid, (-1, -1), which tells the test to leave the window at the size
    // it opens with.
    QTest::newRow("default") << QSize();
    // Zero by zero is a valid size, so the window is resized. The test raises each side to the
    // window's minimum, and that is the size it gets.
    QTest::newRow("minimum") << QSize(0, 0);
    QTest::newRow("large") << QSize(1600, 1200);
}

void PostEditorViewTest::sheetFitsTheWindow()
{
    QFETCH(QSize, requested);
    WindowHarness w;
    QVERIFY(w.isReady());
    if (requested.isValid()) {
        w.window()->resize(requested.expandedTo(w.window()->minimumSize()));
        // The content item follows the window a little later. Opening the sheet before that could
        // measure it against the old size.
        QTRY_COMPARE(w.window()->contentItem()->size(), QSizeF(w.window()->size()));
    }
    QVERIFY(open(w, Opening::NewPost));
    // The content item leaves out the padding around it. Its parent is the sheet as a whole, which
    // is what has to fit.
    auto *sheetItem = w.editorView()->property("contentItem").value<QQuickItem *>()->parentItem();
    const QSizeF window = w.window()->size();
    // A window of 1600 × 1200 gives the full 700 × 600, while one of 640 × 480 gives 616 × 456.
    // Each side is limited on its own.
    QCOMPARE(sheetItem->size(), QSizeF(qMin(700.0, window.width() - 24), qMin(600.0, window.height() - 24)));
    const QRectF onScreen = sheetItem->mapRectToScene(QRectF(QPointF(), sheetItem->size()));
    // The size alone does not prove the fit: a sheet of the right size could still hang over an
    // edge.
    QVERIFY(QRectF(QPointF(), w.window()->size()).contains(onScreen));
}

// A screen reader in a field hears what the feed check found in it, as the label under it shows:
// the label is not where the keyboard goes.
void PostEditorViewTest::findingsAreReadWithTheirFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("finding");
    QTest::newRow("title") << QStringLiteral("titleField") << QStringLiteral("A <b>bold</b> title")
                           << QStringLiteral("The title contains HTML tags");
    QTest::newRow("description") << QStringLiteral("descriptionArea")
                                 << QStringLiteral("See <a href=\"/about\">about</a>")
                                 << QStringLiteral("The description links to a relative address");
    QTest::newRow("permalink") << QStringLiteral("permalinkField") << QStringLiteral("posts/one")
                               << QStringLiteral("The permalink is relative");
    // Names the whole date control. The test looks up the text field inside it, as that is where
    // the typing goes.
    QTest::newRow("date") << QStringLiteral("dateField") << QStringLiteral("2 Jan 1985 10:00")
                          << QStringLiteral("The date lies before 1990");
}

void PostEditorViewTest::findingsAreReadWithTheirFields()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, finding);
    WindowHarness w({ samplePost(1) });
    QVERIFY(w.isReady());
    QVERIFY(open(w, Opening::EditFirstPost));
    QQuickItem *input = w.item(field);
    if (field == u"dateField")
        input = input->property("textField").value<QQuickItem *>();
    // Reads the description afresh on each call, so that the waiting check below sees it change.
    const auto described = [input] { return accessibleDescription(input); };
    // The finding must be missing at first, or the check after typing would pass without the text
    // having caused anything.
    QVERIFY2(!described().contains(finding), qPrintable(described()));
    input->forceActiveFocus();
    replaceText(w, typed);
    // The date is checked once its field has been left, unlike the other three fields, where
    // typing alone is enough.
    if (field == u"dateField")
        w.key(Qt::Key_Tab);
    QTRY_VERIFY2(described().contains(finding), qPrintable(described()));
}

void PostEditorViewTest::anEditKeepsTheRestOfTheText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    // Qt's one-line text inputs hold 32767 characters by default. At that limit a title of 40000
    // would lose 7233 of them merely by being shown.
    QTest::newRow("long title") << QStringLiteral("titleField") << QString(40000, u'T');
    QTest::newRow("long permalink") << QStringLiteral("permalinkField")
                                    << QStringLiteral("https://x.example/") + QString(40000, u'p');
    QTest::newRow("no-break space in the description")
        << QStringLiteral("descriptionArea") << QStringLiteral("30\u00A0km/h, no faster");
}

// One character taken off the end of a field: the rest of what is stored is saved as it was.
void PostEditorViewTest::anEditKeepsTheRestOfTheText()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    BlogPost post = samplePost(1);
    // Points at the BlogPost member behind the field, so that the same lines can set the stored
    // text before the edit and read it back afterwards.
    QString BlogPost::*member = field == u"titleField" ? &BlogPost::title
        : field == u"permalinkField"                   ? &BlogPost::permalink
                                                       : &BlogPost::description;
    post.*member = stored;
    WindowHarness w({ post });
    QVERIFY(w.isReady());
    postEditRequest(QVariant::fromValue(post));
    QVERIFY(w.waitForEditor(true));
    w.item(field)->forceActiveFocus();
    // With Ctrl the cursor goes to the end of the whole text. End alone would stop at the end of
    // the current line in the description.
    w.key(Qt::Key_End, Qt::ControlModifier);
    w.key(Qt::Key_Backspace);
    save(w, Saving::SaveButton);
    QVERIFY(w.waitForEditor(false));
    // Only the last character may be missing: "no faster" becomes "no faste", and the no-break
    // space earlier in the same text is still one.
    QCOMPARE(w.viewModel()->posts().constFirst().*member, stored.chopped(1));
}

// Each key typed leaves the box as it is, its cursor where it was, whatever the text holds.
void PostEditorViewTest::typingInsideTheDescriptionStaysWhereTyped()
{
    BlogPost post = samplePost(1);
    post.description = QStringLiteral("30\u00A0km/h, no faster");
    WindowHarness w({ post });
    QVERIFY(w.isReady());
    postEditRequest(QVariant::fromValue(post));
    QVERIFY(w.waitForEditor(true));
    w.item(QStringLiteral("descriptionArea"))->forceActiveFocus();
    // Ctrl+Home and two steps to the right put the cursor after "30", just before the no-break
    // space.
    w.key(Qt::Key_Home, Qt::ControlModifier);
    w.key(Qt::Key_Right);
    w.key(Qt::Key_Right);
    // Two characters are needed: if the box were filled again after the X, the cursor would jump
    // and the Y would land somewhere else.
    w.type(QStringLiteral("XY"));
    save(w, Saving::SaveButton);
    QVERIFY(w.waitForEditor(false));
    // The letters stand together at the cursor, and the no-break space next to them has not turned
    // into an ordinary one.
    QCOMPARE(w.viewModel()->posts().constFirst().description, QStringLiteral("30XY\u00A0km/h, no faster"));
}

// Supplies main with the application object that windows and events need. The moc file is included
// below because a Q_OBJECT class declared in a source file needs its generated code in the same
// file.
QTEST_MAIN(PostEditorViewTest)
#include "tst_posteditorview.moc"

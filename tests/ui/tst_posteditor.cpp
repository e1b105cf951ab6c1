// The post editor's working copy and its rules, without any view.
#include "SampleBlog.h"
#include "TestEnvironment.h"

#include "model/BlogViewModel.h"
#include "platform/NotificationCenter.h"
#include "platform/ReferenceDate.h"
#include "ui/PostEditor.h"

#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <functional>
#include <tuple>

namespace {

// Builds the post that most tests here seed the editor or the model with. The title is fixed to
// "Stored", which later checks compare against by value, while content is passed through untouched
// so a row can also supply an empty one. The date has digits below a millisecond, which a
// QDateTime cannot hold, so a trip through the editor's date() cannot carry them.
BlogPost storedPost(const QString &content)
{
    BlogPost post = titledPost(QStringLiteral("Stored"), 700000000.987654321); // finer than a millisecond
    post.content = content;
    return post;
}

} // namespace

// Qt Test finds these private slots through the meta-object. A slot ending in _data runs first and
// fills a table, then the slot of the same name without the suffix runs once per row, reading its
// columns with QFETCH. The two names must therefore stay in step. Each run builds its own editor,
// seeds it with beginEditing or beginNewPost, types through the setters and then looks at the
// getters, signals, buildPost or the model after save.
class PostEditorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void canSaveFollowsTheTitleAlone_data();
    void canSaveFollowsTheTitleAlone();
    void newPostsGetAFreshIdAndASpace();
    void editsKeepIdContentAndExactDate_data();
    void editsKeepIdContentAndExactDate();
    void saveCallsExactlyOneOperation_data();
    void saveCallsExactlyOneOperation();
    void anEditSurvivesAnotherProgramsVersion_data();
    void anEditSurvivesAnotherProgramsVersion();
    void onlyPostsStartAnEdit_data();
    void onlyPostsStartAnEdit();
    void clearLeavesEditMode();
    void changesAreToldFromTheSeed_data();
    void changesAreToldFromTheSeed();
    void findingsFollowTheTypedPost();
};

// The edited post alone is checked as it is typed, each finding under its own field; the other
// posts count only for their permalinks.
void PostEditorTest::findingsFollowTheTypedPost()
{
    // Declared ahead of the model, so it is destroyed after the model.
    TemporaryHome home;
    BlogViewModel model;
    const BlogPost other { QUuid::createUuid(), QStringLiteral("Other"), QStringLiteral(" "),
        ReferenceDate::now() - 60, QStringLiteral("d"), QStringLiteral("https://blog.example/other") };
    // Its relative permalink is the one thing that should be reported right after seeding; the
    // title, description and date start without findings.
    const BlogPost edited { QUuid::createUuid(), QStringLiteral("Edited"), QStringLiteral(" "),
        ReferenceDate::now() - 60, QStringLiteral("d"), QStringLiteral("posts/edited") };
    // The edited post goes last, which is where the closing check looks for it.
    model.setPosts({ other, edited });
    PostEditor editor;
    editor.setViewModel(&model);
    QSignalSpy changed(&editor, &PostEditor::findingsChanged);

    editor.beginEditing(edited);
    QVERIFY(editor.permalinkFindings().contains(QStringLiteral("relative")));
    QVERIFY(editor.titleFindings().isEmpty());
    QVERIFY(editor.descriptionFindings().isEmpty());
    QVERIFY(editor.dateFindings().isEmpty());

    editor.setPermalink(QStringLiteral("https://blog.example/edited"));
    QVERIFY(editor.permalinkFindings().isEmpty());
    // Typing the other post's permalink must be reported as a duplicate, which needs the posts of
    // the model given to setViewModel.
    editor.setPermalink(other.permalink);
    QVERIFY(editor.permalinkFindings().contains(QStringLiteral("same permalink")));
    editor.setPermalink(QStringLiteral("https://blog.example/edited"));

    editor.setTitle(QStringLiteral("A <b>bold</b> title"));
    QVERIFY(editor.titleFindings().contains(QStringLiteral("HTML")));
    editor.setDescription(QStringLiteral("<script>x()</script>"));
    QVERIFY(editor.descriptionFindings().contains(QStringLiteral("script")));
    // 1985 lies before the 1990 named in the expected finding.
    editor.setDate(QDateTime(QDate(1985, 5, 1), QTime(12, 0), Qt::UTC));
    QVERIFY(editor.dateFindings().contains(QStringLiteral("1990")));
    // The count so far is taken as a baseline because the earlier steps also emit. Going from x()
    // to y() changes the description but not what is found in it, so findingsChanged must stay
    // silent.
    const int before = changed.count();
    editor.setDescription(QStringLiteral("<script>y()</script>")); // the same findings
    QCOMPARE(changed.count(), before);
    // Nothing was saved: the model's posts are as they were.
    QCOMPARE(model.posts().constLast().permalink, edited.permalink);
}

void PostEditorTest::canSaveFollowsTheTitleAlone_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("canSave");
    QTest::newRow("empty title") << QString() << QStringLiteral(" ") << false;
    // The title is not trimmed before the check: a lone space or line break is enough to allow
    // saving, and only a title of length zero forbids it.
    QTest::newRow("single space") << QStringLiteral(" ") << QStringLiteral(" ") << true;
    QTest::newRow("line break only") << QStringLiteral("\n") << QStringLiteral(" ") << true;
    QTest::newRow("title, empty content") << QStringLiteral("T") << QString() << true;
    QTest::newRow("no title, empty content") << QString() << QString() << false;
}

void PostEditorTest::canSaveFollowsTheTitleAlone()
{
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(bool, canSave);

    PostEditor editor;
    editor.beginEditing(storedPost(content));
    // Created after beginEditing, so the seeding of the title is not counted, just the one
    // setTitle call below.
    QSignalSpy titleChanges(&editor, &PostEditor::titleChanged);
    editor.setTitle(title);
    QCOMPARE(editor.canSave(), canSave);
    // Reads the value through the meta-object as well, the way a property binding gets it, so
    // getter and property must agree.
    QCOMPARE(editor.property("canSave").toBool(), canSave);
    // Setting a title equal to the current one emits nothing. The seed is "Stored", so a row with
    // " " expects one signal, while a row with "Stored" would expect none.
    QCOMPARE(titleChanges.count(), title == u"Stored" ? 0 : 1);
}

void PostEditorTest::newPostsGetAFreshIdAndASpace()
{
    PostEditor editor;
    // Starts from an edit so that beginNewPost has an old title, content and post to throw away.
    editor.beginEditing(storedPost(QStringLiteral("old")));
    // Taken just before the call, this is the lower bound for the new date; the clock read again
    // in the later check is the upper bound.
    const double before = ReferenceDate::now();
    editor.beginNewPost();
    QVERIFY(!editor.editing());
    QVERIFY(editor.editingPostValue().isNull());
    QCOMPARE(editor.title(), QString());
    QCOMPARE(editor.description(), QString());
    QCOMPARE(editor.permalink(), QString());
    QCOMPARE(editor.content(), QStringLiteral(" "));
    QVERIFY(editor.dateSeconds() >= before && editor.dateSeconds() <= ReferenceDate::now());

    editor.setTitle(QStringLiteral("New"));
    // Two builds from the same draft must give two different ids, so the id of a new post is made
    // in buildPost and not held from beginNewPost. A caller that needs one id has to keep the
    // built post.
    const BlogPost first = editor.buildPost();
    const BlogPost second = editor.buildPost();
    QVERIFY(!first.id.isNull());
    QVERIFY(first.id != second.id);
    QCOMPARE(first.content, QStringLiteral(" "));
    QCOMPARE(first.title, QStringLiteral("New"));
}

void PostEditorTest::editsKeepIdContentAndExactDate_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("changeDate");
    QTest::newRow("date untouched") << QStringLiteral("body") << false;
    // Runs the branch that passes the editor's own date back to setDate, which must count as no
    // change.
    QTest::newRow("date written back unchanged") << QStringLiteral("body") << true;
    QTest::newRow("empty content carried") << QString() << false;
}

void PostEditorTest::editsKeepIdContentAndExactDate()
{
    QFETCH(QString, content);
    QFETCH(bool, changeDate);
    const BlogPost stored = storedPost(content);

    PostEditor editor;
    editor.beginEditing(stored);
    QVERIFY(editor.editing());
    // The variant holds the whole post the edit began with, not just its id.
    QCOMPARE(editor.editingPostValue().value<BlogPost>(), stored);
    QCOMPARE(editor.title(), stored.title);
    QCOMPARE(editor.description(), stored.description);
    QCOMPARE(editor.permalink(), stored.permalink);
    if (changeDate) {
        // What a view hands back after showing the date: the same moment at millisecond precision.
        QSignalSpy dateChanges(&editor, &PostEditor::dateChanged);
        // Local time changes how the date is expressed but not the moment it names, so setDate
        // must compare moments and emit nothing.
        editor.setDate(editor.date().toLocalTime());
        QCOMPARE(dateChanges.count(), 0);
    }
    editor.setTitle(QStringLiteral("Changed"));
    const BlogPost built = editor.buildPost();
    QCOMPARE(built.id, stored.id);
    QCOMPARE(built.content, content);
    QCOMPARE(built.date, stored.date);
    QCOMPARE(built.title, QStringLiteral("Changed"));

    // A real change, one hour on. The expected value goes through the same fromDateTime
    // conversion, since the new date comes from a QDateTime.
    const QDateTime later = stored.dateTime().addSecs(3600);
    editor.setDate(later);
    QCOMPARE(editor.buildPost().date, ReferenceDate::fromDateTime(later));
}

void PostEditorTest::saveCallsExactlyOneOperation_data()
{
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QString>("title");
    QTest::newRow("new post") << false << QStringLiteral("A");
    QTest::newRow("edit") << true << QStringLiteral("A");
    QTest::newRow("new post, no title") << false << QString();
    QTest::newRow("edit, no title") << true << QString();
}

void PostEditorTest::saveCallsExactlyOneOperation()
{
    QFETCH(bool, editing);
    QFETCH(QString, title);
    TemporaryHome home;
    BlogViewModel model;
    const BlogPost stored = storedPost(QStringLiteral("body"));
    // Added before the spies exist, so its own row insertion is not counted and the model starts
    // with one post.
    model.addPost(stored);
    QSignalSpy rowsInserted(model.postList(), &QAbstractItemModel::rowsInserted);
    QSignalSpy dataChanged(model.postList(), &QAbstractItemModel::dataChanged);

    PostEditor editor;
    editor.setViewModel(&model);
    if (editing)
        editor.beginEditing(QVariant::fromValue(stored));
    else
        editor.beginNewPost();
    editor.setTitle(title);
    const bool saved = editor.save();

    QCOMPARE(saved, !title.isEmpty());
    // A saved new post must insert one row and change none, giving two posts; a saved edit must
    // change one row and insert none, leaving one. Without a title save returns false and neither
    // signal fires.
    QCOMPARE(rowsInserted.count(), saved && !editing ? 1 : 0);
    QCOMPARE(dataChanged.count(), saved && editing ? 1 : 0);
    QCOMPARE(model.posts().size(), saved && !editing ? 2 : 1);
    if (saved)
        QCOMPARE(model.posts().constFirst().title, title);
}

void PostEditorTest::anEditSurvivesAnotherProgramsVersion_data()
{
    QTest::addColumn<bool>("postGone"); // their version has no such post; else it changed the post
    QTest::addColumn<bool>("changed");
    QTest::newRow("post gone, edited") << true << true;
    QTest::newRow("post gone, saved unchanged") << true << false;
    QTest::newRow("post changed, title edited") << false << true;
    QTest::newRow("post changed, saved unchanged") << false << false;
}

// While the editor is open another program's version of the blog is loaded.
void PostEditorTest::anEditSurvivesAnotherProgramsVersion()
{
    QFETCH(bool, postGone);
    QFETCH(bool, changed);
    TemporaryHome home;
    BlogViewModel model;
    const BlogPost stored = storedPost(QStringLiteral("old text"));
    model.addPost(stored);
    PostEditor editor;
    editor.setViewModel(&model);
    editor.beginEditing(QVariant::fromValue(stored));
    if (changed)
        editor.setTitle(QStringLiteral("Edited"));

    // Starting from a copy keeps the id, so in the else branch the model still has the post being
    // edited, with a different description and content.
    BlogPost theirs = stored;
    if (postGone) {
        theirs = titledPost(QStringLiteral("Theirs"));
    } else {
        theirs.description = QStringLiteral("their text");
        theirs.content = QStringLiteral("their content");
    }
    // Replaces the model's posts under the open editor, which still holds the copy it was seeded
    // with.
    model.setPosts({ theirs });
    // save reports success in all four rows, even where there is nothing to write.
    QVERIFY(editor.save());

    if (postGone && changed) {
        // The user's work comes back as a post of its own.
        QCOMPARE(titlesOf(model.posts()), QStringList({ "Edited", "Theirs" }));
        // The restored post keeps its old id instead of getting a fresh one as a new post does.
        QCOMPARE(model.posts().constFirst().id, stored.id);
        QCOMPARE(model.posts().constFirst().content, stored.content);
    } else {
        // What was typed is written, their fields stay; an edit that changed nothing changes
        // nothing, nor brings back a post their version left out.
        BlogPost expected = theirs;
        // save works field by field against the seed. With the title edited, the result has title
        // "Edited" next to their "their text" and "their content"; with nothing typed it equals
        // their version exactly.
        if (changed)
            expected.title = QStringLiteral("Edited");
        QCOMPARE(model.posts(), QList<BlogPost>({ expected }));
    }
}

void PostEditorTest::onlyPostsStartAnEdit_data()
{
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("a post") << QVariant::fromValue(storedPost(QStringLiteral("b"))) << true;
    QTest::newRow("nothing") << QVariant() << false;
    // Matches the stored title, yet text is not looked up or converted into a post; the map below
    // is refused in the same way.
    QTest::newRow("a text") << QVariant(QStringLiteral("Stored")) << false;
    QTest::newRow("a map like a post")
        << QVariant(QVariantMap { { QStringLiteral("title"), QStringLiteral("Stored") } }) << false;
}

void PostEditorTest::onlyPostsStartAnEdit()
{
    QFETCH(QVariant, object);
    QFETCH(bool, accepted);

    PostEditor editor;
    editor.beginNewPost();
    // A draft in progress shows whether a refused object leaves the editor alone: the title must
    // still be "typed" afterwards.
    editor.setTitle(QStringLiteral("typed"));
    QSignalSpy requests(&editor, &PostEditor::editRequested);
    QCOMPARE(editor.beginEditing(object), accepted);
    QCOMPARE(editor.editing(), accepted);
    QCOMPARE(editor.title(), accepted ? QStringLiteral("Stored") : QStringLiteral("typed"));

    // Leaves edit mode so that the second half starts from the same state whether or not the
    // direct call was accepted.
    editor.clear();
    // The same object now arrives as a notification. The editor listens from construction, as
    // nothing here connects it, and the result is checked at once without running an event loop. A
    // refused object must not emit editRequested either.
    NotificationCenter::defaultCenter()->post(kEditPostNotification, object);
    QCOMPARE(requests.count(), accepted ? 1 : 0);
    QCOMPARE(editor.editing(), accepted);
}

void PostEditorTest::clearLeavesEditMode()
{
    PostEditor editor;
    editor.beginEditing(storedPost(QStringLiteral("body")));
    // Watches from after the seeding, so the single signal expected is the one for leaving edit
    // mode.
    QSignalSpy editingChanges(&editor, &PostEditor::editingChanged);
    editor.clear();
    QCOMPARE(editingChanges.count(), 1);
    QVERIFY(!editor.editing());
    QVERIFY(editor.editingPostValue().isNull());
    QCOMPARE(editor.title(), QString());
    // The cleared editor holds one space as content, the same as after beginNewPost, and not an
    // empty string.
    QCOMPARE(editor.content(), QStringLiteral(" "));
}

void PostEditorTest::changesAreToldFromTheSeed_data()
{
    using Edit = std::function<void(PostEditor &)>;
    QTest::addColumn<bool>("newPost");
    // The edit itself is a column, so one test body can run each of them. QFETCH must name the
    // same std::function type as this column.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("changed");
    const QList<std::tuple<const char *, Edit, bool>> edits {
        { "nothing", [](PostEditor &) {}, false },
        { "title", [](PostEditor &e) { e.setTitle(e.title() + u'!'); }, true },
        { "description", [](PostEditor &e) { e.setDescription(QStringLiteral("new")); }, true },
        { "permalink", [](PostEditor &e) { e.setPermalink(QStringLiteral("https://x")); }, true },
        { "date", [](PostEditor &e) { e.setDate(e.date().addSecs(60)); }, true },
        { "date set to itself", [](PostEditor &e) { e.setDate(e.date()); }, false },
        { "typed, then taken back",
            [](PostEditor &e) {
                // Ends with the title it began with, so hasChanges has to compare against the
                // seed; a flag set by the first setTitle would stay true.
                const QString title = e.title();
                e.setTitle(title + QStringLiteral("abc"));
                e.setTitle(title);
            },
            false },
    };
    // Seven edits under two ways of seeding make 14 rows, such as "new, title" and "edit, title".
    // addRow is used because the names are formatted from both parts.
    for (const bool newPost : { true, false }) {
        for (const auto &[name, edit, changed] : edits)
            QTest::addRow("%s, %s", newPost ? "new" : "edit", name) << newPost << edit << changed;
    }
}

void PostEditorTest::changesAreToldFromTheSeed()
{
    QFETCH(bool, newPost);
    QFETCH(std::function<void(PostEditor &)>, edit);
    QFETCH(bool, changed);
    PostEditor editor;
    // A draft left over from before does not count against the next seeding.
    editor.setTitle(QStringLiteral("left over"));
    if (newPost)
        editor.beginNewPost();
    else
        editor.beginEditing(storedPost(QStringLiteral("body")));
    QVERIFY(!editor.hasChanges());
    // Attached after seeding, so a signal from dropping the leftover draft is not counted.
    QSignalSpy spy(&editor, &PostEditor::hasChangesChanged);
    edit(editor);
    QCOMPARE(editor.hasChanges(), changed);
    // A change taken back is announced twice, there and back.
    if (changed)
        QCOMPARE(spy.count(), 1);
    // Clearing must also reset the comparison, including in the rows where the edit left changes
    // behind.
    editor.clear();
    QVERIFY(!editor.hasChanges());
}

// Runs the tests under a QCoreApplication, so no display is needed. The class is declared in a
// source file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(PostEditorTest)
#include "tst_posteditor.moc"

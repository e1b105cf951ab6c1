/*
 * Makes one change to a blog on disk, takes it back and makes it again, comparing what the model
 * shows with what its files decode to. init() gives each test run a fresh home holding the posts
 * a, b, c and d, and the model a test builds loads them from there. Changes travel as functions in
 * data rows, so one test body serves them all. Saves are waited for before the files are read,
 * because the model does not promise them earlier. Other tests follow the list signals, the
 * reported messages and the redo steps.
 */
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "model/BlogViewModel.h"
#include "records/BlogJson.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

using Change = std::function<void(BlogViewModel &)>;

// What the window shows and what the files hold, compared after every step.
struct BlogState
{
    QList<BlogPost> posts;
    RSSSettings settings;
    // Compares the posts in order as well as by content, so a post put back in the wrong row makes
    // two states differ.
    friend bool operator==(const BlogState &, const BlogState &) = default;
};

BlogState shownState(const BlogViewModel &model)
{
    return { model.posts(), model.settings() };
}

/// What the files hold once the saves asked for so far are written.
BlogState storedState(BlogViewModel &model, const TemporaryHome &home)
{
    // Saves may still be running when a change returns, and reading without waiting could see the
    // old files. A failed wait gives an empty state, which cannot equal a blog that shows posts.
    if (!model.waitForSaves())
        return {};
    // A file that does not decode counts as empty instead of stopping the test here; the caller's
    // comparison then fails on the missing posts.
    return {
        decodePosts(readFile(home.documentsFile(BlogViewModel::kPostsFileName))).value_or(QList<BlogPost> {}),
        decodeSettings(readFile(home.documentsFile(BlogViewModel::kSettingsFileName)))
            .value_or(RSSSettings {})
    };
}

BlogPost editedCopy(const BlogPost &post)
{
    // updatePost() is given no row, so the post has to be recognised by what this copy leaves
    // alone. Title and date both change, so an undo that restored only one of them would show.
    BlogPost edited = post;
    edited.title += QStringLiteral(" (edited)");
    edited.date += 3600;
    return edited;
}

} // namespace

// QTest runs a test slot once for each row its _data slot adds, with init() before and cleanup()
// after each run, so no row sees what another one changed.
class UndoHistoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_home.reset(); }

    void everyChangeUndoesAndRedoes_data();
    void everyChangeUndoesAndRedoes();
    void historyHoldsAHundredSteps();
    void newChangeDropsTheRedoSteps();
    void undoneChangesUseTheSmallestListSignals();
    void deletionsAndImportsAreReported_data();
    void deletionsAndImportsAreReported();
    void unchangedSettingsAreNoStep();

private:
    std::unique_ptr<TemporaryHome> m_home;
};

void UndoHistoryTest::init()
{
    // The home has to exist before the model, which finds its files there. cleanup() has already
    // emptied m_home, so two homes never overlap.
    m_home = std::make_unique<TemporaryHome>();
    // Both files exist from the start, so every state can be read back from them.
    BlogViewModel model;
    // The post added last comes first, so adding d, c, b, a gives rows 0 to 3 the titles a, b, c,
    // d that the tests count on. Adding the letter's code gives each post its own date: a is at
    // +97 and d at +100.
    for (const char *title : { "d", "c", "b", "a" })
        model.addPost(titledPost(title, kStartOf2024 + title[0]));
    model.saveSettings();
}

// The rows hold functions because no model exists yet when they are built; the test calls each one
// on its own model.
void UndoHistoryTest::everyChangeUndoesAndRedoes_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("name"); // as the Edit menu shows it
    QTest::newRow("add") << Change([](BlogViewModel &m) { m.addPost(titledPost("new")); })
                         << QStringLiteral("Add Post");
    QTest::newRow("edit") << Change([](BlogViewModel &m) { m.updatePost(editedCopy(m.posts().at(2))); })
                          << QStringLiteral("Edit Post");
    QTest::newRow("delete one") << Change([](BlogViewModel &m) { m.deletePost({ 1 }); })
                                << QStringLiteral("Delete Post");
    QTest::newRow("delete several") << Change([](BlogViewModel &m) {
        // The rows are out of order on purpose: whatever their order, a, c and d go and b stays.
        // One undo has to bring all three back.
        m.deletePost({ 3, 0, 2 });
    }) << QStringLiteral("Delete Posts");
    QTest::newRow("delete all") << Change([](BlogViewModel &m) {
        // Leaves no posts at all, so both the undo and the saved file have to cope with an empty
        // list.
        m.deletePost({ 0, 1, 2, 3 });
    }) << QStringLiteral("Delete Posts");
    QTest::newRow("import replacing") << Change([](BlogViewModel &m) {
        m.importReplacing({ titledPost("x"), titledPost("y") });
    }) << QStringLiteral("Import");
    QTest::newRow("import adding") << Change([](BlogViewModel &m) {
        m.importAdding({ titledPost("x"), titledPost("y") });
    }) << QStringLiteral("Import");
    QTest::newRow("settings") << Change([](BlogViewModel &m) {
        m.changeSettings(
            { QStringLiteral("Notes"), QStringLiteral("https://notes.example"), QStringLiteral("Ideas") });
    }) << QStringLiteral("Blog Settings");
}

void UndoHistoryTest::everyChangeUndoesAndRedoes()
{
    QFETCH(Change, change);
    QFETCH(QString, name);
    BlogViewModel model;
    QVERIFY(!model.canUndo());
    const BlogState before = shownState(model);
    // Shows that the model loaded exactly what is on disk, so later differences come from the
    // change alone.
    QCOMPARE(storedState(model, *m_home), before);

    change(model);
    const BlogState after = shownState(model);
    // Guards the test itself: a change that did nothing would pass every undo and redo comparison
    // below.
    QVERIFY(after != before);
    QCOMPARE(storedState(model, *m_home), after);
    QVERIFY(model.canUndo());
    QVERIFY(!model.canRedo());
    QCOMPARE(model.undoText(), name);

    // Twice through, so a redone step can itself be undone.
    for (int round = 0; round < 2; ++round) {
        model.undo();
        QCOMPARE(shownState(model), before);
        QCOMPARE(storedState(model, *m_home), before);
        // One undo must use up the history, even for a change that touched several posts.
        QVERIFY(!model.canUndo());
        QVERIFY(model.canRedo());
        QCOMPARE(model.redoText(), name);

        model.redo();
        QCOMPARE(shownState(model), after);
        QCOMPARE(storedState(model, *m_home), after);
    }

    // The history is the session's: a new window starts without one.
    BlogViewModel restarted;
    // The last storedState() has waited for the saves, so the second model loads the redone state
    // although the first one is still alive.
    QCOMPARE(shownState(restarted), after);
    QVERIFY(!restarted.canUndo());
}

void UndoHistoryTest::historyHoldsAHundredSteps()
{
    BlogViewModel model;
    const BlogState start = shownState(model);
    // Holds the state before the first step and after each one, so states[n] is what the blog
    // showed after n steps: 121 entries for 120 steps.
    QList<BlogState> states { start };
    for (int step = 0; step < 120; ++step) {
        // Add, edit and delete take turns, so the blog goes from four posts to five and back and
        // is never empty when a row is picked. Edits and deletions see five posts: step 4 edits
        // row 4 % 5 = 4, step 5 deletes row 5 % 5 = 0.
        switch (step % 3) {
        case 0:
            model.addPost(titledPost(QString::number(step)));
            break;
        case 1:
            model.updatePost(editedCopy(model.posts().at(step % model.posts().size())));
            break;
        default:
            model.deletePost({ step % int(model.posts().size()) });
        }
        states.append(shownState(model));
    }
    // The last entry is what is shown now, so the walk back starts one before it, at 119, and
    // needs 120 undos to reach entry 0.
    for (qsizetype step = states.size() - 2; step >= 0; --step) {
        QVERIFY(model.canUndo());
        model.undo();
        QVERIFY2(shownState(model) == states.at(step), qPrintable(QString::number(step)));
    }
    QVERIFY(!model.canUndo());
    // The files are compared only here, after all the undos: the last save must hold the starting
    // state, not one from along the way.
    QCOMPARE(storedState(model, *m_home), start);
}

void UndoHistoryTest::newChangeDropsTheRedoSteps()
{
    BlogViewModel model;
    model.addPost(titledPost("first"));
    model.undo();
    QVERIFY(model.canRedo());
    // A change made after an undo starts a new branch, so the undone "first" can no longer be
    // redone.
    model.deletePost({ 0 });
    QVERIFY(!model.canRedo());
    model.undo();
    QCOMPARE(titlesOf(model.posts()), QStringList({ "a", "b", "c", "d" }));
    // The undone addition left no step behind: the deletion was the only one.
    QVERIFY(!model.canUndo());
}

void UndoHistoryTest::undoneChangesUseTheSmallestListSignals()
{
    BlogViewModel model;
    PostListModel *list = model.postList();
    // Checks the model's signals and indexes against Qt's rules while the test runs, and reports a
    // breach as a test failure.
    QAbstractItemModelTester tester(list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy inserted(list, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(list, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(list, &QAbstractItemModel::modelReset);

    // Two runs of rows, [0] and [2, 3], come back as two insertions at their old places.
    model.deletePost({ 3, 0, 2 });
    QCOMPARE(removed.count(), 2);
    model.undo();
    QCOMPARE(titlesOf(model.posts()), QStringList({ "a", "b", "c", "d" }));
    QCOMPARE(inserted.count(), 2);
    // Arguments 1 and 2 of the row signals are the first and last row; argument 0 is the parent.
    // After the deletion only b is left, so a has to return at row 0 before c and d can take rows
    // 2 and 3.
    QCOMPARE(inserted.at(0).at(1).toInt(), 0);
    QCOMPARE(inserted.at(0).at(2).toInt(), 0);
    QCOMPARE(inserted.at(1).at(1).toInt(), 2);
    QCOMPARE(inserted.at(1).at(2).toInt(), 3);

    model.updatePost(editedCopy(model.posts().at(1)));
    model.undo();
    // One signal for the edit and one for its undo; the deletion and its undo added none.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toModelIndex().row(), 1);

    // Imported posts added above the others leave as one block.
    model.importAdding({ titledPost("x"), titledPost("y") });
    // The spies count from the start of the test: two insertions from the first undo and one for
    // both imported posts.
    QCOMPARE(inserted.count(), 3);
    model.undo();
    QCOMPARE(removed.count(), 3);
    QCOMPARE(removed.last().at(1).toInt(), 0);
    QCOMPARE(removed.last().at(2).toInt(), 1);
    // Covers the whole test: a reset would bring the right posts back too, but views would lose
    // their selection and scroll position.
    QCOMPARE(reset.count(), 0);
}

void UndoHistoryTest::deletionsAndImportsAreReported_data()
{
    QTest::addColumn<bool>("emptyBlog");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("message");
    // U+2068 and U+2069 isolate the title's writing direction, so a right-to-left title cannot
    // reorder the words and quotes around it.
    QTest::newRow("delete one") << false << Change([](BlogViewModel &m) { m.deletePost({ 1 }); })
                                << QStringLiteral("Deleted “\u2068b\u2069”");
    // As its card is: "(no title)" in quotes would read as its title.
    QTest::newRow("delete one without a title") << false << Change([](BlogViewModel &m) {
        BlogPost untitled = m.posts().at(1);
        // A title of nothing but a space counts as no title. The edit itself is not reported, so
        // the one message expected is the deletion's.
        untitled.title = QStringLiteral(" ");
        m.updatePost(untitled);
        m.deletePost({ 1 });
    }) << QStringLiteral("Deleted a post without a title");
    QTest::newRow("delete two") << false << Change([](BlogViewModel &m) {
        m.deletePost({ 1, 2 });
    }) << QStringLiteral("Deleted 2 posts");
    QTest::newRow("import replacing") << false << Change([](BlogViewModel &m) {
        m.importReplacing({ titledPost("x"), titledPost("y"), titledPost("z") });
    }) << QStringLiteral("Imported 3 posts, replacing 4");
    QTest::newRow("import one replacing")
        << false << Change([](BlogViewModel &m) { m.importReplacing({ titledPost("x") }); })
        << QStringLiteral("Imported 1 post, replacing 4");
    // Nothing replaced is not worth a clause.
    QTest::newRow("import replacing an empty blog") << true << Change([](BlogViewModel &m) {
        m.importReplacing({ titledPost("x"), titledPost("y") });
    }) << QStringLiteral("Imported 2 posts");
    QTest::newRow("import adding") << false << Change([](BlogViewModel &m) {
        m.importAdding({ titledPost("x"), titledPost("y") });
    }) << QStringLiteral("Imported 2 posts");
    // Its report would offer to undo, and undo the change before.
    QTest::newRow("import adding nothing")
        << false << Change([](BlogViewModel &m) { m.importAdding({}); }) << QString();
    QTest::newRow("add") << false << Change([](BlogViewModel &m) { m.addPost(titledPost("x")); })
                         << QString();
    QTest::newRow("edit") << false
                          << Change([](BlogViewModel &m) { m.updatePost(editedCopy(m.posts().at(0))); })
                          << QString();
}

void UndoHistoryTest::deletionsAndImportsAreReported()
{
    QFETCH(bool, emptyBlog);
    QFETCH(Change, change);
    QFETCH(QString, message);
    if (emptyBlog)
        QVERIFY(QFile::remove(m_home->documentsFile(BlogViewModel::kPostsFileName)));
    BlogViewModel model;
    QSignalSpy reported(&model, &BlogViewModel::changeReported);
    change(model);
    // An empty message in a row stands for no report at all, not for a report with empty text.
    QCOMPARE(reported.count(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(reported.first().first().toString(), message);
    // Undoing and redoing are not reported again.
    model.undo();
    model.redo();
    QCOMPARE(reported.count(), message.isEmpty() ? 0 : 1);
}

void UndoHistoryTest::unchangedSettingsAreNoStep()
{
    BlogViewModel model;
    const QString path = m_home->documentsFile(BlogViewModel::kSettingsFileName);
    // The model has already loaded its settings, so removing the file takes nothing from it, and
    // finding the file later proves that a new one was written.
    QFile::remove(path);
    model.changeSettings(model.settings());
    QVERIFY(!model.canUndo());
    QVERIFY(model.waitForSaves());
    // Still written, as Save always did.
    QVERIFY(QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(UndoHistoryTest)
#include "tst_undohistory.moc"

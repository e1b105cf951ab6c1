// The foot of the window: what it says after a change or an export, how long, and what its button does.
#include "SampleBlog.h"
#include "TestEnvironment.h"

#include "model/BlogViewModel.h"
#include "ui/FootNotice.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Checks what the foot notice says, what its button does and when it goes away, without any
// window. For each test, init builds a temporary home and a model with three posts, and the test
// attaches a FootNotice of its own to that model. The test then changes the model or reports an
// export, and reads back the message, the action text and whether the notice shows. Calling act()
// stands for pressing the button.
class FootNoticeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<TemporaryHome>();
        m_model = std::make_unique<BlogViewModel>();
        // Added in reverse, because a new post goes to the front: the list reads a, b, c, so index
        // 1 is b.
        for (const char *title : { "c", "b", "a" })
            m_model->addPost(titledPost(title));
    }
    void cleanup()
    {
        // The reverse order of init: the model goes first, while the home it was created in still
        // exists.
        m_model.reset();
        m_home.reset();
    }

    void undoUndoesTheChangeItTellsOf();
    void theNextChangeEndsIt_data();
    void theNextChangeEndsIt();
    void exportOffersItsFolder();
    void aFolderNoFileManagerShowedIsSaidSo();
    void staysAtLeastEightSeconds();

private:
    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<BlogViewModel> m_model;
};

void FootNoticeTest::undoUndoesTheChangeItTellsOf()
{
    FootNotice notice;
    notice.setViewModel(m_model.get());
    // Changes that are not deletions or imports say nothing here.
    QVERIFY(!notice.showing());
    m_model->deletePost({ 1 });
    QVERIFY(notice.showing());
    // The invisible characters U+2068 and U+2069 isolate the title, so that a right-to-left one
    // cannot reorder the words and quotes around it.
    QCOMPARE(notice.message(), QStringLiteral("Deleted “\u2068b\u2069”"));
    QCOMPARE(notice.actionText(), QStringLiteral("Undo"));
    notice.act();
    QCOMPARE(titlesOf(m_model->posts()), QStringList({ "a", "b", "c" }));
    QVERIFY(!notice.showing());
    // The undone step can be redone as usual.
    QVERIFY(m_model->canRedo());
}

void FootNoticeTest::theNextChangeEndsIt_data()
{
    using Change = std::function<void(BlogViewModel &)>;
    QTest::addColumn<Change>("change");
    QTest::newRow("add") << Change([](BlogViewModel &m) { m.addPost(titledPost("n")); });
    QTest::newRow("undo") << Change([](BlogViewModel &m) { m.undo(); });
    QTest::newRow("settings") << Change([](BlogViewModel &m) { m.changeSettings({ "T", "L", "D" }); });
}

void FootNoticeTest::theNextChangeEndsIt()
{
    // The alias in the data function is local to it, so the type is written out again; it has to
    // be the column's type, or QFETCH aborts the test.
    QFETCH(std::function<void(BlogViewModel &)>, change);
    FootNotice notice;
    notice.setViewModel(m_model.get());
    m_model->importReplacing({ titledPost("x") });
    QCOMPARE(notice.message(), QStringLiteral("Imported 1 post, replacing 3"));
    // Each change leaves a post at index 0 for the deletion below: n after the add, a after the
    // undo, x after the settings.
    change(*m_model);
    QVERIFY(!notice.showing());
    // A later deletion tells of itself, not of the import.
    m_model->deletePost({ 0 });
    QVERIFY(notice.message().startsWith(QStringLiteral("Deleted")));
}

void FootNoticeTest::exportOffersItsFolder()
{
    FootNotice notice;
    notice.setViewModel(m_model.get());
    QList<QUrl> opened;
    // Stands in for the desktop's file manager and records what it is asked to show; returning
    // true reports success, which lets the notice end.
    notice.setFolderOpener([&](const QUrl &folder) {
        opened.append(folder);
        return true;
    });
    notice.showExported(QStringLiteral("/tmp/site/feed.xml"));
    QCOMPARE(notice.message(), QStringLiteral("Exported to /tmp/site/feed.xml"));
    QCOMPARE(notice.actionText(), QStringLiteral("Show in Folder"));
    notice.act();
    QCOMPARE(opened, QList<QUrl> { QUrl::fromLocalFile(QStringLiteral("/tmp/site")) });
    QVERIFY(!notice.showing());
    // The same act() that undid a deletion above must leave the posts alone here.
    QCOMPARE(m_model->posts().size(), 3);
}

void FootNoticeTest::aFolderNoFileManagerShowedIsSaidSo()
{
    FootNotice notice;
    notice.setViewModel(m_model.get());
    notice.setFolderOpener([](const QUrl &) { return false; });
    notice.showExported(QStringLiteral("/tmp/site/feed.xml"));
    notice.act();
    QVERIFY(notice.showing());
    QCOMPARE(notice.message(), QStringLiteral("No file manager could show the folder /tmp/site"));
    QCOMPARE(notice.actionText(), QString());
}

void FootNoticeTest::staysAtLeastEightSeconds()
{
    FootNotice notice;
    notice.setViewModel(m_model.get());
    m_model->deletePost({ 0 });
    // qWait keeps the event loop running, so a timer that was too short would fire here and end
    // the notice.
    QTest::qWait(8100);
    QVERIFY(notice.showing());
    // The notice must also end by itself; the five extra seconds leave room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!notice.showing(), FootNotice::kShownMilliseconds + 5000);
}

// Nothing here creates a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(FootNoticeTest)
#include "tst_footnotice.moc"

/*
 * Checks the export prompt at two levels: through its QML view in a test window, with real clicks
 * and key presses, and through a bare ExportPrompt where a rule needs no window. A window test
 * builds a BlogViewModel, hosts the view on it, opens the prompt, types a path and triggers a
 * button or key. It then looks at the items found by object name, the ExportPrompt behind the view
 * and the files on disk. The model has to exist before the host, and the prompt has to be open
 * before a path is typed, since opening puts the offered path in the field. Tests share no state
 * but the temporary home, which is made anew for each run of a test.
 */
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "WindowHarness.h"
#include "model/BlogViewModel.h"
#include "platform/ReferenceDate.h"
#include "records/BlogJson.h"
#include "ui/ExportPrompt.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <utility>

namespace {

// The QML that the window tests load. It is a byte array so that a test can append more QML to it,
// as the replace question test does with ButtonKeys.
const QByteArray kPrompt = "ExportPromptView { id: hosted; viewModel: host.viewModel }";

// Ways to act on the open prompt, carried out by trigger(). Button means Export there, but
// cancelKeepsTheTypedPath clicks Cancel for it instead.
enum class Trigger { Button, ReturnKey, EnterKey, EscapeKey, ReturnOnCancel };

// What is at the path Export is asked to write.
enum class Target { NewFile, OtherFile, LastExported, OwnPosts };
// What happens while the prompt asks whether to replace a file.
enum class Answer { None, Replace, KeepFile, EditPath, ExportAgain, ClosePrompt };
// How the question is answered in the window.
enum class Reply { ReturnKey, EnterKey, ReturnWithButtonKeys, CancelButton, ReplaceButton, EscapeKey };

// Text that no feed would match, so comparing a file with it tells a kept file from one that was
// written over.
const QByteArray kNotes = QByteArrayLiteral("the user's own notes, kept nowhere else");

} // namespace

// Qt Test runs the private slots as tests, once for each row that the slot's _data function adds.
// The helpers above the slots are plain static methods, so they are not taken for tests.
class ExportPromptViewTest : public QObject
{
    Q_OBJECT

private:
    // Owned here and not by the tests, so that it outlasts the models and windows they hold as
    // local variables. It is null outside init() to cleanup(), and so in the _data functions too.
    std::unique_ptr<TemporaryHome> m_home;

    // Reads the object from the view's own "prompt" property, so a test talks to the same prompt
    // that the window shows. The result is null if the property is missing or holds another type.
    static ExportPrompt *promptOf(const WindowHarness &host)
    {
        return host.hosted()->property("prompt").value<ExportPrompt *>();
    }

    // Shows the prompt through the view's present() and returns once it is open. A failed check in
    // here ends this helper and not the test that called it, as with the other helpers that use
    // the QVERIFY macros.
    static void open(const WindowHarness &host)
    {
        // invokeMethod() returns false when the view has no present(), which would otherwise pass
        // with no more than a warning.
        QVERIFY(QMetaObject::invokeMethod(host.hosted(), "present"));
        QTRY_VERIFY(isOpen(host.hosted()));
    }

    // Takes the text from the field and not from the prompt object, so it tells what the user
    // sees, unexpanded: "~/feed.xml" stays as typed.
    static QString shownPath(const WindowHarness &host)
    {
        return host.item(QStringLiteral("exportPathField"))->property("text").toString();
    }

    // Replaces the field's text with real key events, so the view handles the edit as it would a
    // user's. An empty path leaves the field empty. The final comparison catches a lost keystroke
    // here, before it can look like a failure of the prompt.
    static void typePath(const WindowHarness &host, const QString &path)
    {
        QQuickItem *field = host.item(QStringLiteral("exportPathField"));
        host.click(field);
        // Keys go to the item with the focus, so typing has to wait until the click has moved it.
        QTRY_VERIFY(field->hasActiveFocus());
        // Selects all, so that the Backspace after it removes the whole offered path at once. Qt
        // maps ControlModifier to Command on macOS, where that is the select-all shortcut.
        host.key(Qt::Key_A, Qt::ControlModifier);
        host.key(Qt::Key_Backspace);
        host.type(path);
        QCOMPARE(shownPath(host), path);
    }

    // Sends the input and returns without waiting for its effect; callers poll for what they
    // expect. Return and Enter are separate cases because Qt gives the main key and the keypad key
    // different codes, and a handler for one does not see the other.
    static void trigger(const WindowHarness &host, Trigger how)
    {
        switch (how) {
        case Trigger::Button:
            host.click(host.item(QStringLiteral("exportConfirmButton")));
            break;
        case Trigger::ReturnKey:
            host.key(Qt::Key_Return);
            break;
        case Trigger::EnterKey:
            host.key(Qt::Key_Enter);
            break;
        case Trigger::EscapeKey:
            host.key(Qt::Key_Escape);
            break;
        case Trigger::ReturnOnCancel:
            // Moves the focus directly and not with Tab, so the case does not depend on the tab
            // order, which has its own test.
            host.item(QStringLiteral("exportCancelButton"))->forceActiveFocus();
            host.key(Qt::Key_Return);
            break;
        }
    }

    // isVisible() is the effective state: it is false when any parent item is hidden, and not just
    // when the line itself is.
    static bool errorLineShown(const WindowHarness &host)
    {
        return host.item(QStringLiteral("exportErrorLine"))->isVisible();
    }

private Q_SLOTS:
    // Runs before each row as well as before each test without rows, so a file exported in one row
    // cannot turn up as an existing file in the next.
    void init()
    {
        m_home = std::make_unique<TemporaryHome>();
        // The prompt offers a path on the Desktop only if that folder is there; without it the
        // prompt falls back to Documents, as withoutADesktopOffersDocuments shows.
        QVERIFY(QDir().mkpath(m_home->desktop()));
    }
    // Qt Test calls this after a failed test too, so a failure leaves no home behind for the next
    // one.
    void cleanup() { m_home.reset(); }

    // Rows are built before init() runs, when there is no home yet. They write it as the marker
    // <home>, which the test swaps for the real path.
    void typedPathBecomesAFileUrl_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("localFile");

        // Never the folder the app happened to start in: the home folder (made for each test).
        const QString home = QStringLiteral("<home>");
        QTest::newRow("absolute") << QStringLiteral("/tmp/blog/feed.xml")
                                  << QStringLiteral("/tmp/blog/feed.xml");
        QTest::newRow("relative to the home folder")
            << QStringLiteral("out/feed.xml") << home + "/out/feed.xml";
        // The ".." cancels "out", so out/../feed.xml ends as feed.xml in the home folder, with no
        // "out" needed on disk.
        QTest::newRow("dot-dot resolved") << QStringLiteral("out/../feed.xml") << home + "/feed.xml";
        QTest::newRow("tilde and a path") << QStringLiteral("~/feed.xml") << home + "/feed.xml";
        QTest::newRow("tilde alone") << QStringLiteral("~") << home;
        // The tilde stands for the home folder only at the start of the text; here it is part of a
        // file name.
        QTest::newRow("tilde inside a name kept")
            << QStringLiteral("/tmp/~x.xml") << QStringLiteral("/tmp/~x.xml");
        QTest::newRow("spaces around trimmed")
            << QStringLiteral(" \t/tmp/feed.xml \n") << QStringLiteral("/tmp/feed.xml");
        QTest::newRow("spaces inside kept")
            << QStringLiteral("/tmp/my feed.xml") << QStringLiteral("/tmp/my feed.xml");
        // A file URL is decoded: %20 becomes the space in "my feed.xml".
        QTest::newRow("file URL") << QStringLiteral("file:///tmp/my%20feed.xml")
                                  << QStringLiteral("/tmp/my feed.xml");
        QTest::newRow("file URL with localhost")
            << QStringLiteral("file://localhost/tmp/feed.xml") << QStringLiteral("/tmp/feed.xml");
        // In a URL, "#" would start the fragment and "?" the query, cutting the name to "/tmp/a ".
        // A typed path has to keep both as plain characters.
        QTest::newRow("URL characters in names")
            << QStringLiteral("/tmp/a #1?.xml") << QStringLiteral("/tmp/a #1?.xml");
        QTest::newRow("empty: the home folder") << QString() << home;
    }

    void typedPathBecomesAFileUrl()
    {
        QFETCH(QString, typed);
        QFETCH(QString, localFile);
        // Rows that give an absolute path hold no marker and pass through unchanged.
        localFile.replace(QStringLiteral("<home>"), m_home->path());
        const QUrl url = fileUrlFromTypedPath(typed);
        // toLocalFile() gives an empty string for a URL that is not a file, so the kind of URL is
        // checked first for a clearer failure.
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), localFile);
    }

    // A cancelled path stays in the closed prompt, as cancelKeepsTheTypedPath checks. The second
    // row shows that the next opening puts the offered path back in its place.
    void opensOnTheDesktopFeed_data()
    {
        QTest::addColumn<QString>("typedBefore"); // typed and cancelled in an earlier showing
        QTest::newRow("first opening") << QString();
        QTest::newRow("after a cancelled path") << QStringLiteral("/tmp/elsewhere.xml");
    }

    void opensOnTheDesktopFeed()
    {
        QFETCH(QString, typedBefore);
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        // Loading the view must not show the prompt; that takes present().
        QVERIFY(!isOpen(host.hosted()));
        if (!typedBefore.isEmpty()) {
            open(host);
            typePath(host, typedBefore);
            trigger(host, Trigger::EscapeKey);
            // The second open() may start only once the prompt is gone. Otherwise its wait could
            // be met by the earlier showing, still on its way out.
            QTRY_VERIFY(!host.hosted()->property("visible").toBool());
        }

        open(host);
        QCOMPARE(shownPath(host), QDir(m_home->desktop()).filePath(QStringLiteral("feed.xml")));
        QVERIFY(host.item(QStringLiteral("exportPathField"))->hasActiveFocus());
        QVERIFY(!errorLineShown(host));
        QCOMPARE(host.item(QStringLiteral("exportPathField"))->property("placeholderText").toString(),
            QStringLiteral("Enter full file path (e.g. /Users/you/Desktop/feed.xml)"));
    }

    void withoutADesktopOffersDocuments()
    {
        // Takes away the folder that init() made, before the prompt opens and picks the path to
        // offer.
        QVERIFY(QDir(m_home->desktop()).removeRecursively());
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        QCOMPARE(shownPath(host), QDir(m_home->documents()).filePath(QStringLiteral("feed.xml")));
    }

    // What will be written is shown before anything is, and follows the typing.
    void theAbsolutePathIsShownUnderTheField()
    {
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        QQuickItem *shown = host.item(QStringLiteral("exportAbsolutePath"));
        QVERIFY(shown->isVisible());
        // The spaces are trimmed and the tilde expanded in the line below the field, although the
        // blog folder does not exist: the line only tells where the feed would go.
        typePath(host, QStringLiteral(" ~/blog/feed.xml "));
        QCOMPARE(shown->property("text").toString(),
            QStringLiteral("Writes %1").arg(QDir(m_home->path()).filePath(QStringLiteral("blog/feed.xml"))));
    }

    // The feed check's findings stand above the buttons, problems first, each naming its post by
    // title; Export still works.
    void showsTheFeedCheckAboveTheButtons()
    {
        BlogViewModel model;
        // The first post has every field filled and a full link, and so gives no finding. The
        // second differs in its link, "/relative", which has no site in front of it.
        model.setPosts({
            BlogPost { QUuid::createUuid(), QStringLiteral("Sound"), QStringLiteral(" "),
                ReferenceDate::now() - 60, QStringLiteral("Fine"),
                QStringLiteral("https://blog.example/sound") },
            BlogPost { QUuid::createUuid(), QStringLiteral("Relative"), QStringLiteral(" "),
                ReferenceDate::now() - 60, QStringLiteral("Fine"), QStringLiteral("/relative") },
        });
        // These settings leave out the feed's own address, which gives the second finding. With
        // the feed.xml address passed last, as in findingsOfRightToLeftTitlesReadLeftToRight, that
        // finding is gone.
        model.changeSettings(
            { QStringLiteral("Blog"), QStringLiteral("https://blog.example"), QStringLiteral("About") });
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);

        const QVariantList findings
            = host.hosted()->property("prompt").value<QObject *>()->property("findings").toList();
        // One finding for the second post and one for the settings. The post's comes first because
        // it is a problem and the settings' is not.
        QCOMPARE(findings.size(), 2);
        QVERIFY(findings[0].toMap()[QStringLiteral("problem")].toBool());
        // U+2068 and U+2069 are Unicode's invisible isolate marks. They keep the title's reading
        // direction from affecting the text around it, and are part of the expected text.
        QVERIFY(findings[0].toMap()[QStringLiteral("text")].toString().startsWith(
            QStringLiteral("“\u2068Relative\u2069”: ")));
        QVERIFY(!findings[1].toMap()[QStringLiteral("problem")].toBool());
        QVERIFY(findings[1].toMap()[QStringLiteral("text")].toString().startsWith(
            QStringLiteral("Feed settings: ")));

        QQuickItem *list = host.item(QStringLiteral("exportFindingsList"));
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->property("count").toInt(), 2);
        const QQuickItem *button = host.item(QStringLiteral("exportConfirmButton"));
        // The two items may have different parents, so their own y values do not compare. Both are
        // mapped to the scene, and the button's top has to be below the list's bottom; polling
        // lets the layout settle.
        QTRY_VERIFY(button->mapToScene({ 0, 0 }).y() > list->mapToScene({ 0, list->height() }).y());
        // A problem in the feed is a warning and does not block the export.
        QVERIFY(button->isEnabled());
    }

    // With room in the window, the sheet grows to show every finding: neither the sheet nor the
    // list of findings scrolls.
    void aFewFindingsShowWhole_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("1000 x 760") << QSize(1000, 760);
        QTest::newRow("1600 x 1000") << QSize(1600, 1000);
    }

    void aFewFindingsShowWhole()
    {
        QFETCH(QSize, windowSize);
        BlogViewModel model;
        // Three findings are expected from these two posts together with settings that the test
        // leaves as the model starts with them.
        model.setPosts({
            BlogPost { QUuid::createUuid(), QStringLiteral("Mine"), QStringLiteral(" "),
                ReferenceDate::now() - 60, QString(), QString() },
            BlogPost { QUuid::createUuid(), QStringLiteral("Relative"), QStringLiteral(" "),
                ReferenceDate::now() - 60, QStringLiteral("Fine"), QStringLiteral("/relative") },
        });
        WindowHarness host(kPrompt, &model, windowSize);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);

        QQuickItem *list = host.item(QStringLiteral("exportFindingsList"));
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->property("count").toInt(), 3);
        // A lambda, so that each poll reads the sizes afresh while the layout settles. Half a
        // pixel of slack keeps fractional heights from counting as scrolling: 120.3 in 120 passes,
        // 121 in 120 does not.
        const auto listScrolls
            = [&] { return list->property("contentHeight").toReal() > list->height() + 0.5; };
        QTRY_VERIFY2(!listScrolls(),
            qPrintable(QStringLiteral("%1 of %2 shown")
                           .arg(list->height())
                           .arg(list->property("contentHeight").toReal())));
        // Climbs three visual parents from the list to the sheet's scrolling area. A Flickable
        // puts its children in a content item, which is one of the steps. The check on the next
        // line catches a change of nesting, which would otherwise measure the wrong item.
        const QQuickItem *form = list->parentItem()->parentItem()->parentItem();
        QVERIFY(form->inherits("QQuickFlickable"));
        QTRY_VERIFY2(form->property("contentHeight").toReal() <= form->height() + 0.5,
            qPrintable(QStringLiteral("%1 of %2 shown")
                           .arg(form->height())
                           .arg(form->property("contentHeight").toReal())));
        // A sheet as tall as the window less 24 has reached its limit. Staying below it, 736 of
        // 760 or 976 of 1000, shows that the sheet took its height from its content.
        QVERIFY(host.hosted()->property("height").toReal() < windowSize.height() - 24);
        // Nor does a scroll bar flash up while the sheet lays itself out.
        for (QQuickItem *bar : descendants(form->parentItem())) {
            // Starts from the form's parent, to take in scroll bars that sit beside the form and
            // not inside it. A bar at opacity 0 still counts as visible to Qt, so both are looked
            // at.
            if (bar->inherits("QQuickScrollBar"))
                QVERIFY2(!bar->isVisible() || bar->opacity() == 0,
                    qPrintable(bar->property("Accessible.name").toString()));
        }
    }

    // A keyboard user sees which button has the focus: the default one too, whose accent fill
    // hid the style's frame.
    void eachButtonShowsItsFocus_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("asking"); // whether to replace a file
        QTest::newRow("Cancel") << QStringLiteral("exportCancelButton") << false;
        QTest::newRow("Export, the default") << QStringLiteral("exportConfirmButton") << false;
        QTest::newRow("the question's Cancel, the default") << QStringLiteral("exportKeepFileButton") << true;
        QTest::newRow("Replace") << QStringLiteral("exportReplaceButton") << true;
    }

    void eachButtonShowsItsFocus()
    {
        QFETCH(QString, button);
        QFETCH(bool, asking);
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        if (asking) {
            // Puts a file at the very path the prompt offers. This has to come after open(), which
            // chooses that path, and before Return, which finds the file and asks.
            writeFile(promptOf(host)->absolutePath(), kNotes);
            trigger(host, Trigger::ReturnKey);
            QTRY_VERIFY(host.item(button)->isVisible());
            // Away from the buttons, so that taking the focus shows.
            host.item(QStringLiteral("exportPathField"))->forceActiveFocus();
        }
        QVERIFY(focusShows(host.item(button)));
    }

    // A title that starts right to left keeps to its quotes: the sentence around it still reads
    // left to right.
    void findingsOfRightToLeftTitlesReadLeftToRight()
    {
        BlogViewModel model;
        // The Hebrew title opens the finding's text, the place where it could turn the whole
        // sentence round. The relative link is there to cause the finding.
        model.setPosts({ BlogPost { QUuid::createUuid(), QStringLiteral("שלום עולם"), QStringLiteral(" "),
            ReferenceDate::now() - 60, QStringLiteral("Fine"), QStringLiteral("/relative") } });
        model.changeSettings({ QStringLiteral("Blog"), QStringLiteral("https://blog.example"),
            QStringLiteral("About"), {}, false, QStringLiteral("https://blog.example/feed.xml") });
        // The text alone is under test, so no window is needed. The model is set before present(),
        // as the findings come from its posts and settings.
        ExportPrompt prompt;
        prompt.setViewModel(&model);
        prompt.present();
        QCOMPARE(prompt.findings().size(), 1);
        const QString text = prompt.findings().constFirst().toMap()[QStringLiteral("text")].toString();
        QVERIFY2(text.contains(QStringLiteral("שלום עולם")), qPrintable(text));
        // isRightToLeft() goes by the first letter with a direction and skips isolated text. With
        // the title isolated, that is a Latin letter of the sentence; without the marks it would
        // be the title's first Hebrew letter.
        QVERIFY2(!text.isRightToLeft(), qPrintable(text));
    }

    void exportCallsTheExportOnceWithTheTypedPath_data()
    {
        QTest::addColumn<QString>("typed"); // null: keep the offered path
        QTest::addColumn<Trigger>("trigger");

        QTest::newRow("offered path, Export button") << QString() << Trigger::Button;
        QTest::newRow("offered path, Return key") << QString() << Trigger::ReturnKey;
        QTest::newRow("offered path, Enter key") << QString() << Trigger::EnterKey;
        QTest::newRow("relative path") << QStringLiteral("feeds/blog.rss") << Trigger::Button;
        // Empty but not null, so typePath() does run and clears the field. The prompt hands over
        // the URL for the empty text, the home folder, and leaves it to the exporter to refuse it.
        QTest::newRow("empty path is not checked") << QStringLiteral("") << Trigger::ReturnKey;
    }

    void exportCallsTheExportOnceWithTheTypedPath()
    {
        QFETCH(QString, typed);
        QFETCH(Trigger, trigger);
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QList<QUrl> calls;
        // Stands in for the real export: it notes each URL and reports success, so the prompt
        // closes with nothing written.
        promptOf(host)->setExporter([&](const QUrl &to) {
            calls.append(to);
            return Outcome::success();
        });

        open(host);
        if (!typed.isNull())
            typePath(host, typed);
        // Read before the trigger, so that the expected URL comes from what stood in the field
        // when Export was pressed.
        const QString path = shownPath(host);
        // The local variable made by QFETCH hides the method of the same name, hence this->.
        this->trigger(host, trigger);

        QTRY_VERIFY(!host.hosted()->property("visible").toBool());
        // Comparing the whole list catches a second call as well as a wrong path.
        QCOMPARE(calls, QList<QUrl> { fileUrlFromTypedPath(path) });
    }

    // No exporter is set here, so these rows go through the real one down to the file.
    void exportWritesTheFeed_data()
    {
        QTest::addColumn<QString>("fileName"); // on the Desktop; null: the offered feed.xml
        QTest::addColumn<bool>("existing");

        QTest::newRow("offered Desktop feed.xml") << QString() << false;
        QTest::newRow("another path replaces its file once Replace is clicked")
            << QStringLiteral("blog.rss") << true;
    }

    void exportWritesTheFeed()
    {
        QFETCH(QString, fileName);
        QFETCH(bool, existing);
        BlogViewModel model;
        model.addPost(titledPost(QStringLiteral("Morning & evening")));
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        const QString target
            = QDir(m_home->desktop()).filePath(fileName.isNull() ? QStringLiteral("feed.xml") : fileName);
        if (existing)
            writeFile(target, QByteArrayLiteral("an older, longer file that must go away entirely"));

        open(host);
        if (!fileName.isNull())
            typePath(host, target);
        trigger(host, Trigger::Button);
        if (existing) {
            QQuickItem *replace = host.item(QStringLiteral("exportReplaceButton"));
            QTRY_VERIFY(replace->isVisible());
            host.click(replace);
        }

        QTRY_VERIFY(!host.hosted()->property("visible").toBool());
        // The expected bytes come from the same model, so this checks that the file holds exactly
        // the feed, with nothing left of the older file; what the feed says is not judged here.
        QCOMPARE(readFile(target), model.generateRSSFeed().toUtf8());
        QVERIFY(promptOf(host)->error().isEmpty());
    }

    // A file at the path is written over only once the user says so, unless it is the feed
    // exported last; a question left unanswered, or answered no, leaves the file as it was.
    void anExistingFileIsReplacedOnlyOnceAsked_data()
    {
        QTest::addColumn<Target>("target");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("written");

        QTest::newRow("another file: asks, writes nothing")
            << Target::OtherFile << Answer::None << true << false;
        QTest::newRow("another file, Replace") << Target::OtherFile << Answer::Replace << true << true;
        QTest::newRow("another file, Cancel") << Target::OtherFile << Answer::KeepFile << true << false;
        QTest::newRow("another file, path edited while asking")
            << Target::OtherFile << Answer::EditPath << true << false;
        QTest::newRow("another file, Export again while asking")
            << Target::OtherFile << Answer::ExportAgain << true << false;
        QTest::newRow("another file, prompt closed while asking")
            << Target::OtherFile << Answer::ClosePrompt << true << false;
        QTest::newRow("the file exported to last") << Target::LastExported << Answer::None << false << true;
        QTest::newRow("a new file") << Target::NewFile << Answer::None << false << true;
        QTest::newRow("Tolvo's own posts.json: refused, not asked")
            << Target::OwnPosts << Answer::None << false << false;
    }

    void anExistingFileIsReplacedOnlyOnceAsked()
    {
        QFETCH(Target, target);
        QFETCH(Answer, answer);
        QFETCH(bool, asks);
        QFETCH(bool, written);
        const QByteArray posts = encodePosts({ samplePost(1) }).value();
        // Written before the model is made, because the model loads its posts from this file. The
        // check for one post below confirms that it did.
        writeFile(m_home->documentsFile(BlogViewModel::kPostsFileName), posts);
        QString file = QDir(m_home->desktop()).filePath(QStringLiteral("notes.txt"));
        QByteArray before = kNotes;
        switch (target) {
        case Target::NewFile:
            before.clear();
            break;
        case Target::OtherFile:
            writeFile(file, before);
            break;
        case Target::LastExported:
            writeFile(file, before);
            // Acts as if an earlier export had gone to this file. Its content is still the notes,
            // so what decides is the remembered path and not what the file holds.
            QSettings().setValue(ExportPrompt::kLastPathKey, file);
            break;
        case Target::OwnPosts:
            file = m_home->documentsFile(BlogViewModel::kPostsFileName);
            before = posts;
            break;
        }
        BlogViewModel model;
        QCOMPARE(model.posts().size(), 1);
        ExportPrompt prompt;
        prompt.setViewModel(&model);
        QSignalSpy exported(&prompt, &ExportPrompt::exported);
        prompt.present();
        // Set after present(), which puts the offered path in and would replace one set earlier.
        prompt.setPath(file);

        prompt.exportFeed();
        QCOMPARE(!prompt.replaceQuestion().isEmpty(), asks);
        if (asks) {
            QVERIFY(prompt.showing());
            QCOMPARE(prompt.replaceQuestion(),
                QStringLiteral("“\u2068notes.txt\u2069” already exists. Replace it?"));
            QCOMPARE(readFile(file), before);
        }
        // A path where nothing exists, notes.txt.xml for most rows. EditPath switches to it while
        // the question stands, and the check below that it still does not exist shows that editing
        // withdraws the question without exporting.
        const QString edited = file + QStringLiteral(".xml");
        switch (answer) {
        case Answer::None:
            break;
        case Answer::Replace:
            prompt.replace();
            break;
        case Answer::KeepFile:
            prompt.keepFile();
            break;
        case Answer::EditPath:
            prompt.setPath(edited);
            break;
        case Answer::ExportAgain:
            // A second Export does not count as a yes: the question stays and the file is
            // untouched.
            prompt.exportFeed();
            break;
        case Answer::ClosePrompt:
            prompt.cancel();
            break;
        }

        QCOMPARE(readFile(file), written ? model.generateRSSFeed().toUtf8() : before);
        QCOMPARE(exported.count(), written ? 1 : 0);
        // The prompt closes after a write or a cancel. After a kept file, an edited path, an
        // unanswered question or a refusal it stays up for another try.
        QCOMPARE(prompt.showing(), !written && answer != Answer::ClosePrompt);
        // The question outlives the answer step only where nothing answered it: no action, or
        // Export pressed again.
        QCOMPARE(!prompt.replaceQuestion().isEmpty(),
            asks && (answer == Answer::None || answer == Answer::ExportAgain));
        QCOMPARE(prompt.error().isEmpty(), target != Target::OwnPosts);
        QVERIFY(!QFileInfo::exists(edited));
        if (written) {
            // The signal carries the plain local path and not a file URL, and the same text is
            // remembered for next time.
            QCOMPARE(exported.first().first().toString(), file);
            QCOMPARE(QSettings().value(ExportPrompt::kLastPathKey).toString(), file);
        }
        if (answer == Answer::ClosePrompt) {
            // Opened again, the prompt does not ask what it asked before.
            prompt.present();
            QVERIFY(prompt.replaceQuestion().isEmpty());
        }
    }

    // The question stands in the prompt, over the buttons that answer it; Cancel has the keyboard,
    // so Return keeps the file.
    void theReplaceQuestionIsAskedInThePrompt_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<bool>("written");

        QTest::newRow("Return keeps the file") << Reply::ReturnKey << false;
        QTest::newRow("Enter keeps the file") << Reply::EnterKey << false;
        QTest::newRow("Return, pressing the focused button") << Reply::ReturnWithButtonKeys << false;
        QTest::newRow("Cancel keeps the file") << Reply::CancelButton << false;
        QTest::newRow("Escape closes, keeping the file") << Reply::EscapeKey << false;
        QTest::newRow("Replace writes the feed") << Reply::ReplaceButton << true;
    }

    void theReplaceQuestionIsAskedInThePrompt()
    {
        QFETCH(Reply, reply);
        QFETCH(bool, written);
        BlogViewModel model;
        model.addPost(titledPost(QStringLiteral("Morning & evening")));
        // The window's keys, as the app has them: Return presses a focused button.
        const QByteArray keys = reply == Reply::ReturnWithButtonKeys ? "\nButtonKeys { window: host }" : "";
        // With ButtonKeys loaded, Return can reach the focused button as well as the prompt's own
        // handling. Without it, only the view's own handling is tested.
        WindowHarness host(kPrompt + keys, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        const QString file = QDir(m_home->desktop()).filePath(QStringLiteral("notes.txt"));
        writeFile(file, kNotes);
        // Attached before the prompt opens, so that no export can go uncounted.
        QSignalSpy exported(promptOf(host), &ExportPrompt::exported);
        open(host);
        // Typed with a tilde on purpose: the line below the field shows the full path, while the
        // field has to keep this text to the end.
        typePath(host, QStringLiteral("~/Desktop/notes.txt"));
        trigger(host, Trigger::ReturnKey);

        QQuickItem *question = host.item(QStringLiteral("exportReplaceQuestion"));
        QQuickItem *keep = host.item(QStringLiteral("exportKeepFileButton"));
        QQuickItem *replace = host.item(QStringLiteral("exportReplaceButton"));
        QTRY_VERIFY(question->isVisible());
        QCOMPARE(question->property("text").toString(),
            QStringLiteral("“\u2068notes.txt\u2069” already exists. Replace it?"));
        QVERIFY(host.item(QStringLiteral("exportReplaceWarning"))->isVisible());
        QCOMPARE(host.item(QStringLiteral("exportAbsolutePath"))->property("text").toString(),
            QStringLiteral("Writes %1").arg(file));
        QVERIFY(keep->isVisible());
        QVERIFY(replace->isVisible());
        // Export and Cancel give way to the question's two buttons, so Export cannot be clicked
        // while it stands.
        QVERIFY(!host.item(QStringLiteral("exportConfirmButton"))->isVisible());
        QVERIFY(!host.item(QStringLiteral("exportCancelButton"))->isVisible());
        // Return and Enter go to the focused button, so this has to hold before the reply is sent,
        // or those rows would test something else.
        QTRY_VERIFY(keep->hasActiveFocus());
        QCOMPARE(readFile(file), kNotes);
        // The buttons follow the field, as Cancel and Export do.
        QQuickItem *field = host.item(QStringLiteral("exportPathField"));
        QTRY_VERIFY(keep->mapToScene({ 0, 0 }).y() > question->mapToScene({ 0, question->height() }).y());
        QTRY_VERIFY(question->mapToScene({ 0, 0 }).y() > field->mapToScene({ 0, field->height() }).y());

        switch (reply) {
        case Reply::ReturnKey:
        // Both rows send the same key and differ only in whether ButtonKeys was loaded with the
        // view.
        case Reply::ReturnWithButtonKeys:
            host.key(Qt::Key_Return);
            break;
        case Reply::EnterKey:
            host.key(Qt::Key_Enter);
            break;
        case Reply::CancelButton:
            host.click(keep);
            break;
        case Reply::ReplaceButton:
            host.click(replace);
            break;
        case Reply::EscapeKey:
            host.key(Qt::Key_Escape);
            break;
        }

        if (written) {
            QTRY_VERIFY(!host.hosted()->property("visible").toBool());
            QCOMPARE(readFile(file), model.generateRSSFeed().toUtf8());
            QCOMPARE(exported.count(), 1);
            return;
        }
        // Escape leaves the prompt altogether, while the other ways to keep the file go back from
        // the question to the path.
        if (reply == Reply::EscapeKey) {
            QTRY_VERIFY(!host.hosted()->property("visible").toBool());
        } else {
            // Back at the prompt as before Export, the path still typed.
            QTRY_VERIFY(!question->isVisible());
            QVERIFY(isOpen(host.hosted()));
            QTRY_VERIFY(field->hasActiveFocus());
            QVERIFY(host.item(QStringLiteral("exportConfirmButton"))->isVisible());
            QCOMPARE(shownPath(host), QStringLiteral("~/Desktop/notes.txt"));
        }
        QCOMPARE(readFile(file), kNotes);
        QCOMPARE(exported.count(), 0);
    }

    // Three paths that cannot be written. The second column names what a failed export must not
    // leave behind; it is empty for the Desktop row, where the folder is there from the start.
    void failedExportShowsWhyAndStaysOpen_data()
    {
        QTest::addColumn<QString>("relativeTarget"); // inside the temporary home
        QTest::addColumn<QString>("mustNotExist");

        QTest::newRow("folder does not exist")
            << QStringLiteral("Desktop/missing/feed.xml") << QStringLiteral("Desktop/missing");
        QTest::newRow("path names a folder") << QStringLiteral("Desktop") << QString();
        // The slash says a folder is meant: no file named like it may be made.
        QTest::newRow("a folder yet to be made, with its slash")
            << QStringLiteral("Desktop/blog/") << QStringLiteral("Desktop/blog");
    }

    void failedExportShowsWhyAndStaysOpen()
    {
        QFETCH(QString, relativeTarget);
        QFETCH(QString, mustNotExist);
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        // Measured before the failure, as the base for checking that the error line makes the
        // prompt taller.
        const qreal heightWithoutError = host.hosted()->property("height").toReal();

        typePath(host, QDir(m_home->path()).filePath(relativeTarget));
        trigger(host, Trigger::ReturnKey);

        ExportPrompt *prompt = promptOf(host);
        // Checked without waiting: the export runs while the key is handled, so the reason is
        // known when trigger() returns. The line in the window may take longer to appear and is
        // polled for.
        QVERIFY(!prompt->error().isEmpty());
        QVERIFY(isOpen(host.hosted()));
        QTRY_VERIFY(errorLineShown(host));
        QCOMPARE(host.item(QStringLiteral("exportErrorLine"))->property("text").toString(),
            QStringLiteral("❌ ") + prompt->error());
        // The prompt grows to hold the line, which stands between the field and the buttons.
        QTRY_VERIFY(host.hosted()->property("height").toReal() > heightWithoutError);
        QQuickItem *field = host.item(QStringLiteral("exportPathField"));
        QQuickItem *line = host.item(QStringLiteral("exportErrorLine"));
        QQuickItem *button = host.item(QStringLiteral("exportConfirmButton"));
        QTRY_VERIFY(line->mapToScene({ 0, 0 }).y() > field->mapToScene({ 0, field->height() }).y());
        QTRY_VERIFY(button->mapToScene({ 0, 0 }).y() > line->mapToScene({ 0, line->height() }).y());
        if (!mustNotExist.isEmpty())
            QVERIFY(!QFileInfo::exists(QDir(m_home->path()).filePath(mustNotExist)));

        // Correcting the path and exporting again closes the prompt and clears the line.
        const QString corrected = QDir(m_home->desktop()).filePath(QStringLiteral("fixed.xml"));
        typePath(host, corrected);
        trigger(host, Trigger::Button);
        QTRY_VERIFY(!host.hosted()->property("visible").toBool());
        QVERIFY(prompt->error().isEmpty());
        QVERIFY(QFileInfo::exists(corrected));
    }

    void remembersTheLastPathAndTellsWhereItWent()
    {
        const QString target = QDir(m_home->path()).filePath(QStringLiteral("site/feed.rss"));
        // The folder has to be made first, since an export into a missing folder fails and does
        // not create it.
        QVERIFY(QDir().mkpath(QFileInfo(target).absolutePath()));
        {
            // The block ends the life of this model and window before the second pair is made, so
            // the path can reach the second prompt only through what was stored.
            BlogViewModel model;
            WindowHarness host(kPrompt, &model);
            QVERIFY2(host.isReady(), qPrintable(host.errors()));
            QSignalSpy exported(promptOf(host), &ExportPrompt::exported);
            open(host);
            typePath(host, target);
            trigger(host, Trigger::ReturnKey);
            QTRY_VERIFY(!host.hosted()->property("visible").toBool());
            QCOMPARE(exported.count(), 1);
            QCOMPARE(exported.first().first().toString(), target);

            // A failed export is not remembered.
            open(host);
            // Once an export has succeeded, its path is offered in place of the one on the
            // Desktop.
            QCOMPARE(shownPath(host), target);
            typePath(host, QDir(m_home->path()).filePath(QStringLiteral("missing/feed.xml")));
            trigger(host, Trigger::ReturnKey);
            QTRY_VERIFY(errorLineShown(host));
            // Still the one from the first export: a failure sends no signal.
            QCOMPARE(exported.count(), 1);
        }
        // Across starts too.
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        // The last path typed was the one in the missing folder, so finding the target here also
        // shows that the failure did not replace it.
        QCOMPARE(shownPath(host), target);
    }

    void changingThePathClearsTheError()
    {
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        typePath(host, QDir(m_home->path()).filePath(QStringLiteral("missing/feed.xml")));
        trigger(host, Trigger::ReturnKey);
        QTRY_VERIFY(errorLineShown(host));
        // Kept to compare with the second failure, which has another cause: first a missing
        // folder, then a path that names a folder.
        const QString firstError = promptOf(host)->error();
        // Exporting again to another failing path shows only the new reason.
        typePath(host, m_home->desktop());
        // Checked right after typing, before the next export, so it is the edit itself that took
        // the line away.
        QVERIFY(!errorLineShown(host));
        trigger(host, Trigger::ReturnKey);
        QTRY_VERIFY(errorLineShown(host));
        QVERIFY(promptOf(host)->error() != firstError);
        QCOMPARE(host.item(QStringLiteral("exportErrorLine"))->property("text").toString(),
            QStringLiteral("❌ ") + promptOf(host)->error());
        // The field still has the focus after Return, so this one letter is an edit of the path
        // and clears the error like any other.
        host.type(QStringLiteral("x"));
        QVERIFY(!errorLineShown(host));
        QVERIFY(promptOf(host)->error().isEmpty());
    }

    void errorLineReadsInLightAndDarkPalettes_data() { addPaletteRows(); }

    void errorLineReadsInLightAndDarkPalettes()
    {
        QFETCH(bool, dark);
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        // Set before the prompt opens, so that its colours are taken from the palette under test.
        host.setPalette(desktopPalette(dark));
        open(host);
        typePath(host, QDir(m_home->path()).filePath(QStringLiteral("missing/feed.xml")));
        trigger(host, Trigger::ReturnKey);
        QTRY_VERIFY(errorLineShown(host));

        const QColor text = host.item(QStringLiteral("exportErrorLine"))->property("color").value<QColor>();
        const QColor background
            = host.hosted()->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        // Makes sure that the colour measured is the palette's window colour; against any other,
        // the contrast below would say nothing about the real prompt.
        QCOMPARE(background, desktopPalette(dark).color(QPalette::Window));
        QVERIFY2(contrast(text, background) >= 4.5, qPrintable(text.name() + " on " + background.name()));
        // Still plainly red.
        QVERIFY2((text.hslHue() <= 15 || text.hslHue() >= 345) && text.hslSaturationF() > 0.5,
            qPrintable(text.name()));
    }

    void cancelKeepsTheTypedPath_data()
    {
        QTest::addColumn<Trigger>("trigger");
        QTest::newRow("Cancel button") << Trigger::Button;
        QTest::newRow("Escape key") << Trigger::EscapeKey;
        QTest::newRow("Return on the focused Cancel") << Trigger::ReturnOnCancel;
    }

    void cancelKeepsTheTypedPath()
    {
        QFETCH(Trigger, trigger);
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        int exports = 0;
        // Counts calls and writes nothing, so the test can tell that cancelling ran no export at
        // all.
        promptOf(host)->setExporter([&](const QUrl &) {
            ++exports;
            return Outcome::success();
        });
        open(host);
        const QString typed = QDir(m_home->desktop()).filePath(QStringLiteral("typed.xml"));
        typePath(host, typed);

        // Button stands for Cancel in this test, so it cannot go through trigger(), which would
        // click Export.
        if (trigger == Trigger::Button)
            host.click(host.item(QStringLiteral("exportCancelButton")));
        else
            this->trigger(host, trigger);

        QTRY_VERIFY(!host.hosted()->property("visible").toBool());
        QCOMPARE(exports, 0);
        // Checked on the prompt and on the field, as cancelling must not reset either of them.
        QCOMPARE(promptOf(host)->path(), typed);
        QCOMPARE(shownPath(host), typed);

        // Opened again, it starts at the path, wherever the keyboard was when it closed.
        open(host);
        // In the last row the focus was on Cancel when the prompt closed, so it has to be moved
        // back on opening.
        QVERIFY(host.item(QStringLiteral("exportPathField"))->hasActiveFocus());
    }

    void isFiveHundredWideWhileTheWindowHasRoom_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("small window") << QSize(640, 420);
        QTest::newRow("large window") << QSize(1600, 1000);
        // Smaller than the prompt: it shrinks to the window less a margin.
        QTest::newRow("tiny window") << QSize(400, 200);
    }

    void isFiveHundredWideWhileTheWindowHasRoom()
    {
        QFETCH(QSize, windowSize);
        BlogViewModel model;
        WindowHarness host(kPrompt, &model, windowSize);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        // At 640 wide, 616 are free and the prompt takes its 500; at 400 only 376 are free and it
        // takes those.
        QCOMPARE(host.hosted()->property("width").toReal(), std::min(500.0, windowSize.width() - 24.0));
        // The height follows the content up to the same margin: a window 200 high leaves at most
        // 176.
        QCOMPARE(host.hosted()->property("height").toReal(),
            std::min(host.hosted()->property("implicitHeight").toReal(), windowSize.height() - 24.0));
    }

    void tabOrderAndAccessibleNames_data()
    {
        using Order = QList<std::pair<QString, QString>>;
        QTest::addColumn<bool>("asking");
        QTest::addColumn<Order>("order"); // from where the keyboard is when it shows

        // The first entry is where the focus starts, and each later one is a Tab further. The last
        // repeats the first to show that Tab wraps round within the prompt.
        QTest::newRow("the prompt") << false
                                    << Order {
                                           { QStringLiteral("exportPathField"), QStringLiteral("File path") },
                                           { QStringLiteral("exportCancelButton"), QStringLiteral("Cancel") },
                                           { QStringLiteral("exportConfirmButton"),
                                               QStringLiteral("Export") },
                                           { QStringLiteral("exportPathField"), QStringLiteral("File path") },
                                       };
        // The question starts at its own Cancel. The path field can still be reached, so the path
        // can be edited while it stands, and the hidden Cancel and Export are skipped.
        QTest::newRow("asking to replace a file")
            << true
            << Order {
                   { QStringLiteral("exportKeepFileButton"), QStringLiteral("Cancel") },
                   { QStringLiteral("exportReplaceButton"), QStringLiteral("Replace") },
                   { QStringLiteral("exportPathField"), QStringLiteral("File path") },
                   { QStringLiteral("exportKeepFileButton"), QStringLiteral("Cancel") },
               };
    }

    void tabOrderAndAccessibleNames()
    {
        using Order = QList<std::pair<QString, QString>>;
        QFETCH(bool, asking);
        // The alias is needed because QFETCH is a macro, which would split the type at the comma
        // inside std::pair. It has to name the same type as the column in the data function.
        QFETCH(Order, order);
        BlogViewModel model;
        WindowHarness host(kPrompt, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        open(host);
        if (asking) {
            writeFile(promptOf(host)->absolutePath(), kNotes);
            trigger(host, Trigger::ReturnKey);
            QTRY_VERIFY(host.item(QStringLiteral("exportKeepFileButton"))->hasActiveFocus());
            // Either button tells what it answers.
            for (const char *button : { "exportKeepFileButton", "exportReplaceButton" }) {
                // The names alone, Cancel and Replace, do not say what is being asked, so a screen
                // reader gets the question as each button's description.
                QCOMPARE(accessibleDescription(host.item(QLatin1String(button))),
                    QStringLiteral("“\u2068feed.xml\u2069” already exists. Replace it?"));
            }
        }
        for (qsizetype i = 0; i < order.size(); ++i) {
            const auto &[objectName, name] = order.at(i);
            // The first entry is checked before any Tab, as it is where the prompt itself put the
            // focus.
            if (i > 0)
                host.key(Qt::Key_Tab);
            QVERIFY2(host.item(objectName)->hasActiveFocus(), qPrintable(objectName));
            QCOMPARE(accessibleName(host.item(objectName)), name);
        }
    }
};

// Makes the main() that starts the Qt application and runs the class. The .moc file is included
// below it because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(ExportPromptViewTest)
#include "tst_exportpromptview.moc"

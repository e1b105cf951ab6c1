#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "WindowHarness.h"
#include "model/BlogViewModel.h"
#include "ui/FeedImporter.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

const QByteArray kChooser
    = "FeedImportChooser { id: hosted; anchors.fill: parent; viewModel: host.viewModel }";

const QByteArray kTwoItems
    = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Old</title>"
      "<item><title>One</title><link>https://example.com/1</link><description>First</description></item>"
      "<item><title>Two</title><link>https://example.com/2</link><description>Second</description></item>"
      "</channel></rss>";
const QByteArray kNoItems
    = "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Atom</title></feed>";

enum class Dismissal { CancelButton, EscapeKey };
enum class Choice { Replace, Add, Cancel, Escape };

BlogPost existingPost()
{
    return BlogPost { QUuid::createUuid(), QStringLiteral("Kept"), QStringLiteral(" "), 725846400.0,
        QStringLiteral("Kept text"), QStringLiteral("https://example.com/kept") };
}

// Every item under root, in the window's scene.
QList<QQuickItem *> itemsUnder(QQuickItem *root)
{
    QList<QQuickItem *> items;
    for (QQuickItem *child : root->childItems())
        items += QList<QQuickItem *> { child } + itemsUnder(child);
    return items;
}

} // namespace

Q_DECLARE_METATYPE(RSSFeedImport)
Q_DECLARE_METATYPE(Choice)

class FeedImportChooserTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;

    static FeedImporter *importerOf(const WindowHarness &host)
    {
        return host.hosted()->property("importer").value<FeedImporter *>();
    }
    static QObject *fileDialogOf(const WindowHarness &host)
    {
        return host.hosted()->property("fileDialog").value<QObject *>();
    }
    static QObject *outcomeOf(const WindowHarness &host)
    {
        return host.hosted()->property("outcome").value<QObject *>();
    }
    static QObject *reviewOf(const WindowHarness &host)
    {
        return host.hosted()->property("review").value<QObject *>();
    }

    static RSSFeedImport readAs(const QList<BlogPost> &posts)
    {
        return { Outcome::success(), posts, { true, false } };
    }

    /// Opens the chooser in `folder` and waits until Qt's own dialog shows that folder's listing.
    static void openIn(const WindowHarness &host, const QString &folder)
    {
        QVERIFY(fileDialogOf(host)->setProperty("currentFolder", QUrl::fromLocalFile(folder)));
        QVERIFY(QMetaObject::invokeMethod(host.hosted(), "open"));
        QTRY_VERIFY(fileDialogOf(host)->property("visible").toBool());
        QTRY_VERIFY(host.item(QStringLiteral("fileDialogListView")));
        QTRY_VERIFY(host.item(QStringLiteral("fileDialogListView"))->isVisible());
    }

    /// The names the dialog lists, folders included.
    static QStringList listedNames(const WindowHarness &host)
    {
        QObject *listing
            = host.item(QStringLiteral("fileDialogListView"))->property("model").value<QObject *>();
        QStringList names;
        const int count = listing->property("count").toInt();
        for (int row = 0; row < count; ++row) {
            QVariant name;
            QMetaObject::invokeMethod(listing, "get", Q_RETURN_ARG(QVariant, name), Q_ARG(int, row),
                Q_ARG(QString, QStringLiteral("fileName")));
            names.append(name.toString());
        }
        return names;
    }

    /// Types a full path into the dialog's location field (Ctrl+L) and confirms it.
    static void typeLocation(const WindowHarness &host, const QString &path)
    {
        host.key(Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(host.window()->activeFocusItem()
            && host.window()->activeFocusItem()->inherits("QQuickTextField"));
        host.key(Qt::Key_A, Qt::ControlModifier);
        host.type(path);
        host.key(Qt::Key_Return);
    }

    QString writeFeed(const QString &name, const QByteArray &bytes) const
    {
        const QString path = QDir(m_home->path()).filePath(QStringLiteral("feeds/") + name);
        writeFile(path, bytes);
        return path;
    }

private Q_SLOTS:
    void init() { m_home = std::make_unique<TemporaryHome>(); }
    void cleanup() { m_home.reset(); }

    void dialogOpensAndListsOnlyFeeds()
    {
        for (const QString &name : { QStringLiteral("a.rss"), QStringLiteral("b.xml"),
                 QStringLiteral("c.txt"), QStringLiteral("d.json"), QStringLiteral("e.rss.bak") })
            writeFeed(name, kTwoItems);
        QVERIFY(QDir().mkpath(QDir(m_home->path()).filePath(QStringLiteral("feeds/sub"))));
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QCOMPARE(fileDialogOf(host)->property("currentFolder").toUrl(), QUrl::fromLocalFile(m_home->path()));

        // Qt's own dialog needs Qt.labs.folderlistmodel; without it, opening crashes right here.
        openIn(host, QDir(m_home->path()).filePath(QStringLiteral("feeds")));
        QCOMPARE(fileDialogOf(host)->property("modality").toInt(), int(Qt::NonModal));
        const auto sorted = [](QStringList names) {
            names.sort();
            return names;
        };
        QTRY_COMPARE(sorted(listedNames(host)),
            (QStringList { QStringLiteral("a.rss"), QStringLiteral("b.xml"), QStringLiteral("sub") }));
    }

    void choosingAFileImportsItOnce_data()
    {
        QTest::addColumn<bool>("typed"); // through the location field, else picked from the list
        QTest::newRow("picked from the list") << false;
        QTest::newRow("full path typed in the location field") << true;
    }

    void choosingAFileImportsItOnce()
    {
        QFETCH(bool, typed);
        const QString feed = writeFeed(QStringLiteral("blog.rss"), kTwoItems);
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QList<QUrl> imports;
        importerOf(host)->setReader([&](const QUrl &from, double) {
            imports.append(from);
            return readAs({ titledPost("One"), titledPost("Two") });
        });

        openIn(host, typed ? m_home->path() : QFileInfo(feed).absolutePath());
        if (typed) {
            typeLocation(host, feed);
        } else {
            QTRY_COMPARE(listedNames(host), QStringList { QStringLiteral("blog.rss") });
            QTRY_VERIFY(host.item(QStringLiteral("fileDialogDelegate0")));
            host.click(host.item(QStringLiteral("fileDialogDelegate0")));
            host.click(host.button(QStringLiteral("Open")));
        }

        QTRY_VERIFY(!fileDialogOf(host)->property("visible").toBool());
        QCOMPARE(imports, QList<QUrl> { QUrl::fromLocalFile(feed) });
        QTRY_VERIFY(isOpen(reviewOf(host)));
    }

    void cancellingDoesNothing_data()
    {
        QTest::addColumn<Dismissal>("dismissal");
        QTest::newRow("Cancel button") << Dismissal::CancelButton;
        QTest::newRow("Escape key") << Dismissal::EscapeKey;
    }

    void cancellingDoesNothing()
    {
        QFETCH(Dismissal, dismissal);
        writeFeed(QStringLiteral("blog.rss"), kTwoItems);
        BlogViewModel model;
        model.addPost(existingPost());
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);
        QSignalSpy reported(importerOf(host), &FeedImporter::reported);

        openIn(host, QDir(m_home->path()).filePath(QStringLiteral("feeds")));
        QTRY_VERIFY(host.item(QStringLiteral("fileDialogDelegate0")));
        host.click(host.item(QStringLiteral("fileDialogDelegate0")));
        if (dismissal == Dismissal::CancelButton)
            host.click(host.button(QStringLiteral("Cancel")));
        else
            host.key(Qt::Key_Escape);

        QTRY_VERIFY(!fileDialogOf(host)->property("visible").toBool());
        QTest::qWait(50); // an import would apply from the event loop
        QCOMPARE(reported.count(), 0);
        QCOMPARE(willChange.count(), 0);
        QCOMPARE(titlesOf(model.posts()), QStringList { QStringLiteral("Kept") });
        QVERIFY(!outcomeOf(host)->property("visible").toBool());
        QVERIFY(!reviewOf(host)->property("visible").toBool());
    }

    void unreadableFileIsReported()
    {
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        FeedImporter *importer = importerOf(host);
        int reads = 0;
        importer->setReader([&](const QUrl &, double) {
            ++reads;
            return RSSFeedImport { Outcome::failure(QStringLiteral("No such file or directory")), {}, {} };
        });

        importer->importFrom(QUrl());
        QCOMPARE(reads, 0);
        QVERIFY(!outcomeOf(host)->property("visible").toBool());

        importer->importFrom(QUrl::fromLocalFile(QStringLiteral("/tmp/feed.xml")));
        QCOMPARE(reads, 1);
        QVERIFY(importer->failed());
        QTRY_VERIFY(isOpen(outcomeOf(host)));
        QVERIFY(!reviewOf(host)->property("visible").toBool());
        QCOMPARE(host.item(QStringLiteral("importMessage"))->property("text").toString(),
            QStringLiteral("Failed to read RSS file"));
        QCOMPARE(host.item(QStringLiteral("importDetail"))->property("text").toString(),
            QStringLiteral("No such file or directory"));
    }

    void reviewSaysWhatWasFound_data()
    {
        QTest::addColumn<RSSFeedImport>("read");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("replaceNote");
        QTest::addColumn<QStringList>("warnings");
        QTest::addColumn<bool>("canImport");

        BlogPost untitled = titledPost(QString());
        QTest::newRow("one item") << readAs({ titledPost("One") }) << QStringLiteral("1 item found")
                                  << QStringLiteral("Replace Posts takes the place of your 1 post.")
                                  << QStringList {} << true;
        QTest::newRow("cut short, untitled")
            << RSSFeedImport { Outcome::success(), { titledPost("One"), untitled }, { false, false } }
            << QStringLiteral("2 items found")
            << QStringLiteral("Replace Posts takes the place of your 1 post.")
            << QStringList { QStringLiteral("⚠ The file ends before </rss>: it may have been cut short."),
                   QStringLiteral("⚠ 1 item(s) without a title.") }
            << true;
        QTest::newRow("atom") << RSSFeedImport { Outcome::success(), {}, { false, true } }
                              << QStringLiteral("No items found")
                              << QStringLiteral("Your posts are unchanged.")
                              << QStringList { QStringLiteral(
                                     "⚠ This is an Atom feed: it has no RSS items to import.") }
                              << false;
    }

    void reviewSaysWhatWasFound()
    {
        QFETCH(RSSFeedImport, read);
        QFETCH(QString, summary);
        QFETCH(QString, replaceNote);
        QFETCH(QStringList, warnings);
        QFETCH(bool, canImport);
        BlogViewModel model;
        model.addPost(existingPost());
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        importerOf(host)->setReader([&](const QUrl &, double) { return read; });
        importerOf(host)->importFrom(QUrl::fromLocalFile(QStringLiteral("/tmp/feed.xml")));
        QTRY_VERIFY(isOpen(reviewOf(host)));
        QCOMPARE(host.item(QStringLiteral("importSummary"))->property("text").toString(), summary);
        QCOMPARE(host.item(QStringLiteral("importReplaceNote"))->property("text").toString(), replaceNote);
        QStringList shown;
        for (QQuickItem *item : itemsUnder(host.window()->contentItem())) {
            if (item->objectName() == u"importWarning" && item->isVisible())
                shown.append(item->property("text").toString());
        }
        QCOMPARE(shown, warnings);
        QCOMPARE(host.item(QStringLiteral("importReplaceButton"))->isEnabled(), canImport);
        QCOMPARE(host.item(QStringLiteral("importAddButton"))->isEnabled(), canImport);
        QCOMPARE(host.window()->activeFocusItem()->objectName(),
            canImport ? QStringLiteral("importReplaceButton") : QStringLiteral("importCancelButton"));
    }

    void outcomeReadsInLightAndDarkPalettes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    void outcomeReadsInLightAndDarkPalettes()
    {
        QFETCH(bool, dark);
        BlogViewModel model;
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        host.setPalette(desktopPalette(dark));
        importerOf(host)->setReader([&](const QUrl &, double) {
            return RSSFeedImport { Outcome::failure(QStringLiteral("Is a directory")), {}, {} };
        });
        importerOf(host)->importFrom(QUrl::fromLocalFile(QStringLiteral("/tmp/feed.xml")));
        QTRY_VERIFY(isOpen(outcomeOf(host)));

        const QColor background = outcomeOf(host)
                                      ->property("background")
                                      .value<QQuickItem *>()
                                      ->property("color")
                                      .value<QColor>();
        QCOMPARE(background, desktopPalette(dark).color(QPalette::Window));
        for (const QString &name : { QStringLiteral("importMessage"), QStringLiteral("importDetail") }) {
            QQuickItem *label = host.item(name);
            if (!label->isVisible())
                continue;
            const QColor text = label->property("color").value<QColor>();
            QVERIFY2(contrast(text, background) >= 4.5,
                qPrintable(name + ": " + text.name() + " on " + background.name()));
        }
    }

    void importEndToEnd_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<Choice>("choice");
        QTest::addColumn<QStringList>("titlesAfter");
        QTest::addColumn<QString>("reported"); // at the foot of the window; empty when nothing changes

        QTest::newRow("replace") << kTwoItems << Choice::Replace
                                 << QStringList { QStringLiteral("One"), QStringLiteral("Two") }
                                 << QStringLiteral("Imported 2 posts, replacing 1");
        QTest::newRow("add") << kTwoItems << Choice::Add
                             << QStringList { QStringLiteral("One"), QStringLiteral("Two"),
                                    QStringLiteral("Kept") }
                             << QStringLiteral("Imported 2 posts");
        QTest::newRow("cancel") << kTwoItems << Choice::Cancel << QStringList { QStringLiteral("Kept") }
                                << QString();
        QTest::newRow("escape") << kTwoItems << Choice::Escape << QStringList { QStringLiteral("Kept") }
                                << QString();
        QTest::newRow("Return replaces")
            << kTwoItems << Choice::Replace << QStringList { QStringLiteral("One"), QStringLiteral("Two") }
            << QStringLiteral("Imported 2 posts, replacing 1");
        QTest::newRow("feed without items keeps them")
            << kNoItems << Choice::Replace << QStringList { QStringLiteral("Kept") } << QString();
        QTest::newRow("unreadable file keeps them")
            << QByteArray() << Choice::Replace << QStringList { QStringLiteral("Kept") } << QString();
        QTest::newRow("not UTF-8 keeps them") << QByteArray("\xff\xfe<\0r\0s\0s\0>\0", 10) << Choice::Replace
                                              << QStringList { QStringLiteral("Kept") } << QString();
    }

    void importEndToEnd()
    {
        QFETCH(QByteArray, content);
        QFETCH(Choice, choice);
        QFETCH(QStringList, titlesAfter);
        QFETCH(QString, reported);
        const QString feed = content.isNull()
            ? QDir(m_home->path()).filePath(QStringLiteral("feeds/gone.xml"))
            : writeFeed(QStringLiteral("feed.xml"), content);
        BlogViewModel model;
        model.addPost(existingPost());
        WindowHarness host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);
        QSignalSpy changes(&model, &BlogViewModel::changeReported);

        QVERIFY(QMetaObject::invokeMethod(
            importerOf(host), "importFrom", Q_ARG(QUrl, QUrl::fromLocalFile(feed))));
        if (content.isNull() || content.startsWith('\xff')) {
            QTRY_VERIFY(isOpen(outcomeOf(host)));
        } else {
            QTRY_VERIFY(isOpen(reviewOf(host)));
            // Nothing has changed while the review is shown, and a file changed now is not read again.
            QTest::qWait(50);
            QCOMPARE(willChange.count(), 0);
            writeFeed(QStringLiteral("feed.xml"), kNoItems);
            const bool enabled = host.item(QStringLiteral("importReplaceButton"))->isEnabled();
            switch (choice) {
            case Choice::Replace:
                if (QByteArray(QTest::currentDataTag()).startsWith("Return"))
                    host.key(Qt::Key_Return);
                else if (enabled)
                    host.click(host.item(QStringLiteral("importReplaceButton")));
                else
                    host.click(host.item(QStringLiteral("importCancelButton")));
                break;
            case Choice::Add:
                host.click(host.item(QStringLiteral("importAddButton")));
                break;
            case Choice::Cancel:
                host.click(host.item(QStringLiteral("importCancelButton")));
                break;
            case Choice::Escape:
                host.key(Qt::Key_Escape);
                break;
            }
            QTRY_VERIFY(!reviewOf(host)->property("visible").toBool());
        }
        QTRY_COMPARE(titlesOf(model.posts()), titlesAfter);
        QTest::qWait(50);
        QCOMPARE(willChange.count(), reported.isEmpty() ? 0 : 1);
        QCOMPARE(changes.count(), reported.isEmpty() ? 0 : 1);
        if (!reported.isEmpty())
            QCOMPARE(changes.first().first().toString(), reported);
        QVERIFY(!importerOf(host)->reviewing());
    }
};

QTEST_MAIN(FeedImportChooserTest)
#include "tst_feedimportchooser.moc"

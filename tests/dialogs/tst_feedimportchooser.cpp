#include "SheetHost.h"
#include "TestEnvironment.h"
#include "TestPosts.h"
#include "model/BlogViewModel.h"
#include "ui/FeedImporter.h"

#include <QDir>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

Q_IMPORT_QML_PLUGIN(TolvoPlugin)

namespace {

const QByteArray kChooser = "FeedImportChooser { id: hosted; anchors.fill: parent; viewModel: host.viewModel }";

const QByteArray kTwoItems = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><rss version=\"2.0\"><channel><title>Old</title>"
                             "<item><title>One</title><link>https://example.com/1</link><description>First</description></item>"
                             "<item><title>Two</title><link>https://example.com/2</link><description>Second</description></item>"
                             "</channel></rss>";
const QByteArray kNoItems = "<?xml version=\"1.0\"?><feed xmlns=\"http://www.w3.org/2005/Atom\"><title>Atom</title></feed>";

enum class Dismissal { CancelButton, EscapeKey };

BlogPost existingPost()
{
    return BlogPost {QUuid::createUuid(), QStringLiteral("Kept"), QStringLiteral(" "), 725846400.0,
                     QStringLiteral("Kept text"), QStringLiteral("https://example.com/kept")};
}

} // namespace

class FeedImportChooserTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TemporaryHome> m_home;

    static FeedImporter *importerOf(const SheetHost &host)
    {
        return host.hosted()->property("importer").value<FeedImporter *>();
    }
    static QObject *fileDialogOf(const SheetHost &host) { return host.hosted()->property("fileDialog").value<QObject *>(); }
    static QObject *outcomeOf(const SheetHost &host) { return host.hosted()->property("outcome").value<QObject *>(); }

    /// Opens the chooser in `folder` and waits until Qt's own dialog shows that folder's listing.
    static void openIn(const SheetHost &host, const QString &folder)
    {
        QVERIFY(fileDialogOf(host)->setProperty("currentFolder", QUrl::fromLocalFile(folder)));
        QVERIFY(QMetaObject::invokeMethod(host.hosted(), "open"));
        QTRY_VERIFY(fileDialogOf(host)->property("visible").toBool());
        QTRY_VERIFY(host.item(QStringLiteral("fileDialogListView")));
        QTRY_VERIFY(host.item(QStringLiteral("fileDialogListView"))->isVisible());
    }

    /// The names the dialog lists, folders included.
    static QStringList listedNames(const SheetHost &host)
    {
        QObject *listing = host.item(QStringLiteral("fileDialogListView"))->property("model").value<QObject *>();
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
    static void typeLocation(const SheetHost &host, const QString &path)
    {
        host.key(Qt::Key_L, Qt::ControlModifier);
        QTRY_VERIFY(host.window()->activeFocusItem() && host.window()->activeFocusItem()->inherits("QQuickTextField"));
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
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Fusion")); }
    void init() { m_home = std::make_unique<TemporaryHome>(); }
    void cleanup() { m_home.reset(); }

    void dialogOpensAndListsOnlyFeeds()
    {
        for (const QString &name : {QStringLiteral("a.rss"), QStringLiteral("b.xml"), QStringLiteral("c.txt"),
                                    QStringLiteral("d.json"), QStringLiteral("e.rss.bak")})
            writeFeed(name, kTwoItems);
        QVERIFY(QDir().mkpath(QDir(m_home->path()).filePath(QStringLiteral("feeds/sub"))));
        BlogViewModel model;
        SheetHost host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QCOMPARE(fileDialogOf(host)->property("currentFolder").toUrl(), QUrl::fromLocalFile(m_home->path()));

        // Qt's own dialog needs Qt.labs.folderlistmodel; without it, opening crashes right here.
        openIn(host, QDir(m_home->path()).filePath(QStringLiteral("feeds")));
        QCOMPARE(fileDialogOf(host)->property("modality").toInt(), int(Qt::NonModal));
        const auto sorted = [](QStringList names) {
            names.sort();
            return names;
        };
        QTRY_COMPARE(sorted(listedNames(host)), (QStringList {QStringLiteral("a.rss"), QStringLiteral("b.xml"),
                                                              QStringLiteral("sub")}));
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
        SheetHost host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QList<QUrl> imports;
        importerOf(host)->setImporter([&](const QUrl &from) {
            imports.append(from);
            return ImportResult {true, 2, {}};
        });

        openIn(host, typed ? m_home->path() : QFileInfo(feed).absolutePath());
        if (typed) {
            typeLocation(host, feed);
        } else {
            QTRY_COMPARE(listedNames(host), QStringList {QStringLiteral("blog.rss")});
            QTRY_VERIFY(host.item(QStringLiteral("fileDialogDelegate0")));
            host.click(host.item(QStringLiteral("fileDialogDelegate0")));
            host.click(host.button(QStringLiteral("Open")));
        }

        QTRY_VERIFY(!fileDialogOf(host)->property("visible").toBool());
        QCOMPARE(imports, QList<QUrl> {QUrl::fromLocalFile(feed)});
        QTRY_VERIFY(SheetHost::isOpen(outcomeOf(host)));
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
        SheetHost host(kChooser, &model);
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
        QCOMPARE(titlesOf(model.posts()), QStringList {QStringLiteral("Kept")});
        QVERIFY(!outcomeOf(host)->property("visible").toBool());
    }

    void outcomeIsShownInTheWindow_data()
    {
        QTest::addColumn<ImportResult>("result");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("failed");

        QTest::newRow("unreadable") << ImportResult {false, 0, QStringLiteral("No such file or directory")}
                                    << QStringLiteral("Failed to read RSS file")
                                    << QStringLiteral("No such file or directory") << true;
        QTest::newRow("no items") << ImportResult {true, 0, {}} << QStringLiteral("No items found")
                                  << QStringLiteral("The file holds no RSS items; your posts are unchanged.") << false;
        QTest::newRow("one post") << ImportResult {true, 1, {}} << QStringLiteral("Imported 1 post") << QString()
                                  << false;
        QTest::newRow("several posts") << ImportResult {true, 12, {}} << QStringLiteral("Imported 12 posts")
                                       << QString() << false;
    }

    void outcomeIsShownInTheWindow()
    {
        QFETCH(ImportResult, result);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QFETCH(bool, failed);
        BlogViewModel model;
        SheetHost host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        FeedImporter *importer = importerOf(host);
        int imports = 0;
        importer->setImporter([&](const QUrl &) {
            ++imports;
            return result;
        });

        importer->importFrom(QUrl());
        QCOMPARE(imports, 0);
        QVERIFY(!outcomeOf(host)->property("visible").toBool());

        importer->importFrom(QUrl::fromLocalFile(QStringLiteral("/tmp/feed.xml")));
        QCOMPARE(imports, 1);
        QCOMPARE(importer->failed(), failed);
        QTRY_VERIFY(SheetHost::isOpen(outcomeOf(host)));
        QCOMPARE(host.item(QStringLiteral("importMessage"))->property("text").toString(), message);
        QCOMPARE(host.item(QStringLiteral("importDetail"))->property("text").toString(), detail);
        QCOMPARE(host.item(QStringLiteral("importDetail"))->isVisible(), !detail.isEmpty());
    }

    void outcomeReadsInLightAndDarkPalettes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("failed");
        QTest::newRow("light, failure") << false << true;
        QTest::newRow("dark, failure") << true << true;
        QTest::newRow("dark, success") << true << false;
    }

    void outcomeReadsInLightAndDarkPalettes()
    {
        QFETCH(bool, dark);
        QFETCH(bool, failed);
        BlogViewModel model;
        SheetHost host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        host.setPalette(SheetHost::desktopPalette(dark));
        importerOf(host)->setImporter([&](const QUrl &) { return ImportResult {!failed, 3, failed ? QStringLiteral("Is a directory") : QString()}; });
        importerOf(host)->importFrom(QUrl::fromLocalFile(QStringLiteral("/tmp/feed.xml")));
        QTRY_VERIFY(SheetHost::isOpen(outcomeOf(host)));

        const QColor background = outcomeOf(host)->property("background").value<QQuickItem *>()->property("color").value<QColor>();
        QCOMPARE(background, SheetHost::desktopPalette(dark).color(QPalette::Window));
        for (const QString &name : {QStringLiteral("importMessage"), QStringLiteral("importDetail")}) {
            QQuickItem *label = host.item(name);
            if (!label->isVisible())
                continue;
            const QColor text = label->property("color").value<QColor>();
            QVERIFY2(SheetHost::contrast(text, background) >= 4.5, qPrintable(name + ": " + text.name() + " on " + background.name()));
        }
    }

    void importEndToEnd_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file at all
        QTest::addColumn<QStringList>("titlesAfter");
        QTest::addColumn<int>("writes");
        QTest::addColumn<QString>("message");

        QTest::newRow("feed with two items replaces the posts")
            << kTwoItems << QStringList {QStringLiteral("One"), QStringLiteral("Two")} << 1
            << QStringLiteral("Imported 2 posts");
        QTest::newRow("feed without items keeps them")
            << kNoItems << QStringList {QStringLiteral("Kept")} << 0 << QStringLiteral("No items found");
        QTest::newRow("unreadable file keeps them")
            << QByteArray() << QStringList {QStringLiteral("Kept")} << 0 << QStringLiteral("Failed to read RSS file");
        QTest::newRow("not UTF-8 keeps them")
            << QByteArray("\xff\xfe<\0r\0s\0s\0>\0", 10) << QStringList {QStringLiteral("Kept")} << 0
            << QStringLiteral("Failed to read RSS file");
    }

    void importEndToEnd()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, titlesAfter);
        QFETCH(int, writes);
        QFETCH(QString, message);
        const QString feed = content.isNull() ? QDir(m_home->path()).filePath(QStringLiteral("feeds/gone.xml"))
                                              : writeFeed(QStringLiteral("feed.xml"), content);
        BlogViewModel model;
        model.addPost(existingPost());
        SheetHost host(kChooser, &model);
        QVERIFY2(host.isReady(), qPrintable(host.errors()));
        QSignalSpy willChange(&model, &BlogViewModel::objectWillChange);

        QVERIFY(QMetaObject::invokeMethod(importerOf(host), "importFrom", Q_ARG(QUrl, QUrl::fromLocalFile(feed))));
        QTRY_VERIFY(SheetHost::isOpen(outcomeOf(host)));
        QCOMPARE(host.item(QStringLiteral("importMessage"))->property("text").toString(), message);
        QTRY_COMPARE(titlesOf(model.posts()), titlesAfter);
        QTest::qWait(50);
        QCOMPARE(willChange.count(), writes);
    }
};

QTEST_MAIN(FeedImportChooserTest)
#include "tst_feedimportchooser.moc"

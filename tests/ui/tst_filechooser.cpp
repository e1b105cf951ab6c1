// The file chooser's rules, without its sheet: the patterns a filter names, a double click that
// opens a folder opening nothing more, and the row that typing on the list goes to.
#include "TestEnvironment.h"

#include "ui/FileChooser.h"

#include <QDir>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <unistd.h>

class FileChooserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filterNamesItsPatterns_data();
    void filterNamesItsPatterns();
    void foldersThenFilesByName_data();
    void foldersThenFilesByName();
    void aDoubleClickOpensOneFolder();
    void typedNamesAreTakenFromTheFolderShown_data();
    void typedNamesAreTakenFromTheFolderShown();
    void aFolderRemovedWhileShownGivesWayToItsParent();
    void anUnreadableFolderIsSaidSo();
    void typingGoesToANamesRow_data();
    void typingGoesToANamesRow();
    void typedPathsMeanWhatTheyMeanElsewhere_data();
    void typedPathsMeanWhatTheyMeanElsewhere();
    void aFolderThatMayNotBeEnteredIsSaidSo();
};

void FileChooserTest::filterNamesItsPatterns_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("globs");

    const QStringList feeds { QStringLiteral("*.rss"), QStringLiteral("*.xml") };
    QTest::newRow("described") << QStringLiteral("RSS feeds (*.rss *.xml)") << feeds;
    QTest::newRow("translated, with parentheses of its own")
        << QStringLiteral("RSS-Feeds (Dateien) (*.rss *.xml)") << feeds;
    QTest::newRow("semicolons") << QStringLiteral("Feeds (*.rss;*.xml)") << feeds;
    QTest::newRow("patterns alone") << QStringLiteral("*.rss  *.xml") << feeds;
    QTest::newRow("none: every file") << QString() << QStringList { QStringLiteral("*") };
    QTest::newRow("empty parentheses: every file")
        << QStringLiteral("Anything ()") << QStringList { QStringLiteral("*") };
}

void FileChooserTest::filterNamesItsPatterns()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, globs);
    FileChooser chooser;
    chooser.setNameFilter(filter);
    QCOMPARE(chooser.nameGlobs(), globs);
}

void FileChooserTest::foldersThenFilesByName_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    // LANG=C.UTF-8, as on many minimal systems: no language, but still numbers by their value.
    QTest::newRow("C") << QLocale::c();
}

void FileChooserTest::foldersThenFilesByName()
{
    QFETCH(QLocale, locale);
    // In a language's alphabetical order, numbers by their value.
    const QLocale before;
    QLocale::setDefault(locale);
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    TemporaryHome home;
    for (const QString &name : { QStringLiteral("blog-10.rss"), QStringLiteral("blog-2.rss"),
             QStringLiteral("B.XML"), QStringLiteral("a.rss"), QStringLiteral("\u00C9clair.rss"),
             QStringLiteral("eagle.xml"), QStringLiteral(".hidden.rss"), QStringLiteral("c.txt"),
             QStringLiteral("Zed/x.txt"), QStringLiteral("alpha/x.txt"), QStringLiteral(".config/x.xml") })
        writeFile(QDir(home.path()).filePath(name), "x");
    FileChooser chooser;
    chooser.setNameFilter(QStringLiteral("RSS feeds (*.rss *.xml)"));

    QStringList listed;
    for (int row = 0; row < chooser.listing()->rowCount(); ++row)
        listed.append(chooser.listing()->index(row).data(FolderListing::FileNameRole).toString());
    QCOMPARE(listed,
        (QStringList { QStringLiteral("alpha"), QStringLiteral("Zed"), QStringLiteral("a.rss"),
            QStringLiteral("B.XML"), QStringLiteral("blog-2.rss"), QStringLiteral("blog-10.rss"),
            QStringLiteral("eagle.xml"), QStringLiteral("\u00C9clair.rss") }));
}

void FileChooserTest::aDoubleClickOpensOneFolder()
{
    TemporaryHome home;
    const QString outer = QDir(home.path()).filePath(QStringLiteral("outer"));
    const QString inner = outer + QStringLiteral("/inner");
    QVERIFY(QDir().mkpath(inner + QStringLiteral("/innermost")));
    FileChooser chooser;
    QCOMPARE(chooser.folder(), QUrl::fromLocalFile(home.path()));
    QSignalSpy chosen(&chooser, &FileChooser::chosen);

    // The first click opens the folder; the second, and the double click it makes, land on a row of
    // the new listing and do nothing.
    chooser.click(QUrl::fromLocalFile(outer), true);
    QCOMPARE(chooser.folder(), QUrl::fromLocalFile(outer));
    chooser.click(QUrl::fromLocalFile(inner), true);
    chooser.doubleClick(QUrl::fromLocalFile(inner), true);
    QCOMPARE(chooser.folder(), QUrl::fromLocalFile(outer));

    // A click after the double click's time is one of its own.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    chooser.doubleClick(QUrl::fromLocalFile(inner), true);
    QCOMPARE(chooser.folder(), QUrl::fromLocalFile(inner));
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
    chooser.click(QUrl::fromLocalFile(inner + QStringLiteral("/innermost")), true);
    QCOMPARE(chooser.folder(), QUrl::fromLocalFile(inner + QStringLiteral("/innermost")));
    QCOMPARE(chosen.count(), 0);
}

void FileChooserTest::typedNamesAreTakenFromTheFolderShown_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("chosen"); // from the home folder
    QTest::newRow("a name") << QStringLiteral("feed.xml") << QStringLiteral("outer/feed.xml");
    QTest::newRow("a name starting with a tilde")
        << QStringLiteral("~backup.xml") << QStringLiteral("outer/~backup.xml");
    QTest::newRow("in the home folder") << QStringLiteral("~/feed.xml") << QStringLiteral("feed.xml");
}

void FileChooserTest::typedNamesAreTakenFromTheFolderShown()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    TemporaryHome home;
    const QDir folder(home.path());
    for (const QString &name :
        { QStringLiteral("feed.xml"), QStringLiteral("outer/feed.xml"), QStringLiteral("outer/~backup.xml") })
        writeFile(folder.filePath(name), "x");
    FileChooser chooser;
    chooser.openFolder(QUrl::fromLocalFile(folder.filePath(QStringLiteral("outer"))));
    QSignalSpy chosenSpy(&chooser, &FileChooser::chosen);
    chooser.openTyped(typed);
    QCOMPARE(chooser.error(), QString());
    QCOMPARE(chosenSpy.count(), 1);
    QCOMPARE(chosenSpy.constFirst().constFirst().toUrl(), QUrl::fromLocalFile(folder.filePath(chosen)));
}

void FileChooserTest::aFolderRemovedWhileShownGivesWayToItsParent()
{
    TemporaryHome home;
    const QString outer = QDir(home.path()).filePath(QStringLiteral("outer"));
    QVERIFY(QDir().mkpath(outer + QStringLiteral("/inner/innermost")));
    writeFile(outer + QStringLiteral("/feed.xml"), "x");
    FileChooser chooser;
    chooser.setWatching(true);
    chooser.openFolder(QUrl::fromLocalFile(outer + QStringLiteral("/inner/innermost")));
    QVERIFY(QDir(outer + QStringLiteral("/inner")).removeRecursively());
    QTRY_COMPARE(chooser.folder(), QUrl::fromLocalFile(outer));
    // Listed and watched there.
    QTRY_COMPARE(chooser.listing()->rowCount(), 1);
    writeFile(outer + QStringLiteral("/more.xml"), "x");
    QTRY_COMPARE(chooser.listing()->rowCount(), 2);
}

// Listed, a folder that may not be read would look empty.
void FileChooserTest::anUnreadableFolderIsSaidSo()
{
    if (::geteuid() == 0)
        QSKIP("root reads every folder");
    TemporaryHome home;
    const QString locked = QDir(home.path()).filePath(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(locked));
    writeFile(QDir(home.path()).filePath(QStringLiteral("feed.xml")), "x");
    QVERIFY(QFile::setPermissions(locked, QFile::WriteOwner | QFile::ExeOwner));
    const auto unlock = qScopeGuard(
        [&] { QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    FileChooser chooser;
    chooser.present();
    chooser.openFolder(QUrl::fromLocalFile(locked));
    QCOMPARE(chooser.error(), QStringLiteral("You may not read the folder %1.").arg(locked));
    QCOMPARE(chooser.folder(), QUrl::fromLocalFile(home.path()));
    QCOMPARE(chooser.listing()->rowCount(), 2);
}

void FileChooserTest::typingGoesToANamesRow_data()
{
    QTest::addColumn<QString>("typed"); // "|" waits longer than the pause between keys
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("rows"); // the row after each key; "-" for none

    QTest::newRow("a letter, from the next row on")
        << QStringLiteral("b") << QStringLiteral("Books") << QStringList { QStringLiteral("beta.rss") };
    QTest::newRow("in any case") << QStringLiteral("C") << QStringLiteral("Books")
                                 << QStringList { QStringLiteral("charlie.xml") };
    QTest::newRow("round past the end") << QStringLiteral("a") << QStringLiteral("charlie.xml")
                                        << QStringList { QStringLiteral("alpha.rss") };
    QTest::newRow("letters spell a name's start")
        << QStringLiteral("bro") << QStringLiteral("Books")
        << QStringList { QStringLiteral("beta.rss"), QStringLiteral("bravo.rss"),
               QStringLiteral("brown.xml") };
    QTest::newRow("the same letter again moves on")
        << QStringLiteral("bbbb") << QStringLiteral("alpha.rss")
        << QStringList { QStringLiteral("beta.rss"), QStringLiteral("bravo.rss"), QStringLiteral("brown.xml"),
               QStringLiteral("Books") };
    QTest::newRow("after a pause, a new start")
        << QStringLiteral("br|a") << QStringLiteral("Books")
        << QStringList { QStringLiteral("beta.rss"), QStringLiteral("bravo.rss"),
               QStringLiteral("alpha.rss") };
    QTest::newRow("no name so") << QStringLiteral("bx") << QStringLiteral("Books")
                                << QStringList { QStringLiteral("beta.rss"), QStringLiteral("-") };
}

void FileChooserTest::typingGoesToANamesRow()
{
    QFETCH(QString, typed);
    QFETCH(QString, from);
    QFETCH(QStringList, rows);
    TemporaryHome home;
    for (const QString &name :
        { QStringLiteral("alpha.rss"), QStringLiteral("beta.rss"), QStringLiteral("bravo.rss"),
            QStringLiteral("brown.xml"), QStringLiteral("charlie.xml"), QStringLiteral("Books/x.txt") })
        writeFile(QDir(home.path()).filePath(name), "x");
    FileChooser chooser;
    chooser.setNameFilter(QStringLiteral("Feeds (*.rss *.xml)"));
    const FolderListing &listing = *chooser.listing();
    const auto nameAt = [&](int row) {
        return row < 0 ? QStringLiteral("-")
                       : listing.index(row).data(FolderListing::FileNameRole).toString();
    };
    int current = listing.rowOf(QUrl::fromLocalFile(QDir(home.path()).filePath(from)));
    QVERIFY(current >= 0);

    QStringList reached;
    for (const QChar c : typed) {
        if (c == u'|') {
            QTest::qWait(1100);
            continue;
        }
        const int row = chooser.rowForTyped(c, current);
        reached.append(nameAt(row));
        // The list stays where it is when no name fits.
        if (row >= 0)
            current = row;
    }
    QCOMPARE(reached, rows);
}

void FileChooserTest::typedPathsMeanWhatTheyMeanElsewhere_data()
{
    QTest::addColumn<QString>("typed"); // <home> is the home folder
    QTest::addColumn<QString>("chosen"); // from the home folder; empty: nothing chosen, an error
    QTest::newRow("file URL with localhost")
        << QStringLiteral("file://localhost<home>/feed.xml") << QStringLiteral("feed.xml");
    QTest::newRow("a file with a trailing slash") << QStringLiteral("<home>/feed.xml/") << QString();
}

void FileChooserTest::typedPathsMeanWhatTheyMeanElsewhere()
{
    QFETCH(QString, typed);
    QFETCH(QString, chosen);
    TemporaryHome home;
    const QDir folder(home.path());
    writeFile(folder.filePath(QStringLiteral("feed.xml")), "x");
    typed.replace(QStringLiteral("<home>"), home.path());
    FileChooser chooser;
    QSignalSpy chosenSpy(&chooser, &FileChooser::chosen);
    chooser.openTyped(typed);
    if (chosen.isEmpty()) {
        QCOMPARE(chosenSpy.count(), 0);
        QVERIFY(!chooser.error().isEmpty());
        return;
    }
    QCOMPARE(chooser.error(), QString());
    QCOMPARE(chosenSpy.count(), 1);
    QCOMPARE(chosenSpy.constFirst().constFirst().toUrl(), QUrl::fromLocalFile(folder.filePath(chosen)));
}

// A folder that may be read but not entered (r--) lists names that cannot be opened.
void FileChooserTest::aFolderThatMayNotBeEnteredIsSaidSo()
{
    if (::geteuid() == 0)
        QSKIP("root enters every folder");
    TemporaryHome home;
    const QString shut = QDir(home.path()).filePath(QStringLiteral("shut"));
    QVERIFY(QDir().mkpath(shut + QStringLiteral("/inner")));
    writeFile(shut + QStringLiteral("/feed.xml"), "x");
    QVERIFY(QFile::setPermissions(shut, QFile::ReadOwner | QFile::WriteOwner));
    const auto unlock = qScopeGuard(
        [&] { QFile::setPermissions(shut, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    FileChooser chooser;
    chooser.present();
    chooser.openFolder(QUrl::fromLocalFile(shut));
    // Listed (by the names it may read), its folder opened: something must say why nothing opens.
    chooser.activate(QUrl::fromLocalFile(shut + QStringLiteral("/inner")), true);
    QVERIFY(!chooser.error().isEmpty());
}

QTEST_MAIN(FileChooserTest)
#include "tst_filechooser.moc"

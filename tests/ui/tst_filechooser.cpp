// The file chooser's rules, without its sheet: the patterns a filter names, and a double click
// that opens a folder opening nothing more.
#include "TestEnvironment.h"

#include "ui/FileChooser.h"

#include <QDir>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

class FileChooserTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filterNamesItsPatterns_data();
    void filterNamesItsPatterns();
    void aDoubleClickOpensOneFolder();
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

QTEST_MAIN(FileChooserTest)
#include "tst_filechooser.moc"

#include "TestEnvironment.h"
#include "platform/AtomicFileWriter.h"
#include "platform/WholeFileReader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>


class AtomicFileWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacesTheWholeFile();
    void failsCleanly_data();
    void failsCleanly();
    void writeFailingPartWayKeepsTheOldFile();
    void readerTellsMissingFromUnreadable();
};

void AtomicFileWriterTest::replacesTheWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("feed.xml");
    QVERIFY(!writeFileAtomically(path, "a much longer first content").has_value());
    QVERIFY(!writeFileAtomically(path, "short").has_value());
    QCOMPARE(readFile(path), QByteArray("short"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"feed.xml"}));

    // A file given in parts is their concatenation, empty parts included.
    const QList<QByteArray> parts = {"<rss>", "", QByteArray(70000, 'x'), "</rss>"};
    QVERIFY(!writeFileAtomically(path, std::span<const QByteArray>(parts.constData(), parts.size())).has_value());
    QCOMPARE(readFile(path), parts.join());
    QVERIFY(!writeFileAtomically(path, std::span<const QByteArray>()).has_value());
    QCOMPARE(readFile(path), QByteArray());
}

void AtomicFileWriterTest::failsCleanly_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << QStringLiteral("missing/feed.xml");
    QTest::newRow("target is a folder") << QStringLiteral("folder");
    QTest::newRow("folder is a file") << QStringLiteral("file/feed.xml");
    QTest::newRow("empty path") << QString();
}

void AtomicFileWriterTest::failsCleanly()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    writeFile(dir.filePath("file"), "x");
    const auto error = writeFileAtomically(target.isEmpty() ? target : dir.filePath(target), "bytes");
    QVERIFY(error.has_value());
    QVERIFY(!error->isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    QCOMPARE(readFile(dir.filePath("file")), QByteArray("x"));
}

void AtomicFileWriterTest::writeFailingPartWayKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("posts.json");
    const QByteArray old(1000, 'o');
    QVERIFY(!writeFileAtomically(path, old).has_value());

    std::optional<QString> error;
    {
        FileSizeLimit limit(4096);
        error = writeFileAtomically(path, QByteArray(1 << 20, 'n'));
    }

    QVERIFY(error.has_value());
    QCOMPARE(readFile(path), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"posts.json"}));
}

void AtomicFileWriterTest::readerTellsMissingFromUnreadable()
{
    QTemporaryDir dir;
    QCOMPARE(readWholeFile(dir.filePath("nothing")).status, FileContents::Status::Missing);
    QCOMPARE(readWholeFile(dir.path()).status, FileContents::Status::Unreadable);
    writeFile(dir.filePath("empty"), QByteArray());
    const FileContents empty = readWholeFile(dir.filePath("empty"), 64);
    QCOMPARE(empty.status, FileContents::Status::Read);
    QVERIFY(empty.bytes.isEmpty());
    writeFile(dir.filePath("data"), "12345");
    const FileContents data = readWholeFile(dir.filePath("data"), 64);
    QCOMPARE(data.bytes, QByteArray("12345"));
    QVERIFY(data.bytes.capacity() - data.bytes.size() >= 64);
}

QTEST_GUILESS_MAIN(AtomicFileWriterTest)
#include "tst_atomicfilewriter.moc"

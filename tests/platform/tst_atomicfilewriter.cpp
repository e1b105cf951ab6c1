/*
 * Writes files through writeFileAtomically() and checks both the result and what is left in the
 * folder, since a write that fails must leave the old bytes and no temporary file. Each test works
 * in a temporary folder of its own and shares no state with the others. The program also plays a
 * second part: started with kWriteFlag and a path, main() makes a single write and exits, which
 * gives one test a small process to trace. The remaining tests cover the removal of interrupted
 * writes and the reader's way of telling a missing file from an unreadable one.
 */
#include "TestEnvironment.h"
#include "platform/AtomicFileWriter.h"
#include "platform/SafeFileRead.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Passed by syncsTheFolderAfterTheRename() to a second run of this program and recognised in
// main().
const char *const kWriteFlag = "--write-once";

QStringList entries(const QTemporaryDir &dir)
{
    // Hidden and System bring in dot files and broken links, so a leftover under such a name is
    // seen too. Folders are not listed, and the order by name allows comparison with a fixed list.
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

class AtomicFileWriterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replacesTheWholeFile();
    void failsCleanly_data();
    void failsCleanly();
    void writeFailingPartWayKeepsTheOldFile();
    void keepsPermissionsOwnerAndWritesThroughLinks();
    void checkBeforeReplacingCanStopTheWrite();
    void syncsTheFolderAfterTheRename();
    void removesOnlyItsOwnInterruptedWrites();
    void readerTellsMissingFromUnreadable();
};

void AtomicFileWriterTest::replacesTheWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("feed.xml");
    QVERIFY(writeFileAtomically(path, "a much longer first content").ok());
    // Shorter than the first content on purpose: writing over the old bytes in place would leave
    // their tail behind.
    QVERIFY(writeFileAtomically(path, "short").ok());
    QCOMPARE(readFile(path), QByteArray("short"));
    QCOMPARE(entries(dir), QStringList({ "feed.xml" }));

    // A file made piece by piece is their concatenation, empty pieces included.
    const QList<QByteArray> parts = { "<rss>", "", QByteArray(70000, 'x'), "</rss>" };
    FileIdentity written;
    QVERIFY(writeFileAtomically(
        path,
        [&](const FileSink &sink) {
            // Passes on the sink's answer and stops at the first refusal. The empty piece must
            // therefore be accepted like any other, or the write would end there as failed.
            return std::all_of(
                parts.cbegin(), parts.cend(), [&](const QByteArray &part) { return sink(part); });
        },
        &written)
                .ok());
    QCOMPARE(readFile(path), parts.join());
    // What the writer reports is what is on disk now.
    QCOMPARE(written, identifyFile(path));
    // No bytes at all is a valid content, not a failure. The file it leaves must also have a new
    // identity, so a holder of the old one can tell that the file was replaced.
    QVERIFY(writeFileAtomically(path, QByteArrayView()).ok());
    QCOMPARE(readFile(path), QByteArray());
    QVERIFY(!(identifyFile(path) == written));
}

void AtomicFileWriterTest::failsCleanly_data()
{
    QTest::addColumn<QString>("target");
    // The write must not create the folder; the test checks afterwards that "missing" still does
    // not exist.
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
    // The empty path is passed as it is, because joined to the folder it would name the folder and
    // test something else.
    const Outcome outcome = writeFileAtomically(target.isEmpty() ? target : dir.filePath(target), "bytes");
    QVERIFY(!outcome.ok());
    QVERIFY(!QFileInfo::exists(dir.filePath("missing")));
    QCOMPARE(readFile(dir.filePath("file")), QByteArray("x"));
    // Only "file" is expected: the folder made above is not listed, and a leftover temporary file
    // would be.
    QCOMPARE(entries(dir), QStringList({ "file" }));
}

void AtomicFileWriterTest::writeFailingPartWayKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("posts.json");
    const QByteArray old(1000, 'o');
    QVERIFY(writeFileAtomically(path, old).ok());

    Outcome outcome;
    {
        // The limit lasts only for this block, so the second write below fails for its own reason
        // and not because of the limit.
        FileSizeLimit limit(4096);
        // 1 MiB against a limit of 4096 bytes: the write can begin but not finish. The 1000 old
        // bytes must survive it.
        outcome = writeFileAtomically(path, QByteArray(1 << 20, 'n'));
    }

    QVERIFY(!outcome.ok());
    QCOMPARE(readFile(path), old);
    QCOMPARE(entries(dir), QStringList({ "posts.json" }));

    // So does a maker that gives up after some of its bytes reached the temporary file.
    outcome = writeFileAtomically(path, [](const FileSink &sink) {
        (void)sink("[{");
        // False from the maker fails the write even though the sink took its bytes, so the
        // half-made "[{" never replaces the posts.
        return false;
    });
    QVERIFY(!outcome.ok());
    QCOMPARE(readFile(path), old);
    QCOMPARE(entries(dir), QStringList({ "posts.json" }));
}

void AtomicFileWriterTest::keepsPermissionsOwnerAndWritesThroughLinks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("feed.xml");
    writeFile(path, "old");
    // The new file arrives by a rename and would bring its own permissions along, so the writer
    // has to carry over those of the file it replaces.
    const auto permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, permissions));
    QVERIFY(writeFileAtomically(path, "new").ok());
    // Qt also reports what the current user may do, in the User flags. They were not among the
    // flags set, so they are masked out before comparing.
    QCOMPARE(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), permissions);
    // Only root may give a file away, so only root's replacement can keep another user's file theirs.
    if (::geteuid() == 0) {
        const QByteArray native = QFile::encodeName(path);
        // User and group get different ids, so swapping them would show as well.
        QCOMPARE(::chown(native.constData(), 4321, 4322), 0);
        QVERIFY(writeFileAtomically(path, "newer").ok());
        // The word struct is needed because the function stat() hides the type of the same name.
        struct stat status
        {
        };
        QCOMPARE(::stat(native.constData(), &status), 0);
        QCOMPARE(status.st_uid, uid_t(4321));
        QCOMPARE(status.st_gid, gid_t(4322));
    }

    // The link stays a link; the file it names gets the bytes.
    QVERIFY(QDir(dir.path()).mkdir("real"));
    const QString real = dir.filePath("real/target.xml");
    writeFile(real, "before");
    const QString link = dir.filePath("link.xml");
    // Link and target are in different folders. Renaming onto the link's own path would replace
    // the link and leave target.xml with its old bytes.
    QVERIFY(QFile::link(real, link));
    QVERIFY(writeFileAtomically(link, "through").ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(real), QByteArray("through"));
    // The folder of the real file must be free of temporary files too.
    QCOMPARE(QDir(dir.filePath("real")).entryList(QDir::Files | QDir::Hidden), QStringList({ "target.xml" }));
}

void AtomicFileWriterTest::checkBeforeReplacingCanStopTheWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("posts.json");
    writeFile(path, "theirs");
    bool checked = false;
    // The maker writes nothing and succeeds, so if the check were ignored, an empty file would
    // take the place of "theirs".
    const Outcome outcome = writeFileAtomically(
        path, [](const FileSink &) { return true; }, nullptr,
        [&] {
            checked = true;
            // The new bytes are complete beside the file by now.
            return entries(dir).size() == 2 ? Outcome::failure(QStringLiteral("stop")) : Outcome::success();
        });
    QVERIFY(checked);
    QCOMPARE(outcome, Outcome::failure(QStringLiteral("stop")));
    QCOMPARE(readFile(path), QByteArray("theirs"));
    QCOMPARE(entries(dir), QStringList({ "posts.json" }));
}

// The rename of a save is durable only once the folder holding it is synced: the system calls of
// one write must open the folder itself and fsync that descriptor after the rename.
void AtomicFileWriterTest::syncsTheFolderAfterTheRename()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    QTemporaryDir dir;
    const QString log = dir.filePath("trace");
    const QString target = dir.filePath("posts.json");
    QProcess traced;
    // LeakSanitizer cannot run under ptrace; the sanitized build would fail the traced child.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    traced.setProcessEnvironment(environment);
    // Runs this same program under strace, following its threads and children (-f) and logging
    // only the calls that open, sync or rename. With the flag and the target as its only
    // arguments, main() makes one write and runs no tests.
    traced.start(strace,
        { QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-e"),
            QStringLiteral("trace=openat,open,fsync,fdatasync,rename,renameat,renameat2"),
            QStringLiteral("-o"), log, QCoreApplication::applicationFilePath(),
            QString::fromLatin1(kWriteFlag), target });
    QVERIFY2(traced.waitForFinished(30000), "the traced write did not end");
    // Comes before the exit code is compared, so a system that forbids tracing skips the test
    // instead of failing it.
    if (traced.exitCode() != 0 && readFile(log).contains("PTRACE"))
        QSKIP("this system does not allow tracing");
    QCOMPARE(traced.exitCode(), 0);
    QCOMPARE(readFile(target), QByteArray("durable"));

    const QList<QByteArray> lines = readFile(log).split('\n');
    qsizetype renamedAt = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The quote after the path keeps the temporary file's longer name from matching, and "= 0"
        // leaves out failed renames. With several matches the last one counts.
        if (lines[i].contains("rename") && lines[i].contains(QFile::encodeName(target) + "\"")
            && lines[i].trimmed().endsWith("= 0"))
            renamedAt = i;
    }
    QVERIFY2(renamedAt >= 0, "no rename onto the target in the trace");
    // Matches the folder's own path up to its closing quote, not a file inside it, and captures
    // the descriptor: a line ending in O_RDONLY|O_DIRECTORY) = 5 gives "5". The path is escaped
    // because it may hold characters special to the expression.
    const QRegularExpression openFolder(
        QStringLiteral("open(at)?\\(.*\"%1\", O_RDONLY[^,]*O_DIRECTORY[^,]*\\) = (\\d+)$")
            .arg(QRegularExpression::escape(dir.path())));
    QString folderDescriptor;
    bool synced = false;
    // Starts after the rename, as a sync before it says nothing about the new name. The folder
    // must be opened first; then only a successful fsync of that descriptor counts, such as
    // fsync(5) = 0. An fdatasync does not match.
    for (qsizetype i = renamedAt + 1; i < lines.size() && !synced; ++i) {
        const QString line = QString::fromLocal8Bit(lines[i]);
        const QRegularExpressionMatch opened = openFolder.match(line);
        if (opened.hasMatch())
            folderDescriptor = opened.captured(2);
        else if (!folderDescriptor.isEmpty()
            && QRegularExpression(QStringLiteral("fsync\\(%1\\)\\s+= 0$").arg(folderDescriptor))
                   .match(line)
                   .hasMatch())
            synced = true;
    }
    QVERIFY2(!folderDescriptor.isEmpty(), "the folder was not opened after the rename");
    QVERIFY2(synced, "the folder's descriptor was not synced");
}

void AtomicFileWriterTest::removesOnlyItsOwnInterruptedWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("posts.json");
    writeFile(path, "current");
    // What writes killed before their rename leave, and names that only look alike.
    const QStringList ours = { "posts.json.tolvo-save-a1b2c3", "rss_settings.json.tolvo-save-zzzzzz" };
    // Each of these misses on one point: another marker, capitals, three characters instead of
    // six, or feed.xml, which is not among the names passed.
    const QStringList others = { "posts.json.unreadable-20240101-120000",
        "posts.json.changed-20240101-120000", "posts.json.tolvo-save-ABCDEF", "posts.json.tolvo-save-abc",
        "posts.json.backup", "feed.xml.tolvo-save-a1b2c3", "notes.txt" };
    for (const QString &name : ours + others)
        writeFile(dir.filePath(name), "x");
    // A folder or a link with one of those names is not something Tolvo wrote.
    QVERIFY(QDir(dir.path()).mkdir("posts.json.tolvo-save-folder"));
    // "folder" and "linked" are six lowercase letters, so the names alone would match; only the
    // kind of entry saves them.
    QVERIFY(QFile::link(dir.filePath("notes.txt"), dir.filePath("posts.json.tolvo-save-linked")));
    QVERIFY(isInterruptedWrite("posts.json.tolvo-save-a1b2c3", "posts.json"));
    // Five characters after the marker, one too few.
    QVERIFY(!isInterruptedWrite("posts.json.tolvo-save-a1b2c", "posts.json"));

    QCOMPARE(removeInterruptedWrites(dir.path(), { "posts.json", "rss_settings.json" }), 2);
    // The saved file itself stays, and so does the link. The folder is not in the list, so it is
    // checked separately.
    QStringList expected = others + QStringList({ "posts.json", "posts.json.tolvo-save-linked" });
    expected.sort();
    QCOMPARE(entries(dir), expected);
    QVERIFY(QFileInfo(dir.filePath("posts.json.tolvo-save-folder")).isDir());
}

void AtomicFileWriterTest::readerTellsMissingFromUnreadable()
{
    QTemporaryDir dir;
    QCOMPARE(readFileSafely(dir.filePath("nothing")).status, FileContents::Status::Missing);
    const FileContents folder = readFileSafely(dir.path());
    QCOMPARE(folder.status, FileContents::Status::Unreadable);
    // The message carries only the last part of the path, not the whole of it.
    QCOMPARE(folder.error, QStringLiteral("%1 is not a regular file").arg(QFileInfo(dir.path()).fileName()));
    writeFile(dir.filePath("empty"), QByteArray());
    const FileContents empty = readFileSafely(dir.filePath("empty"));
    // An empty file is a successful read, so callers have to look at the status: the bytes are
    // empty for a missing file as well.
    QCOMPARE(empty.status, FileContents::Status::Read);
    QVERIFY(empty.bytes.isEmpty());
    writeFile(dir.filePath("data"), "12345");
    const FileContents data = readFileSafely(dir.filePath("data"));
    QCOMPARE(data.bytes, QByteArray("12345"));
    QCOMPARE(data.identity, identifyFile(dir.filePath("data")));
    // One byte over the limit, as a sparse file: nothing of it is read.
    QFile sparse(dir.filePath("sparse"));
    // resize() extends the file without writing its content, so going past the limit costs hardly
    // any disk space.
    QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.resize(kFileSizeLimit + 1));
    sparse.close();
    const FileContents tooLarge = readFileSafely(sparse.fileName());
    QCOMPARE(tooLarge.status, FileContents::Status::Unreadable);
    // The size is in decimal units and the limit in binary ones: 1 GiB and one byte is
    // 1,073,741,825 bytes, or 1.07 GB, shown as 1.1 GB.
    QCOMPARE(tooLarge.error, QStringLiteral("sparse is too large (1.1 GB; the limit is 1 GiB)"));
    QVERIFY(tooLarge.bytes.isEmpty());
}

int main(int argc, char **argv)
{
    // Has to come before QTest sees the arguments, since it would reject the unknown flag. The
    // exit code tells the tracing test whether the write succeeded, and "durable" is the content
    // it then looks for.
    if (argc == 3 && std::strcmp(argv[1], kWriteFlag) == 0)
        return writeFileAtomically(QString::fromLocal8Bit(argv[2]), "durable").ok() ? 0 : 1;
    QCoreApplication app(argc, argv);
    AtomicFileWriterTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_atomicfilewriter.moc"

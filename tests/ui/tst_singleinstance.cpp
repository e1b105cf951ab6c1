// One Tolvo per Documents folder, with the real app: a second start brings the first window to the
// front and ends; a socket left by a killed first start never keeps the next one from running.
#include "AppProcess.h"
#include "TestEnvironment.h"
#include "model/SingleInstance.h"
#include "platform/FileLocations.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QByteArray kBroughtToFront
    = "Tolvo is already open for this Documents folder; its window was brought to the front.\n";

// An environment variable set, or unset for a null value, for as long as this lives.
class EnvironmentVariable
{
public:
    EnvironmentVariable(const char *name, const QByteArray &value)
        : m_name(name)
        , m_before(qgetenv(name))
    {
        set(value);
    }
    ~EnvironmentVariable() { set(m_before); }
    Q_DISABLE_COPY_MOVE(EnvironmentVariable)

private:
    void set(const QByteArray &value) const
    {
        if (value.isNull())
            qunsetenv(m_name);
        else
            qputenv(m_name, value);
    }

    const char *m_name;
    QByteArray m_before;
};

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void secondStartActivatesTheFirst();
    void anotherTemporaryFolderIsTheSameInstance_data();
    void anotherTemporaryFolderIsTheSameInstance();
    void aCrashedStartNeverBlocks();
    void otherFoldersAreOtherInstances();
    void aFolderReachedThroughALinkIsOneInstance();
};

void SingleInstanceTest::secondStartActivatesTheFirst()
{
    TemporaryHome home;
    QDir().mkpath(home.documents());
    const QString name = SingleInstance(FileLocations::documentsDirectory()).serverName();
    const std::unique_ptr<QProcess> first = startApp(QStringLiteral(TOLVO_APP));
    QVERIFY(first->waitForStarted(10000));
    QVERIFY2(listening(name, 20000), first->readAllStandardError().constData());

    const std::unique_ptr<QProcess> second = startApp(QStringLiteral(TOLVO_APP));
    QVERIFY2(second->waitForFinished(20000), "the second start did not end");
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QCOMPARE(second->exitCode(), 0);
    // Said only once the first has answered that its window came to the front.
    QCOMPARE(second->readAllStandardOutput(), kBroughtToFront);
    QCOMPARE(first->state(), QProcess::Running);
    stop(*first);
}

void SingleInstanceTest::anotherTemporaryFolderIsTheSameInstance_data()
{
    QTest::addColumn<bool>("sessionRuntime");
    QTest::newRow("no XDG_RUNTIME_DIR, as for root") << false;
    QTest::newRow("the session's XDG_RUNTIME_DIR") << true;
}

// A start from a shell whose TMPDIR differs (a terminal, the desktop's launcher) still finds the first.
void SingleInstanceTest::anotherTemporaryFolderIsTheSameInstance()
{
    QFETCH(bool, sessionRuntime);
    TemporaryHome home;
    QDir().mkpath(home.documents());
    QTemporaryDir runtime;
    const EnvironmentVariable session(
        "XDG_RUNTIME_DIR", sessionRuntime ? QFile::encodeName(runtime.path()) : QByteArray());
    QTemporaryDir shellTemporary;
    std::unique_ptr<QProcess> first;
    QString name;
    {
        const EnvironmentVariable shell("TMPDIR", QFile::encodeName(shellTemporary.path()));
        first = startApp(QStringLiteral(TOLVO_APP));
        // Where a bare name would put the socket: under that TMPDIR.
        name = QDir(shellTemporary.path())
                   .filePath(SingleInstance(FileLocations::documentsDirectory()).serverName());
    }
    QVERIFY(first->waitForStarted(10000));
    QVERIFY2(listening(name, 20000), first->readAllStandardError().constData());

    const std::unique_ptr<QProcess> second = startApp(QStringLiteral(TOLVO_APP));
    const bool ended = second->waitForFinished(8000);
    const QByteArray said = second->readAllStandardOutput();
    if (!ended)
        stop(*second);
    stop(*first);
    QVERIFY2(ended, "the second start opened another window over the same folder");
    QCOMPARE(said, kBroughtToFront);
}

void SingleInstanceTest::aCrashedStartNeverBlocks()
{
    TemporaryHome home;
    QDir().mkpath(home.documents());
    const QString name = SingleInstance(FileLocations::documentsDirectory()).serverName();
    const std::unique_ptr<QProcess> crashed = startApp(QStringLiteral(TOLVO_APP));
    QVERIFY(crashed->waitForStarted(10000));
    QVERIFY(listening(name, 20000));
    crashed->kill();
    QVERIFY(crashed->waitForFinished(10000));

    // Its socket is left behind; the next start takes over instead of asking it.
    const std::unique_ptr<QProcess> next = startApp(QStringLiteral(TOLVO_APP));
    QVERIFY(next->waitForStarted(10000));
    QVERIFY(listening(name, 20000));
    QTest::qWait(500);
    QCOMPARE(next->state(), QProcess::Running);
    QVERIFY(next->readAllStandardOutput().isEmpty());

    const std::unique_ptr<QProcess> another = startApp(QStringLiteral(TOLVO_APP));
    QVERIFY(another->waitForFinished(20000));
    QCOMPARE(another->readAllStandardOutput(), kBroughtToFront);
    stop(*next);
}

void SingleInstanceTest::otherFoldersAreOtherInstances()
{
    TemporaryHome one;
    const QString first = SingleInstance(FileLocations::documentsDirectory()).serverName();
    QCOMPARE(SingleInstance(FileLocations::documentsDirectory()).serverName(), first);
    TemporaryHome two;
    QVERIFY(SingleInstance(FileLocations::documentsDirectory()).serverName() != first);
}

// A home reached through a link: the first start finds no Documents folder and its first save makes
// one; the next start must still find the first.
void SingleInstanceTest::aFolderReachedThroughALinkIsOneInstance()
{
    QTemporaryDir base;
    QVERIFY(QDir(base.path()).mkdir("real"));
    QVERIFY(QFile::link(base.filePath("real"), base.filePath("link")));
    const QString throughLink = base.filePath("link/Documents");
    const QString before = SingleInstance(throughLink).serverName();
    QVERIFY(QDir().mkpath(throughLink));
    QCOMPARE(SingleInstance(throughLink).serverName(), before);
    QCOMPARE(SingleInstance(base.filePath("real/Documents")).serverName(), before);
    QVERIFY(SingleInstance(base.filePath("real/Other")).serverName() != before);
}

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"

/*
 * Runs FeedPublisher against an SSH server started for the tests, and against local paths, and
 * checks what ends up on disk as well as what is reported. A typical case writes known_hosts,
 * publishes through publish(), which turns the finished signal into an Outcome, and compares the
 * target file with the bytes renderRSSFeed() gives. The server is shared by the cases, while
 * init() gives each case a new home folder and a site folder without files. The harder cases
 * interrupt a running upload: uploadHasBegun() tells when to strike, then the server, its SFTP
 * process or the LinkRelay in between is stopped, or the publish is cancelled. They check that the
 * old feed survives and that the outcome comes in time.
 */
#include "LinkRelay.h"
#include "SampleBlog.h"
#include "SshServer.h"
#include "TestEnvironment.h"

#include "feed/RSSFeedWriter.h"
#include "publish/FeedPublisher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <unistd.h>

using namespace std::chrono_literals;

/// Publishing to a real OpenSSH server on 127.0.0.1 and to local files.
class FeedPublisherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase() once, and init() and cleanup() around each case, which for a
    // data-driven case means around each row. A slot whose name ends in _data only fills the table
    // for the slot of the same name.
    void initTestCase();
    void init();
    void cleanup();

    void firstPublishWritesWhatExportWrites();
    void laterPublishReplacesTheFeed();
    void laterPublishKeepsThePermissions();
    void linkedFeedIsWrittenThrough();
    void unknownHostNeedsConsent_data();
    void unknownHostNeedsConsent();
    void changedHostKeyIsRefused();
    void revokedHostKeyIsRefused_data();
    void revokedHostKeyIsRefused();
    void wrongKeyIsRefusedWithTheServersReason();
    void keyPassphraseIsAskedFor_data();
    void keyPassphraseIsAskedFor();
    void interruptedUploadKeepsTheOldFeed_data();
    void interruptedUploadKeepsTheOldFeed();
    void silentServerFailsAfterTheLimit();
    void cancelDuringAStallEndsAtOnce();
    void hungSftpFailsAfterTheLimit();
    void stalledLinkEndsSoon_data();
    void stalledLinkEndsSoon();
    void cancelWhileTheFeedIsReplacedReportsTheOutcome();
    void serverRefusalsAreExplained_data();
    void serverRefusalsAreExplained();
    void quickChangesCoalesce();
    void localTargetIsWrittenAtomically();
    void cancelledLocalPublishKeepsTheOldFeed();
    void localTargetFailures_data();
    void localTargetFailures();

private:
    // Settings that differ between cases only in the target, which may be an sftp address, a local
    // path or something invalid.
    [[nodiscard]] RSSSettings settingsFor(const QString &target) const;
    void trustServer() const;
    /// Trusts the server's key when it is reached through a relay at port.
    void trustServerAt(int port) const;
    /// The feed's address on the server, reached through the relay.
    [[nodiscard]] QString addressThrough(const LinkRelay &link) const;
    void useClientKey(const QString &key) const;
    [[nodiscard]] QStringList siteFiles() const;
    /// Waits until the upload's temporary file has taken some bytes, well before its end.
    [[nodiscard]] bool uploadHasBegun() const;
    /// Publishes and waits for the outcome.
    [[nodiscard]] Outcome publish(
        FeedPublisher &publisher, const RSSSettings &settings, const QList<BlogPost> &posts);

    // Kept from case to case, so what a case does to it lasts: a changed host key, an authorized
    // client key, a folder left in the site. A case that pauses it must resume it.
    std::unique_ptr<SshServer> m_server;
    // Belongs to a single case: its .ssh folder holds the client key and the known_hosts file that
    // the case sets up.
    std::unique_ptr<TemporaryHome> m_home;
};

namespace {

/// About ten megabytes of feed.
QList<BlogPost> largePosts()
{
    // 2000 descriptions of 5000 letters make 10,000,000 characters, one byte each in UTF-8 because
    // i % 26 keeps them between a (0) and z (25). Titles and markup come on top, so the feed is
    // larger than that, long enough to be caught half uploaded.
    QList<BlogPost> posts;
    for (int i = 0; i < 2000; ++i) {
        BlogPost post = titledPost(QStringLiteral("Post %1").arg(i));
        post.description = QString(5000, QChar(u'a' + i % 26));
        posts.append(post);
    }
    return posts;
}

QByteArray exported(const RSSSettings &settings, const QList<BlogPost> &posts)
{
    // The cases compare whole files with this, so they hold only while renderRSSFeed() gives the
    // same bytes whenever it gets the same settings and posts.
    return renderRSSFeed(settings, posts);
}

} // namespace

void FeedPublisherTest::initTestCase()
{
    // The developer's own agent would log in with keys this test does not control.
    qunsetenv("SSH_AUTH_SOCK");
    m_server = std::make_unique<SshServer>();
    // A failure here makes Qt Test skip the cases altogether, so they need not check again that a
    // first server came up.
    QVERIFY2(m_server->failure().isEmpty(), qPrintable(m_server->failure()));
}

// Also empties the site folder, hidden files included: a temporary file left by an earlier case
// would make uploadHasBegun() return true before the new upload has written anything. Subfolders
// are not touched, so a case that makes one removes it itself.
void FeedPublisherTest::init()
{
    // A case that killed the server leaves the next one a new server.
    if (!m_server->isRunning())
        m_server = std::make_unique<SshServer>();
    QVERIFY2(m_server->failure().isEmpty(), qPrintable(m_server->failure()));
    m_home = std::make_unique<TemporaryHome>();
    QVERIFY(QDir().mkpath(m_home->path() + "/.ssh"));
    useClientKey(m_server->clientKey());
    for (const QString &name : QDir(m_server->siteFolder()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY(QFile::remove(QDir(m_server->siteFolder()).filePath(name)));
}

void FeedPublisherTest::cleanup()
{
    // Destroyed here and not by the assignment in init(), which would construct the next home
    // while this one still exists.
    m_home.reset();
}

RSSSettings FeedPublisherTest::settingsFor(const QString &target) const
{
    RSSSettings settings { QStringLiteral("Ann's blog"), QStringLiteral("https://ann.example"),
        QStringLiteral("Notes"), target, false };
    return settings;
}

void FeedPublisherTest::trustServer() const
{
    // Replaces the whole file, so the server's current key is the only one known. Call it again
    // after anything that changes the key or the port.
    writeFile(m_home->path() + "/.ssh/known_hosts", m_server->knownHostsLine());
}

void FeedPublisherTest::trustServerAt(int port) const
{
    QByteArray line = m_server->knownHostsLine();
    line.replace(
        QStringLiteral("]:%1 ").arg(m_server->port()).toUtf8(), QStringLiteral("]:%1 ").arg(port).toUtf8());
    writeFile(m_home->path() + "/.ssh/known_hosts", line);
}

QString FeedPublisherTest::addressThrough(const LinkRelay &link) const
{
    // No slash stands between %2 and %3: the site folder has to be an absolute path, whose leading
    // slash ends the port.
    return QStringLiteral("sftp://%1@127.0.0.1:%2%3/feed.xml")
        .arg(m_server->user())
        .arg(link.port())
        .arg(m_server->siteFolder());
}

void FeedPublisherTest::useClientKey(const QString &key) const
{
    // QFile::copy() does not overwrite, so the key installed by init() is removed first. The
    // permissions are set after the copy, which would otherwise keep those of the source; ssh
    // wants a private key closed to everyone but its owner.
    const QString installed = m_home->path() + "/.ssh/id_ed25519";
    QFile::remove(installed);
    QVERIFY(QFile::copy(key, installed));
    QFile::setPermissions(installed, QFile::ReadOwner | QFile::WriteOwner);
}

QStringList FeedPublisherTest::siteFiles() const
{
    // Hidden files are listed so that a temporary upload left behind shows up in the comparison.
    // Folders are not listed, but a link to a file is.
    return QDir(m_server->siteFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

bool FeedPublisherTest::uploadHasBegun() const
{
    // Polls without running the event loop, so the upload has to advance on the publisher's worker
    // while this thread is blocked, and signals queued for this thread stay undelivered until the
    // caller waits. feed.xml is passed over because it may be the old feed. Gives up after 20
    // seconds with false.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20000) {
        for (const QFileInfo &file : QDir(m_server->siteFolder()).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (file.fileName() != "feed.xml" && file.size() > 0)
                return true;
        }
        // A tenth of a millisecond: the caller must get its turn while most of the upload is still
        // to come.
        QThread::usleep(100);
    }
    return false;
}

Outcome FeedPublisherTest::publish(
    FeedPublisher &publisher, const RSSSettings &settings, const QList<BlogPost> &posts)
{
    // The spy exists before publish() is called, and is looked at before waiting, because an
    // outcome may already be reported during the call; wait() alone would then sit out the 30
    // seconds for a second signal. A timeout comes back as an ordinary failure, so a case that
    // expects a refusal has to check the error or the message too, not just ok().
    QSignalSpy finished(&publisher, &FeedPublisher::finished);
    publisher.publish(settings, posts);
    if (finished.isEmpty() && !finished.wait(30000))
        return Outcome::failure(QStringLiteral("no outcome within 30 seconds"));
    return finished.constFirst().constFirst().value<Outcome>();
}

void FeedPublisherTest::firstPublishWritesWhatExportWrites()
{
    // Without this line the unknown host would raise a question that nobody here answers.
    trustServer();
    FeedPublisher publisher;
    QSignalSpy running(&publisher, &FeedPublisher::runningChanged);
    const RSSSettings settings = settingsFor(m_server->sftpAddress("feed.xml"));
    // Accents, a symbol outside Latin-1 and the characters < > & show that neither the encoding
    // nor the escaping changes on the way to the server.
    const QList<BlogPost> posts = titledPosts({ "Café ☕", "Second <post> & more" });

    const Outcome outcome = publish(publisher, settings, posts);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(readFile(m_server->siteFolder() + "/feed.xml"), exported(settings, posts));
    QCOMPARE(siteFiles(), QStringList { "feed.xml" });
    QVERIFY(!publisher.failed());
    QVERIFY2(publisher.message().startsWith("Published to " + m_server->sftpAddress("feed.xml") + " at "),
        qPrintable(publisher.message()));
    // Once when the publish starts and once when it ends; a higher count would mean that the state
    // flickered in between.
    QCOMPARE(running.count(), 2);
    QVERIFY(!publisher.running());
}

void FeedPublisherTest::laterPublishReplacesTheFeed()
{
    trustServer();
    FeedPublisher publisher;
    const RSSSettings settings = settingsFor(m_server->sftpAddress("feed.xml"));
    // The longer feed goes first: if the shorter one were written over it without cutting the
    // file, the tail of the longer one would remain and the comparison would fail.
    const QList<BlogPost> longer = titledPosts({ "One", "Two", "Three", "Four" });
    QVERIFY(publish(publisher, settings, longer).ok());

    const QList<BlogPost> shorter = titledPosts({ "Only" });
    const Outcome outcome = publish(publisher, settings, shorter);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(readFile(m_server->siteFolder() + "/feed.xml"), exported(settings, shorter));
    QCOMPARE(siteFiles(), QStringList { "feed.xml" });
}

// As a local publish does: a feed made readable by the web server's group alone stays so.
void FeedPublisherTest::laterPublishKeepsThePermissions()
{
    trustServer();
    FeedPublisher publisher;
    const RSSSettings settings = settingsFor(m_server->sftpAddress("feed.xml"));
    QVERIFY(publish(publisher, settings, titledPosts({ "One" })).ok());
    const QString feed = m_server->siteFolder() + "/feed.xml";
    // Mode 0640. It differs from the usual result of creating a file, so a feed put in place with
    // default permissions would be noticed.
    const QFile::Permissions groupOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(feed, groupOnly));

    const QList<BlogPost> posts = titledPosts({ "Two" });
    QVERIFY(publish(publisher, settings, posts).ok());
    QCOMPARE(readFile(feed), exported(settings, posts));
    // On Unix, Qt reports the current user's rights in the User flags besides the Owner flags. For
    // 0640 it returns ReadUser and WriteUser as well, which are masked out before comparing.
    QCOMPARE(QFileInfo(feed).permissions() & ~(QFile::ReadUser | QFile::WriteUser), groupOnly);
}

// The feed on the server is a link into the web root: the file it names gets the new feed.
void FeedPublisherTest::linkedFeedIsWrittenThrough()
{
    trustServer();
    const QString site = m_server->siteFolder();
    // A run of this case that failed half-way leaves www behind, since init() removes files only,
    // and mkdir() would then fail.
    QDir(site + "/www").removeRecursively();
    QVERIFY(QDir(site).mkdir("www"));
    writeFile(site + "/www/feed.xml", "old");
    // The link's target is relative, so it is resolved from the folder that holds the link, not
    // from the working folder of the test or the server.
    QVERIFY(QFile::link("www/feed.xml", site + "/feed.xml"));
    FeedPublisher publisher;
    const RSSSettings settings = settingsFor(m_server->sftpAddress("feed.xml"));
    const QList<BlogPost> posts = titledPosts({ "Through the link" });
    const Outcome outcome = publish(publisher, settings, posts);

    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(readFile(site + "/www/feed.xml"), exported(settings, posts));
    // Renaming a new file over the link's own name would give readers the right feed as well, but
    // turn the link into a plain file; this tells the two apart.
    QVERIFY(QFileInfo(site + "/feed.xml").isSymLink());
    QCOMPARE(siteFiles(), QStringList { "feed.xml" });
    // The temporary file may have been made beside the link or beside the real file, so both
    // folders are checked for leftovers.
    QCOMPARE(QDir(site + "/www").entryList(QDir::Files | QDir::Hidden), QStringList { "feed.xml" });
    // serverRefusalsAreExplained() expects www to hold nothing but the file it puts there, and
    // init() would not remove this folder.
    QVERIFY(QDir(site + "/www").removeRecursively());
}

void FeedPublisherTest::unknownHostNeedsConsent_data()
{
    QTest::addColumn<bool>("knownHostsExists");
    QTest::addColumn<bool>("trusted");
    // A missing known_hosts and an empty one are separate rows because both must lead to the
    // question, and with consent the missing file has to be created.
    QTest::newRow("no known_hosts, refused") << false << false;
    QTest::newRow("no known_hosts, trusted") << false << true;
    QTest::newRow("empty known_hosts, refused") << true << false;
    QTest::newRow("empty known_hosts, trusted") << true << true;
}

void FeedPublisherTest::unknownHostNeedsConsent()
{
    QFETCH(bool, knownHostsExists);
    QFETCH(bool, trusted);
    const QString knownHosts = m_home->path() + "/.ssh/known_hosts";
    if (knownHostsExists)
        writeFile(knownHosts, {});

    FeedPublisher publisher;
    QSignalSpy asked(&publisher, &FeedPublisher::hostKeyQuestion);
    // With the publisher as context the lambda runs in the publisher's thread, whichever thread
    // emits the signal. publish() waits in an event loop meanwhile, so the answer can get through.
    connect(&publisher, &FeedPublisher::hostKeyQuestion, &publisher,
        [&](const QString &, const QString &, const QString &) { publisher.answerHostKey(trusted); });
    const RSSSettings settings = settingsFor(m_server->sftpAddress("feed.xml"));
    const QList<BlogPost> posts = titledPosts({ "Hello" });
    const Outcome outcome = publish(publisher, settings, posts);

    QCOMPARE(asked.count(), 1);
    QCOMPARE(asked[0][0].toString(), QStringLiteral("127.0.0.1"));
    QCOMPARE(asked[0][1].toString(), QStringLiteral("ED25519"));
    QCOMPARE(asked[0][2].toString(), m_server->fingerprint());
    // Checked by itself, because the comparison above would also pass if both sides used some
    // other notation.
    QVERIFY(asked[0][2].toString().startsWith("SHA256:"));
    if (!trusted) {
        QVERIFY(!outcome.ok());
        QVERIFY2(publisher.message().startsWith("Could not publish: "), qPrintable(publisher.message()));
        QVERIFY2(outcome.error.contains("not known"), qPrintable(outcome.error));
        QVERIFY(siteFiles().isEmpty());
        QVERIFY(!readFile(knownHosts).contains(m_server->knownHostsLine().split(' ').value(2)));
        return;
    }
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(readFile(m_server->siteFolder() + "/feed.xml"), exported(settings, posts));
    // Split at spaces, a known_hosts line gives the host (0), the key type (1) and the key (2);
    // trimming drops the line end. Only the key is looked for, so the case does not depend on how
    // the rest of the stored line is written.
    QVERIFY(readFile(knownHosts).contains(m_server->knownHostsLine().split(' ').value(2).trimmed()));
    // Remembered: the next publish asks nothing.
    QVERIFY(publish(publisher, settings, posts).ok());
    QCOMPARE(asked.count(), 1);
}

void FeedPublisherTest::changedHostKeyIsRefused()
{
    // The old key has to be recorded before the server changes it; the other way round known_hosts
    // would match and the publish would succeed.
    trustServer();
    const QByteArray knownBefore = readFile(m_home->path() + "/.ssh/known_hosts");
    QVERIFY(m_server->changeHostKey());
    FeedPublisher publisher;
    QSignalSpy asked(&publisher, &FeedPublisher::hostKeyQuestion);
    const Outcome outcome
        = publish(publisher, settingsFor(m_server->sftpAddress("feed.xml")), titledPosts({ "Hi" }));

    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error.contains("host key of 127.0.0.1 has changed"), qPrintable(outcome.error));
    // The fingerprint is asked for after the change, so the message has to show the key the server
    // presents now, not the one in known_hosts.
    QVERIFY2(outcome.error.contains(m_server->fingerprint()), qPrintable(outcome.error));
    QCOMPARE(asked.count(), 0);
    QVERIFY(siteFiles().isEmpty());
    // The mismatch must not be settled by replacing or adding a line, or the next publish would
    // accept the new key without a word.
    QCOMPARE(readFile(m_home->path() + "/.ssh/known_hosts"), knownBefore);
}

void FeedPublisherTest::revokedHostKeyIsRefused_data()
{
    QTest::addColumn<QByteArray>("knownHosts"); // %k: the server's key type and key
    QTest::newRow("revoked for every host") << QByteArray("@revoked * %k\n");
    // The first line alone would let the publish through: a revocation outweighs a matching entry,
    // even one that stands before it.
    QTest::newRow("revoked and also trusted")
        << QByteArray("[127.0.0.1]:%p %k\n@revoked [127.0.0.1]:%p %k\n");
    QTest::newRow("revoked for another host") << QByteArray("@revoked other.example %k revoked there\n");
}

// OpenSSH never accepts a key that known_hosts marks "@revoked"; neither may a click.
void FeedPublisherTest::revokedHostKeyIsRefused()
{
    QFETCH(QByteArray, knownHosts);
    const QByteArray line = m_server->knownHostsLine().trimmed();
    knownHosts.replace("%k", line.mid(line.indexOf(' ') + 1));
    knownHosts.replace("%p", QByteArray::number(m_server->port()));
    writeFile(m_home->path() + "/.ssh/known_hosts", knownHosts);
    FeedPublisher publisher;
    QSignalSpy asked(&publisher, &FeedPublisher::hostKeyQuestion);
    // Consents to whatever is asked. Should a question come after all, the case fails at once on
    // its checks instead of waiting out the 30 seconds.
    connect(&publisher, &FeedPublisher::hostKeyQuestion, &publisher, [&] { publisher.answerHostKey(true); });
    const Outcome outcome
        = publish(publisher, settingsFor(m_server->sftpAddress("feed.xml")), titledPosts({ "Hi" }));

    QVERIFY(!outcome.ok());
    QVERIFY2(outcome.error.contains("marked as revoked"), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains(m_server->fingerprint()), qPrintable(outcome.error));
    QCOMPARE(asked.count(), 0);
    QVERIFY(siteFiles().isEmpty());
    QCOMPARE(readFile(m_home->path() + "/.ssh/known_hosts"), knownHosts);
}

void FeedPublisherTest::wrongKeyIsRefusedWithTheServersReason()
{
    trustServer();
    QTemporaryDir keys;
    // This key is never passed to authorizeKey(), so the server has no reason to accept it. It
    // takes the place of the one init() installed.
    QVERIFY(SshServer::makeKey(keys.filePath("other")));
    useClientKey(keys.filePath("other"));
    FeedPublisher publisher;
    QSignalSpy passwordAsked(&publisher, &FeedPublisher::passwordQuestion);
    const Outcome outcome
        = publish(publisher, settingsFor(m_server->sftpAddress("feed.xml")), titledPosts({ "Hi" }));

    QVERIFY(!outcome.ok());
    // The server's answer: access denied, and the one method it would take.
    QVERIFY2(outcome.error.contains("refused the login of " + m_server->user()), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains("Access denied", Qt::CaseInsensitive), qPrintable(outcome.error));
    QVERIFY2(outcome.error.contains("publickey"), qPrintable(outcome.error));
    // The server takes public keys only, so asking for a password could not help and must not
    // happen.
    QCOMPARE(passwordAsked.count(), 0);
    QVERIFY(siteFiles().isEmpty());
}

void FeedPublisherTest::keyPassphraseIsAskedFor_data()
{
    QTest::addColumn<bool>("authorized");
    QTest::addColumn<QStringList>("answers"); // refused once they run out
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("error"); // empty: published; %key: the key's file
    QTest::newRow("right passphrase") << true << QStringList { "correct horse" } << 1 << "";
    QTest::newRow("wrong, then right") << true << QStringList { "wrong", "correct horse" } << 2 << "";
    QTest::newRow("refused") << true << QStringList() << 1 << "Cancelled";
    // Three wrong answers are the limit. A fourth question would find the list empty and be
    // refused, which the expected count of 3 would catch.
    QTest::newRow("wrong three times")
        << true << QStringList { "a", "b", "c" } << 3 << "The passphrase of the key %key was not accepted";
    // As ssh: a key the server would not take is not worth its passphrase.
    QTest::newRow("key the server does not take") << false << QStringList { "correct horse" } << 0
                                                  << "The server refused the login of %user: Access denied";
}

// ssh's usual set-up: ~/.ssh/id_ed25519 has a passphrase and no agent runs.
void FeedPublisherTest::keyPassphraseIsAskedFor()
{
    QFETCH(bool, authorized);
    QFETCH(QStringList, answers);
    QFETCH(int, asked);
    QFETCH(QString, error);
    trustServer();
    QTemporaryDir keys;
    // Each row makes a key of its own. The server is shared between the rows, so a key authorized
    // in an earlier one could still be accepted and spoil the row that needs an unknown key.
    QVERIFY(SshServer::makeKey(keys.filePath("protected"), "correct horse"));
    if (authorized)
        QVERIFY(m_server->authorizeKey(keys.filePath("protected.pub")));
    useClientKey(keys.filePath("protected"));
    const QString keyFile = m_home->path() + "/.ssh/id_ed25519";

    FeedPublisher publisher;
    QSignalSpy passphraseAsked(&publisher, &FeedPublisher::passphraseQuestion);
    QSignalSpy passwordAsked(&publisher, &FeedPublisher::passwordQuestion);
    // Hands out the row's answers in order, then refuses. With "wrong" and "correct horse" the
    // first question takes "wrong", the second the right one, and the list is empty. The list is
    // declared before the publisher and so outlives the lambda that refers to it.
    connect(&publisher, &FeedPublisher::passphraseQuestion, &publisher, [&] {
        if (answers.isEmpty())
            publisher.refusePassword();
        else
            publisher.answerPassword(answers.takeFirst());
    });
    const RSSSettings settings = settingsFor(m_server->sftpAddress("feed.xml"));
    const QList<BlogPost> posts = titledPosts({ "Hi" });
    const Outcome outcome = publish(publisher, settings, posts);

    QCOMPARE(passphraseAsked.count(), asked);
    // The question has to name the key's file, so that the user knows which passphrase is meant.
    for (const QList<QVariant> &question : passphraseAsked)
        QCOMPARE(question.constFirst().toString(), keyFile);
    QCOMPARE(passwordAsked.count(), 0);
    if (error.isEmpty()) {
        QVERIFY2(outcome.ok(), qPrintable(outcome.error));
        QCOMPARE(readFile(m_server->siteFolder() + "/feed.xml"), exported(settings, posts));
        return;
    }
    error.replace("%key", keyFile).replace("%user", m_server->user());
    // Only the beginning is compared, because the server's own details may follow the expected
    // text.
    QVERIFY2(outcome.error.startsWith(error), qPrintable(outcome.error));
    QCOMPARE(publisher.message(), "Could not publish: " + outcome.error);
    QVERIFY(siteFiles().isEmpty());
}

void FeedPublisherTest::interruptedUploadKeepsTheOldFeed_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("server killed") << false;
    QTest::newRow("cancelled") << true;
}

void FeedPublisherTest::interruptedUploadKeepsTheOldFeed()
{
    QFETCH(bool, cancel);
    trustServer();
    FeedPublisher publisher;
    const RSSSettings settings = settingsFor(m_server->sftpAddress("feed.xml"));
    const QList<BlogPost> old = titledPosts({ "Old" });
    QVERIFY(publish(publisher, settings, old).ok());
    const QByteArray oldFeed = readFile(m_server->siteFolder() + "/feed.xml");

    const QList<BlogPost> large = largePosts();
    // Guards the case itself: with a small feed the upload could be over before it is interrupted.
    QVERIFY(exported(settings, large).size() > 10'000'000);
    // Created after the first publish, so that it counts outcomes of the large one only.
    QSignalSpy finished(&publisher, &FeedPublisher::finished);
    publisher.publish(settings, large);

    // Interrupted once the temporary file has taken some bytes, well before its end.
    QVERIFY(uploadHasBegun());
    if (cancel) {
        publisher.cancel();
        // At once: no waiting for the worker.
        QCOMPARE(finished.count(), 1);
        QVERIFY(!publisher.running());
        QCOMPARE(publisher.message(), QStringLiteral("Could not publish: Cancelled"));
    } else {
        // The server stays dead for the rest of this case; init() starts another one for the next.
        m_server->kill();
        QVERIFY(finished.wait(30000));
        QVERIFY(publisher.failed());
        QVERIFY2(publisher.message().startsWith("Could not publish: "), qPrintable(publisher.message()));
    }
    QVERIFY(publisher.failed());
    QCOMPARE(readFile(m_server->siteFolder() + "/feed.xml"), oldFeed);

    if (cancel) {
        // The upload stops and takes its temporary file away; the server is still there to do it.
        QTRY_COMPARE_WITH_TIMEOUT(siteFiles(), QStringList { "feed.xml" }, 10000);
        // The worker ends later than cancel() does, and its late result must not be reported as a
        // second outcome.
        QCOMPARE(finished.count(), 1);
    }
}

void FeedPublisherTest::silentServerFailsAfterTheLimit()
{
    trustServer();
    // Two seconds is the silence limit, short enough for a test; it appears as "2 seconds" in the
    // message.
    FeedPublisher publisher(2s);
    const RSSSettings settings = settingsFor(m_server->sftpAddress("feed.xml"));
    QVERIFY(publish(publisher, settings, titledPosts({ "Old" })).ok());
    const QByteArray oldFeed = readFile(m_server->siteFolder() + "/feed.xml");

    QSignalSpy finished(&publisher, &FeedPublisher::finished);
    publisher.publish(settings, largePosts());
    QVERIFY(uploadHasBegun());
    m_server->pause(true);
    QElapsedTimer silent;
    silent.start();
    QVERIFY(finished.wait(20000));
    const qint64 took = silent.elapsed();
    // Resumed before the checks that follow, since a failing one returns from the case and would
    // leave the shared server paused for the next.
    m_server->pause(false);

    QVERIFY2(publisher.message().contains("did not answer for 2 seconds"), qPrintable(publisher.message()));
    // The lower bound lies 100 ms under the limit because the last sign of life may have come
    // shortly before the clock was started. The upper bound leaves room for a slow machine, yet
    // shows that the limit ended the publish.
    QVERIFY2(took >= 1900 && took < 8000, qPrintable(QString::number(took)));
    QCOMPARE(readFile(m_server->siteFolder() + "/feed.xml"), oldFeed);

    // The silent server could not be asked to remove the partial upload; the next publish does.
    const QList<BlogPost> posts = titledPosts({ "New" });
    const Outcome outcome = publish(publisher, settings, posts);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(readFile(m_server->siteFolder() + "/feed.xml"), exported(settings, posts));
    QCOMPARE(siteFiles(), QStringList { "feed.xml" });
}

// The server's SFTP process hangs in the middle of an upload, as on a disk that stopped answering,
// while the server goes on asking every second whether the client is there: those few bytes are no
// progress of the upload, which fails at the limit instead of waiting for ever.
void FeedPublisherTest::hungSftpFailsAfterTheLimit()
{
    // A server of its own, so the shared one is not involved. The client key and known_hosts that
    // belong to the shared server therefore have to be replaced.
    SshServer server(true);
    QVERIFY2(server.failure().isEmpty(), qPrintable(server.failure()));
    useClientKey(server.clientKey());
    writeFile(m_home->path() + "/.ssh/known_hosts", server.knownHostsLine());
    const QString feed = server.siteFolder() + "/feed.xml";
    writeFile(feed, "old");
    FeedPublisher publisher(2s);
    QSignalSpy finished(&publisher, &FeedPublisher::finished);
    publisher.publish(settingsFor(server.sftpAddress("feed.xml")), largePosts());
    // uploadHasBegun() looks only at the shared server's folder, so the temporary file is watched
    // by name here: a dot, the feed's name and a suffix, in the same folder as the feed.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(server.siteFolder() + "/.feed.xml.tolvo-upload").size() > 0, 20000);
    server.pauseSftp(true);
    QElapsedTimer hung;
    hung.start();
    // The result is kept and checked only after the SFTP process has been resumed, because a
    // failed check returns at once.
    const bool ended = finished.wait(15000);
    const qint64 took = hung.elapsed();
    server.pauseSftp(false);
    QVERIFY2(ended, "no outcome 15 seconds after the server's SFTP hung");
    QVERIFY2(publisher.message().contains("did not answer for 2 seconds"), qPrintable(publisher.message()));
    QVERIFY2(took < 8000, qPrintable(QString::number(took)));
    QCOMPARE(readFile(feed), QByteArray("old"));
}

// Cancelled while the server has stalled, the publish does not wait to tidy up: closing the window
// waits for it.
void FeedPublisherTest::cancelDuringAStallEndsAtOnce()
{
    trustServer();
    // Held by pointer so that its destruction can be timed by itself.
    auto publisher = std::make_unique<FeedPublisher>();
    const RSSSettings settings = settingsFor(m_server->sftpAddress("feed.xml"));
    QVERIFY(publish(*publisher, settings, titledPosts({ "Old" })).ok());
    publisher->publish(settings, largePosts());
    QVERIFY(uploadHasBegun());
    m_server->pause(true);
    // Gives the upload time to run into the stall, so that the worker is waiting on a server that
    // does not answer when the publisher goes away.
    QTest::qWait(1500);
    QElapsedTimer took;
    took.start();
    publisher.reset(); // cancels and waits for the worker
    const qint64 elapsed = took.elapsed();
    m_server->pause(false);
    QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
}

void FeedPublisherTest::stalledLinkEndsSoon_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("left to the silence limit") << false;
    QTest::newRow("cancelled, then the window closed") << true;
}

// The link drops in the middle of a large upload on a slow uplink: nothing moves either way any
// more, while libssh still holds unsent writes. The publish fails about the silence limit after
// the stall; cancelled, it ends at once and closing the window does not wait for it.
void FeedPublisherTest::stalledLinkEndsSoon()
{
    QFETCH(bool, cancel);
    LinkRelay link(m_server->port(), 8192, 0ms);
    // Has to be low enough that the feed of ten megabytes is still on its way when the link
    // stalls, a second after the upload began.
    link.upRate = 200 * 1024;
    trustServerAt(link.port());
    auto publisher = std::make_unique<FeedPublisher>(2s);
    QSignalSpy finished(publisher.get(), &FeedPublisher::finished);
    publisher->publish(settingsFor(addressThrough(link)), largePosts());
    QVERIFY(uploadHasBegun());
    QTest::qWait(1000);
    link.stalled = true;
    QElapsedTimer took;
    took.start();
    if (cancel) {
        // Half a second into the stall is well short of the two-second limit, so it is the cancel
        // that ends the publish. The clock is restarted to time only the cancel and the
        // destruction.
        QTest::qWait(500);
        took.restart();
        publisher->cancel();
        QCOMPARE(publisher->message(), QStringLiteral("Could not publish: Cancelled"));
        publisher.reset(); // what closing the window does
    } else {
        QVERIFY(finished.wait(15000));
        QVERIFY2(
            publisher->message().contains("did not answer for 2 seconds"), qPrintable(publisher->message()));
    }
    // Read before the link is released, so that the time cannot include anything the worker does
    // once data moves again.
    const qint64 elapsed = took.elapsed();
    link.stalled = false;
    if (cancel)
        QVERIFY2(elapsed < 1000, qPrintable(QString::number(elapsed)));
    else
        QVERIFY2(elapsed >= 1800 && elapsed < 3500, qPrintable(QString::number(elapsed)));
    // The site held no feed before, so none may appear. A partial temporary file may still lie
    // there, which is why the list is not required to be empty.
    QVERIFY(!siteFiles().contains("feed.xml"));
}

// Cancel pressed after the server has replaced the feed, while its reply is still on the way (the
// link delays what the server sends): the new feed is live, so the publish says so, not "Cancelled".
void FeedPublisherTest::cancelWhileTheFeedIsReplacedReportsTheOutcome()
{
    // The 250 ms are the window this case needs: the new file is visible on disk at once, but the
    // publisher hears of it only after the delay.
    LinkRelay link(m_server->port(), 0, 250ms);
    trustServerAt(link.port());
    const QString feed = m_server->siteFolder() + "/feed.xml";
    writeFile(feed, "old");
    FeedPublisher publisher;
    QSignalSpy finished(&publisher, &FeedPublisher::finished);
    const RSSSettings settings = settingsFor(addressThrough(link));
    const QList<BlogPost> posts = titledPosts({ "New" });
    // Rendered beforehand, so that the loop below only reads and compares, and notices the
    // replacement soon after it happens.
    const QByteArray newFeed = exported(settings, posts);
    publisher.publish(settings, posts);
    QElapsedTimer waited;
    waited.start();
    while (readFile(feed) != newFeed && waited.elapsed() < 20000)
        QThread::usleep(200);
    QCOMPARE(readFile(feed), newFeed);
    publisher.cancel();

    // The outcome may be reported within cancel() or later, when the delayed reply arrives; both
    // are accepted, but the next line allows only one.
    QVERIFY(!finished.isEmpty() || finished.wait(5000));
    QCOMPARE(finished.count(), 1);
    const Outcome outcome = finished.constFirst().constFirst().value<Outcome>();
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QVERIFY2(publisher.message().startsWith("Published to "), qPrintable(publisher.message()));
    QVERIFY(!publisher.running());
    QCOMPARE(readFile(feed), newFeed);
    QCOMPARE(siteFiles(), QStringList { "feed.xml" });
}

void FeedPublisherTest::serverRefusalsAreExplained_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("diskFull");
    QTest::addColumn<QString>("expected");
    // OpenSSH reports a write past the disk's end or the file-size limit as "Failure", nothing more.
    QTest::newRow("disk full") << "feed.xml" << true
                               << "Cannot write feed.xml on 127.0.0.1: the server reports a failure (its "
                                  "disk may be full)";
    QTest::newRow("target is a folder") << "www" << false << "%site/www is a folder on 127.0.0.1";
}

void FeedPublisherTest::serverRefusalsAreExplained()
{
    QFETCH(QString, target);
    QFETCH(bool, diskFull);
    QFETCH(QString, expected);
    SshServer *server = m_server.get();
    // Declared outside the block so that the server lives on after the limit object is gone.
    std::unique_ptr<SshServer> limited;
    if (diskFull) {
        // sshd and its sessions inherit the limit, and SIGXFSZ ignored: writes past 1 MB fail.
        const FileSizeLimit limit(1024 * 1024);
        limited = std::make_unique<SshServer>();
        server = limited.get();
    }
    QVERIFY2(server->failure().isEmpty(), qPrintable(server->failure()));
    // Done for both rows, since the server in use may not be the one that init() set up the home
    // folder for.
    useClientKey(server->clientKey());
    writeFile(m_home->path() + "/.ssh/known_hosts", server->knownHostsLine());
    const QString site = server->siteFolder();
    QVERIFY(QDir(site).mkpath("www"));
    writeFile(site + "/feed.xml", "old");
    writeFile(site + "/www/keep", "x");
    FeedPublisher publisher;
    // The large feed exceeds 10,000,000 bytes against a limit of 1,048,576, so the write fails
    // part-way, after a temporary file has been started that has to be removed again.
    const QList<BlogPost> posts = diskFull ? largePosts() : titledPosts({ "Hi" });
    const Outcome outcome = publish(publisher, settingsFor(server->sftpAddress(target)), posts);

    QVERIFY(!outcome.ok());
    QCOMPARE(outcome.error, expected.replace("%site", site));
    QCOMPARE(publisher.message(), "Could not publish: " + outcome.error);
    QCOMPARE(readFile(site + "/feed.xml"), QByteArray("old"));
    // Lists folders and hidden files too, in name order, so a leftover temporary file would show
    // as an extra entry.
    QCOMPARE(QDir(site).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ "feed.xml", "www" }));
    QCOMPARE(QDir(site + "/www").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList { "keep" });
    QVERIFY(QDir(site + "/www").removeRecursively());
}

void FeedPublisherTest::quickChangesCoalesce()
{
    trustServer();
    FeedPublisher publisher;
    QSignalSpy finished(&publisher, &FeedPublisher::finished);
    const RSSSettings settings = settingsFor(m_server->sftpAddress("feed.xml"));
    QList<BlogPost> posts;
    // The calls follow each other without a return to the event loop. The first may get its own
    // outcome, and the later ones merge into a single publish of the newest posts, hence one or
    // two outcomes for five changes.
    for (int change = 1; change <= 5; ++change) {
        posts.prepend(titledPost(QStringLiteral("Change %1").arg(change)));
        publisher.publish(settings, posts);
        QVERIFY(publisher.running());
    }
    // Waits for running() to turn false and not for the first finished signal, which may belong to
    // the first change while the last is still to be published.
    QTRY_VERIFY_WITH_TIMEOUT(!publisher.running(), 30000);
    QVERIFY2(finished.count() >= 1 && finished.count() <= 2, qPrintable(QString::number(finished.count())));
    for (const QList<QVariant> &outcome : finished)
        QVERIFY(outcome.constFirst().value<Outcome>().ok());
    // The last call's posts hold all five changes, newest first; a merged publish that used an
    // older list would be caught here.
    QCOMPARE(readFile(m_server->siteFolder() + "/feed.xml"), exported(settings, posts));
}

void FeedPublisherTest::localTargetIsWrittenAtomically()
{
    QTemporaryDir site;
    FeedPublisher publisher;
    const RSSSettings settings = settingsFor(site.filePath("feed.xml"));
    const QList<BlogPost> posts = titledPosts({ "Local" });
    const Outcome outcome = publish(publisher, settings, posts);
    QVERIFY2(outcome.ok(), qPrintable(outcome.error));
    QCOMPARE(readFile(site.filePath("feed.xml")), exported(settings, posts));
    QCOMPARE(QDir(site.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "feed.xml" });
    // "Published to " is 13 characters long, so this cuts the message right after the path and
    // leaves out what follows.
    QCOMPARE(publisher.message().left(13 + site.filePath("feed.xml").size()),
        "Published to " + site.filePath("feed.xml"));

    // "~/" is the home folder.
    writeFile(m_home->path() + "/www/keep", "x");
    QVERIFY(publish(publisher, settingsFor("~/www/feed.xml"), posts).ok());
    QCOMPARE(readFile(m_home->path() + "/www/feed.xml"), exported(settings, posts));
}

void FeedPublisherTest::cancelledLocalPublishKeepsTheOldFeed()
{
    QTemporaryDir site;
    const QString target = site.filePath("feed.xml");
    writeFile(target, "old");
    auto publisher = std::make_unique<FeedPublisher>();
    // The feed is large so that the worker has plenty to do when the cancel comes straight after;
    // no event loop runs between the two calls.
    publisher->publish(settingsFor(target), largePosts());
    publisher->cancel();
    QCOMPARE(publisher->message(), QStringLiteral("Could not publish: Cancelled"));
    QVERIFY(publisher->failed());
    // Waits for the worker, which must not have replaced the feed the window says it left alone.
    publisher.reset();
    QCOMPARE(readFile(target), QByteArray("old"));
    QCOMPARE(QDir(site.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "feed.xml" });
}

void FeedPublisherTest::localTargetFailures_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("folder missing") << "missing/feed.xml";
    QTest::newRow("folder is a file") << "file/feed.xml";
    QTest::newRow("target is a folder") << "folder";
    QTest::newRow("folder read-only") << "readonly/feed.xml";
    QTest::newRow("not a target") << "ftp://ann@example.org/feed.xml";
}

void FeedPublisherTest::localTargetFailures()
{
    QFETCH(QString, target);
    if (target.startsWith("readonly") && ::geteuid() == 0)
        QSKIP("root writes into read-only folders; the folder-is-a-file row covers a refused write");
    QTemporaryDir site;
    QVERIFY(QDir(site.path()).mkpath("folder/inside"));
    QVERIFY(QDir(site.path()).mkdir("readonly"));
    writeFile(site.filePath("file"), "x");
    // Mode 0500: the folder can be listed and entered, but no file can be created in it.
    QVERIFY(QFile::setPermissions(site.filePath("readonly"), QFile::ReadOwner | QFile::ExeOwner));
    // Lists the site itself (the empty name) and its two folders in a fixed order. Comparing the
    // lists from before and after shows that a refused publish neither adds nor removes a name.
    const auto listing = [&] {
        QStringList all;
        for (const QString &folder : { QString(), QStringLiteral("folder"), QStringLiteral("readonly") })
            all += QDir(site.filePath(folder))
                       .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        return all;
    };
    const QStringList before = listing();

    FeedPublisher publisher;
    // The row with a scheme is passed on as typed; the others are joined to the temporary folder,
    // so "file/feed.xml" names a path below an ordinary file.
    const QString typed = target.contains("://") ? target : site.filePath(target);
    const Outcome outcome = publish(publisher, settingsFor(typed), titledPosts({ "Nowhere" }));
    // Write access comes back before the checks, any of which may end the case early.
    QFile::setPermissions(site.filePath("readonly"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QVERIFY(!outcome.ok());
    QVERIFY(publisher.failed());
    QCOMPARE(publisher.message(), "Could not publish: " + outcome.error);
    QCOMPARE(listing(), before);
    QCOMPARE(readFile(site.filePath("file")), QByteArray("x"));
}

// Provides an application object without a GUI, so the tests get an event loop for signals and
// waits but need no display. The moc file is included below because the class with Q_OBJECT is
// defined in this source and not in a header.
QTEST_GUILESS_MAIN(FeedPublisherTest)
#include "tst_feedpublisher.moc"

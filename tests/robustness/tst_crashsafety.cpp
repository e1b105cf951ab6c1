// Saves and exports killed with SIGKILL at random moments: afterwards the file is always whole,
// holding either what it held before the write in progress or what that write put there.
#include "ForkedChild.h"
#include "SampleBlog.h"
#include "TestEnvironment.h"
#include "feed/RSSFeedWriter.h"
#include "model/BlogViewModel.h"
#include "records/BlogJson.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QUrl>

#include <unistd.h>

#include <cstring>
#include <functional>
#include <optional>

namespace {

#ifdef TOLVO_SANITIZED
// Forking a sanitized process is slow; the plain build makes the full count.
constexpr int kKills = 30;
#else
constexpr int kKills = 250;
#endif
// A few saves of a few hundred kilobytes each, so kills land anywhere in them.
constexpr int kMaxDelayUs = 6000;

void announce(int fd, qint32 n)
{
    // One write of 4 bytes to a pipe is atomic, so the parent never reads half a number.
    [[maybe_unused]] const ssize_t written = write(fd, &n, sizeof n);
}

QList<qint32> numbers(const QByteArray &report)
{
    QList<qint32> list;
    for (qsizetype at = 0; at + qsizetype(sizeof(qint32)) <= report.size(); at += sizeof(qint32)) {
        qint32 n;
        std::memcpy(&n, report.constData() + at, sizeof n);
        list.append(n);
    }
    return list;
}

/// Removes what killed writes left beside the target (their temporary files).
int removeLeftovers(const QString &folder, const QString &keep)
{
    int removed = 0;
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        if (name != keep && name != BlogViewModel::kPostsFileName && name != BlogViewModel::kSettingsFileName)
            removed += dir.remove(name) ? 1 : 0;
    }
    return removed;
}

struct KillStats
{
    int kills = 0;
    int interrupted = 0; // the write in progress had not replaced the file
    int completed = 0; // it had, and the next had not started
    int leftovers = 0; // kills that left a temporary file behind
};

/// Starts `child` (which announces the state it found on disk, then the number of each write
/// before starting it) and kills it after a random delay, kKills times. `stateOnDisk` says which
/// numbered state the file holds after the kill, or nothing when it is not a whole one.
KillStats killRepeatedly(const QString &folder, const QString &target,
    const std::function<void(int fd)> &child, const std::function<std::optional<int>()> &stateOnDisk,
    const char *what)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("%s: random delays seeded with %u", what, seed);
    QRandomGenerator random(seed);
    KillStats stats;
    for (int kill = 0; kill < kKills; ++kill) {
        ForkedChild running(child);
        if (!running.started() || !running.waitForReport(sizeof(qint32), 20000)) {
            QTest::qFail("the child did not start", __FILE__, __LINE__);
            return stats;
        }
        usleep(random.bounded(kMaxDelayUs));
        running.kill();
        const QList<qint32> announced = numbers(running.report());
        ++stats.kills;

        const std::optional<int> state = stateOnDisk();
        const QByteArray where = QByteArray(what) + " after kill " + QByteArray::number(kill + 1);
        if (!state) {
            QTest::qFail(
                (where + ": the file is not a whole, decodable file").constData(), __FILE__, __LINE__);
            return stats;
        }
        const int last = announced.constLast();
        if (announced.size() == 1) {
            // Killed before its first write began: the file is as the child found it.
            if (*state != last) {
                QTest::qFail((where + ": the file changed without a write").constData(), __FILE__, __LINE__);
                return stats;
            }
        } else if (*state == last - 1) {
            ++stats.interrupted;
        } else if (*state == last) {
            ++stats.completed;
        } else {
            const QByteArray message = where + ": the file holds state " + QByteArray::number(*state)
                + ", neither " + QByteArray::number(last - 1) + " nor " + QByteArray::number(last);
            QTest::qFail(message.constData(), __FILE__, __LINE__);
            return stats;
        }
        stats.leftovers += removeLeftovers(folder, target) > 0 ? 1 : 0;
    }
    qInfo("%s: %d kills, %d during a write, %d between writes, %d left a temporary file", what, stats.kills,
        stats.interrupted, stats.completed, stats.leftovers);
    return stats;
}

} // namespace

class CrashSafetyTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void postsSurviveKills();
    void settingsSurviveKills();
    void exportSurvivesKills();
};

void CrashSafetyTest::postsSurviveKills()
{
    TemporaryHome home;
    const QString path = home.documentsFile(BlogViewModel::kPostsFileName);
    // The list keeps growing; past this many posts the next child starts again from none.
    constexpr int kMaxPosts = 150;

    const auto child = [](int fd) {
        BlogViewModel model;
        const auto loaded = qint32(model.posts().size());
        announce(fd, loaded);
        for (qint32 n = loaded + 1;; ++n) {
            announce(fd, n);
            model.addPost(sampleBlogPost(n, Descriptions::Uneven));
            // The write runs on the writer's thread; the next starts once this one is on disk.
            model.waitForSaves();
        }
    };
    bool removed = true; // no file yet is the state of no posts
    const auto stateOnDisk = [&]() -> std::optional<int> {
        if (!QFileInfo::exists(path))
            return removed ? std::optional<int>(0) : std::nullopt;
        removed = false;
        const std::optional<QList<BlogPost>> posts = decodePosts(readFile(path));
        if (!posts || *posts != sampleBlog(int(posts->size()), Descriptions::Uneven))
            return std::nullopt;
        const int n = int(posts->size());
        if (n > kMaxPosts)
            removed = QFile::remove(path);
        return n;
    };

    const KillStats stats
        = killRepeatedly(home.documents(), BlogViewModel::kPostsFileName, child, stateOnDisk, "posts.json");
    QCOMPARE(stats.kills, kKills);
    // Otherwise no kill tested the one moment that matters.
    QVERIFY(stats.interrupted > 0);
}

void CrashSafetyTest::settingsSurviveKills()
{
    TemporaryHome home;
    const QString path = home.documentsFile(BlogViewModel::kSettingsFileName);
    writeFile(path, encodeSettings(sampleBlogSettings(0)));

    const auto child = [](int fd) {
        BlogViewModel model;
        bool ok = false;
        const qint32 loaded = model.blogTitle().mid(5).toInt(&ok);
        announce(fd, ok ? loaded : -1000);
        for (qint32 n = loaded + 1;; ++n) {
            const RSSSettings next = sampleBlogSettings(n);
            model.setBlogTitle(next.title);
            model.setBlogLink(next.link);
            model.setBlogDescription(next.description);
            announce(fd, n);
            model.saveSettings();
            model.waitForSaves();
        }
    };
    const auto stateOnDisk = [&]() -> std::optional<int> {
        const std::optional<RSSSettings> settings = decodeSettings(readFile(path));
        if (!settings)
            return std::nullopt;
        bool ok = false;
        const int n = settings->title.mid(5).toInt(&ok);
        if (!ok || *settings != sampleBlogSettings(n))
            return std::nullopt;
        return n;
    };

    const KillStats stats = killRepeatedly(
        home.documents(), BlogViewModel::kSettingsFileName, child, stateOnDisk, "rss_settings.json");
    QCOMPARE(stats.kills, kKills);
    QVERIFY(stats.interrupted > 0);
}

void CrashSafetyTest::exportSurvivesKills()
{
    TemporaryHome home;
    writeFile(home.documentsFile(BlogViewModel::kPostsFileName),
        *encodePosts(sampleBlog(120, Descriptions::Uneven)));
    QDir().mkpath(home.desktop());
    const QString feed = QDir(home.desktop()).filePath(QStringLiteral("feed.xml"));
    const QList<BlogPost> posts = sampleBlog(120, Descriptions::Uneven);
    const auto feedFor = [&](int n) { return renderRSSFeed(sampleBlogSettings(n), posts); };
    writeFile(feed, feedFor(0));
    int onDisk = 0;

    const auto child = [&](int fd) {
        BlogViewModel model;
        announce(fd, onDisk);
        for (qint32 n = onDisk + 1;; ++n) {
            const RSSSettings next = sampleBlogSettings(n);
            model.setBlogTitle(next.title);
            model.setBlogLink(next.link);
            model.setBlogDescription(next.description);
            announce(fd, n);
            if (!model.exportRSS(QUrl::fromLocalFile(feed)).ok())
                announce(fd, -1000); // a failed export shows up as a wrong state
        }
    };
    // The child can only be one or two exports past the state it started from.
    const auto stateOnDisk = [&]() -> std::optional<int> {
        const QByteArray bytes = readFile(feed);
        for (int n = onDisk; n < onDisk + 1000; ++n) {
            if (bytes == feedFor(n)) {
                onDisk = n;
                return n;
            }
        }
        return std::nullopt;
    };

    const KillStats stats
        = killRepeatedly(home.desktop(), QStringLiteral("feed.xml"), child, stateOnDisk, "exported feed");
    QCOMPARE(stats.kills, kKills);
    QVERIFY(stats.interrupted > 0);
}

QTEST_GUILESS_MAIN(CrashSafetyTest)
#include "tst_crashsafety.moc"

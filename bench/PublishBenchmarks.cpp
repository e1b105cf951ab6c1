#include "BaselineRatios.h"
#include "SampleBlog.h"
#include "SshServer.h"

#include "model/BlogViewModel.h"
#include "records/BlogJson.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <ctime>
#include <memory>

// Publishing over SFTP against what a user does without it: Export, then scp of the file to the
// same server. Both against Debian's sshd on 127.0.0.1, started once for the run.

namespace {

/// CPU time the calling thread has used, in milliseconds: the window's thread waits in its event
/// loop while a publish runs, so what it uses meanwhile is the time it was kept busy.
double threadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

/// A temporary HOME that trusts the server and holds its key, with a model of n sample posts
/// publishing to it.
class PublishHome
{
public:
    PublishHome(const SshServer &server, int n)
        : m_server(server)
    {
        qputenv("HOME", m_dir.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath(".config").toLocal8Bit());
        qunsetenv("SSH_AUTH_SOCK");
        QDir().mkpath(m_dir.filePath(".ssh"));
        QFile::copy(server.clientKey(), m_dir.filePath(".ssh/id_ed25519"));
        QFile knownHosts(m_dir.filePath(".ssh/known_hosts"));
        if (knownHosts.open(QIODevice::WriteOnly))
            knownHosts.write(server.knownHostsLine());
        knownHosts.close();
        m_model = std::make_unique<BlogViewModel>();
        m_model->setPosts(decodePosts(encodePosts(sampleBlog(n)).value()).value());
        RSSSettings settings = m_model->settings();
        settings.publishTarget = server.sftpAddress(QStringLiteral("feed.xml"));
        m_model->changeSettings(settings);
        m_model->waitForSaves();
    }

    [[nodiscard]] BlogViewModel &model() { return *m_model; }
    [[nodiscard]] QString exportPath() const { return m_dir.filePath("feed.xml"); }
    [[nodiscard]] QString knownHosts() const { return m_dir.filePath(".ssh/known_hosts"); }

private:
    const SshServer &m_server;
    QTemporaryDir m_dir;
    std::unique_ptr<BlogViewModel> m_model;
};

std::unique_ptr<SshServer> g_server;

int postCount(const benchmark::State &state)
{
    return static_cast<int>(state.range(0));
}

void BM_ExportThenScp(benchmark::State &state)
{
    PublishHome home(*g_server, postCount(state));
    const QStringList arguments { QStringLiteral("-q"), QStringLiteral("-B"), QStringLiteral("-P"),
        QString::number(g_server->port()), QStringLiteral("-i"), g_server->clientKey(), QStringLiteral("-o"),
        QStringLiteral("UserKnownHostsFile=") + home.knownHosts(), QStringLiteral("-o"),
        QStringLiteral("StrictHostKeyChecking=yes"), QStringLiteral("-o"),
        QStringLiteral("IdentityAgent=none"), home.exportPath(),
        QStringLiteral("%1@127.0.0.1:%2/scp.xml").arg(g_server->user(), g_server->siteFolder()) };
    for (auto _ : state) {
        if (!home.model().exportRSS(QUrl::fromLocalFile(home.exportPath())).ok()) {
            state.SkipWithError("export failed");
            return;
        }
        QProcess scp;
        scp.start(QStringLiteral("scp"), arguments);
        if (!scp.waitForFinished(60000) || scp.exitCode() != 0) {
            state.SkipWithError(("scp failed: " + scp.readAllStandardError()).constData());
            return;
        }
    }
}

void BM_Publish(benchmark::State &state)
{
    PublishHome home(*g_server, postCount(state));
    FeedPublisher *publisher = home.model().publisher();
    double busiest = 0;
    for (auto _ : state) {
        QSignalSpy finished(publisher, &FeedPublisher::finished);
        const double before = threadMilliseconds();
        home.model().publishFeed();
        if (!finished.wait(60000) || publisher->failed()) {
            state.SkipWithError(publisher->message().toUtf8().constData());
            return;
        }
        busiest = std::max(busiest, threadMilliseconds() - before);
    }
    // The most any one publish kept the window's thread busy.
    state.counters["ui_thread_ms"] = busiest;
}

BENCHMARK(BM_ExportThenScp)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Publish)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    g_server = std::make_unique<SshServer>();
    if (!g_server->failure().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(g_server->failure()));
        return 1;
    }
    const int status
        = runWithBaselineRatios(argc, argv, { { "BM_Publish/10000", "BM_ExportThenScp/10000", 1.5 } });
    g_server.reset();
    return status;
}

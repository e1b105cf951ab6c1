#include "SshServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMultiHash>
#include <QThread>

#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool accepts(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(quint16(port));
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

std::optional<QByteArray> run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return std::nullopt;
    return process.readAllStandardOutput();
}

qint64 parentOf(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // "pid (name) state ppid …", where the name may hold spaces and parentheses.
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() : -1;
}

} // namespace

SshServer::SshServer(bool aliveChecks)
{
    if (const passwd *account = ::getpwuid(::geteuid()))
        m_user = QString::fromLocal8Bit(account->pw_name);
    if (!QFileInfo(QStringLiteral("/usr/sbin/sshd")).isExecutable()) {
        m_failure = QStringLiteral("/usr/sbin/sshd is not installed (package openssh-server)");
        return;
    }
    // As root sshd wants its privilege separation folder, which Debian's service makes at boot.
    if (::geteuid() == 0)
        QDir().mkpath(QStringLiteral("/run/sshd"));
    const QDir dir(m_dir.path());
    if (!QDir().mkpath(siteFolder()) || !makeKey(dir.filePath("host_key"))
        || !makeKey(dir.filePath("client_key"))
        || !QFile::copy(dir.filePath("client_key.pub"), dir.filePath("authorized_keys"))) {
        m_failure = QStringLiteral("cannot make the server's keys with ssh-keygen");
        return;
    }
    m_port = freePort();
    QFile config(dir.filePath("sshd_config"));
    if (!config.open(QIODevice::WriteOnly)) {
        m_failure = config.errorString();
        return;
    }
    // StrictModes off: the temporary folder's owner and modes are whatever the test run has.
    config.write(QStringLiteral("ListenAddress 127.0.0.1\n"
                                "Port %1\n"
                                "HostKey %2\n"
                                "AuthorizedKeysFile %3\n"
                                "PidFile none\n"
                                "UsePAM no\n"
                                "StrictModes no\n"
                                "PermitRootLogin yes\n"
                                "PubkeyAuthentication yes\n"
                                "PasswordAuthentication no\n"
                                "KbdInteractiveAuthentication no\n"
                                "LogLevel ERROR\n")
                     .arg(m_port)
                     .arg(dir.filePath("host_key"), dir.filePath("authorized_keys"))
                     .toUtf8());
    config.write(aliveChecks ? "Subsystem sftp /usr/lib/openssh/sftp-server\nClientAliveInterval 1\n"
                             : "Subsystem sftp internal-sftp\n");
    config.close();
    if (!start() && m_failure.isEmpty())
        m_failure = QStringLiteral("sshd did not start");
}

SshServer::~SshServer()
{
    kill();
}

bool SshServer::start()
{
    m_sshd = std::make_unique<QProcess>();
    m_sshd->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_sshd->start(QStringLiteral("/usr/sbin/sshd"),
        { QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"),
            QDir(m_dir.path()).filePath("sshd_config") });
    if (!m_sshd->waitForStarted(10000)) {
        m_failure = m_sshd->errorString();
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (!accepts(m_port)) {
        if (m_sshd->state() != QProcess::Running || waited.elapsed() > 10000)
            return false;
        QThread::msleep(10);
    }
    return true;
}

QString SshServer::siteFolder() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("site"));
}

QString SshServer::sftpAddress(const QString &name) const
{
    return QStringLiteral("sftp://%1@127.0.0.1:%2%3/%4").arg(m_user).arg(m_port).arg(siteFolder(), name);
}

QString SshServer::clientKey() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("client_key"));
}

QByteArray SshServer::knownHostsLine() const
{
    QFile key(QDir(m_dir.path()).filePath(QStringLiteral("host_key.pub")));
    if (!key.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = key.readAll().trimmed().split(' ');
    return QStringLiteral("[127.0.0.1]:%1 ").arg(m_port).toUtf8() + fields.value(0) + ' ' + fields.value(1)
        + '\n';
}

QString SshServer::fingerprint() const
{
    const QByteArray listed = run(QStringLiteral("ssh-keygen"),
        { QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"), QStringLiteral("-f"),
            QDir(m_dir.path()).filePath("host_key.pub") })
                                  .value_or(QByteArray());
    return QString::fromLatin1(listed.split(' ').value(1));
}

bool SshServer::changeHostKey()
{
    kill();
    const QDir dir(m_dir.path());
    QFile::remove(dir.filePath("host_key"));
    QFile::remove(dir.filePath("host_key.pub"));
    return makeKey(dir.filePath("host_key")) && start();
}

QList<qint64> SshServer::processes() const
{
    if (!m_sshd || m_sshd->state() != QProcess::Running)
        return {};
    // The server and every process below it (sessions run in sessions of their own), from one
    // reading of /proc: quick enough to stop a transfer that is under way.
    QMultiHash<qint64, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (isPid)
            children.insert(parentOf(pid), pid);
    }
    QList<qint64> found { m_sshd->processId() };
    for (qsizetype i = 0; i < found.size(); ++i)
        found += children.values(found[i]);
    return found;
}

void SshServer::kill()
{
    if (!m_sshd)
        return;
    for (const qint64 pid : processes())
        ::kill(pid_t(pid), SIGKILL);
    m_sshd->waitForFinished(10000);
    m_sshd.reset();
}

void SshServer::pause(bool paused)
{
    for (const qint64 pid : processes())
        ::kill(pid_t(pid), paused ? SIGSTOP : SIGCONT);
}

void SshServer::pauseSftp(bool paused)
{
    for (const qint64 pid : processes()) {
        QFile name(QStringLiteral("/proc/%1/comm").arg(pid));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "sftp-server")
            ::kill(pid_t(pid), paused ? SIGSTOP : SIGCONT);
    }
}

bool SshServer::authorizeKey(const QString &publicKeyFile) const
{
    QFile key(publicKeyFile);
    QFile authorized(QDir(m_dir.path()).filePath(QStringLiteral("authorized_keys")));
    if (!key.open(QIODevice::ReadOnly) || !authorized.open(QIODevice::Append))
        return false;
    const QByteArray line = key.readAll();
    return !line.isEmpty() && authorized.write(line) == line.size();
}

bool SshServer::makeKey(const QString &path, const QString &passphrase)
{
    return run(QStringLiteral("ssh-keygen"),
        { QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
            passphrase, QStringLiteral("-C"), QStringLiteral("tolvo-test"), QStringLiteral("-f"), path })
        .has_value();
}

#include "SingleInstance.h"

#include "platform/FileLocations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

const QByteArray kActivate = "activate\n";
const QByteArray kActivated = "activated\n";
constexpr int kConnectMs = 1000;
constexpr int kReplyMs = 5000;

QString userName()
{
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? QDir::home().dirName() : user;
}

// The user's folder for this session's sockets and locks, the same whatever TMPDIR a start has;
// empty when there is none to trust.
QString runtimeFolder()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Without XDG_RUNTIME_DIR (root, a container) Qt makes one up under the temporary folder, which
    // follows TMPDIR; Tolvo's own is always in /tmp, and only its user's.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString folder = QStringLiteral("/tmp/tolvo-%1").arg(::geteuid());
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QFileInfo made(folder);
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        if (!made.isDir() || made.isSymLink() || made.ownerId() != ::geteuid()
            || (made.permissions() & others))
            return {};
        return folder;
    }
#endif
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return !folder.isEmpty() && QDir().mkpath(folder) ? folder : QString();
}

} // namespace

SingleInstance::SingleInstance(const QString &documentsFolder, QObject *parent)
    : QObject(parent)
{
    const QString folder = FileLocations::resolvedPath(documentsFolder);
    // Socket names are short and folder paths are not: a digest of both keeps the name safe.
    const QByteArray digest = QCryptographicHash::hash(
        (userName() + QLatin1Char('\n') + folder).toUtf8(), QCryptographicHash::Sha256)
                                  .toHex()
                                  .left(24);
    const QString name = QStringLiteral("tolvo-%1").arg(QString::fromLatin1(digest));
    const QString runtime = runtimeFolder();
    if (!runtime.isEmpty())
        m_lockFile = runtime + QLatin1Char('/') + name + QStringLiteral(".lock");
#ifdef Q_OS_WIN
    // A named pipe, which lies in no folder.
    m_name = name;
#else
    // A bare name would be put under the temporary folder. The runtime folder keeps the path well
    // within a socket address's 108 bytes.
    m_name = runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + name;
#endif
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

SingleInstance::Claim SingleInstance::claim()
{
    if (m_lockFile.isEmpty() || m_name.isEmpty())
        return Claim::Failed;
    // Two starts at once take turns; a lock whose holder died is stale and taken over.
    QLockFile lock(m_lockFile);
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(kReplyMs + kConnectMs))
        return Claim::Failed;

    QLocalSocket running;
    running.connectToServer(m_name);
    if (running.waitForConnected(kConnectMs)) {
        running.write(kActivate);
        running.flush();
        while (running.bytesAvailable() < kActivated.size() && running.waitForReadyRead(kReplyMs)) { }
        if (running.readAll().startsWith(kActivated))
            return Claim::Activated;
        // It took the call but did not answer: hung, so it could not be left to guard the folder.
        return Claim::Failed;
    }
    // Nothing answers: any socket file there is a crashed run's.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    return m_server.listen(m_name) ? Claim::Running : Claim::Failed;
}

void SingleInstance::answer()
{
    while (QLocalSocket *caller = m_server.nextPendingConnection()) {
        connect(caller, &QLocalSocket::disconnected, caller, &QObject::deleteLater);
        connect(caller, &QLocalSocket::readyRead, this, [this, caller] {
            if (!caller->canReadLine())
                return;
            if (caller->readLine() == kActivate) {
                Q_EMIT activationRequested();
                caller->write(kActivated);
                caller->flush();
            }
            caller->disconnectFromServer();
        });
    }
}

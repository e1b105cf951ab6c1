#include "SingleInstance.h"

#include "platform/FileLocations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>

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
    m_name = QStringLiteral("tolvo-%1").arg(QString::fromLatin1(digest));
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::answer);
}

SingleInstance::Claim SingleInstance::claim()
{
    // Two starts at once take turns; a lock whose holder died is stale and taken over.
    QLockFile lock(QDir(QDir::tempPath()).filePath(m_name + QStringLiteral(".lock")));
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

#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

/// A real OpenSSH server (Debian's sshd) on a free port of 127.0.0.1, letting this process's user
/// in with a key made for it, and serving SFTP. Its host key, the client key and its files live in
/// a temporary folder. Works as root and as any other user; stops when destroyed.
class SshServer
{
public:
    /// With aliveChecks the server asks every second whether the client is still there, as many
    /// servers are set up to, and serves SFTP from a process of its own, which pauseSftp() stops.
    explicit SshServer(bool aliveChecks = false);
    ~SshServer();
    SshServer(const SshServer &) = delete;
    SshServer &operator=(const SshServer &) = delete;

    /// Empty when the server runs; else why it does not.
    [[nodiscard]] QString failure() const { return m_failure; }
    [[nodiscard]] bool isRunning() const { return m_sshd != nullptr; }
    [[nodiscard]] int port() const { return m_port; }
    [[nodiscard]] QString user() const { return m_user; }
    /// A folder the server's user can write to, for published files.
    [[nodiscard]] QString siteFolder() const;
    /// sftp://user@127.0.0.1:port/<siteFolder>/name
    [[nodiscard]] QString sftpAddress(const QString &name) const;
    /// The private key the server accepts.
    [[nodiscard]] QString clientKey() const;
    /// The server's host key as a known_hosts line.
    [[nodiscard]] QByteArray knownHostsLine() const;
    /// The host key's fingerprint as ssh prints it, "SHA256:…".
    [[nodiscard]] QString fingerprint() const;

    /// Makes a new host key and restarts on the same port.
    [[nodiscard]] bool changeHostKey();
    /// Kills the server and every session it serves, as a crash would.
    void kill();
    /// Stops, or resumes, the server and its sessions, so that it goes silent.
    void pause(bool paused);
    /// Stops, or resumes, only the SFTP processes of an aliveChecks server, as a disk that hangs
    /// would: the server itself goes on answering.
    void pauseSftp(bool paused);

    /// Lets in, as well, the holder of the key whose public half is in publicKeyFile.
    [[nodiscard]] bool authorizeKey(const QString &publicKeyFile) const;

    /// Makes a key pair with ssh-keygen at path (and path.pub), with the passphrase given; false
    /// when it cannot.
    [[nodiscard]] static bool makeKey(const QString &path, const QString &passphrase = {});

private:
    [[nodiscard]] bool start();
    [[nodiscard]] QList<qint64> processes() const;

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_sshd;
    QString m_failure;
    QString m_user;
    int m_port = 0;
};

#include "SftpUpload.h"

#include "platform/SocketMode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <libssh/libssh.h>

#include <algorithm>
#include <cstdint>
#include <memory>

// libssh (0.10, as Debian ships it) does the connection, the host keys and the logins. Its SFTP
// client cannot send the POSIX rename, and waits for replies without a limit, so the few requests
// an upload needs are written here, on a channel of that connection, with their own deadline.

namespace {

using Clock = std::chrono::steady_clock;

QString cancelledReason()
{
    return QCoreApplication::translate("SftpUpload", "Cancelled");
}

QString silenceReason(std::chrono::milliseconds limit)
{
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return QCoreApplication::translate("SftpUpload", "The server did not answer for %1 seconds").arg(seconds);
}

/// Runs libssh's steps on a session that does not block: a step that answers `again` is called again
/// until it is done, the publish is cancelled or the server has been silent for the limit. Then
/// stopped() tells why it was given up.
class Steps
{
public:
    Steps(const UploadControl &control, std::chrono::milliseconds limit)
        : m_cancelled(control.cancelled)
        , m_limit(limit)
    { }

    template <typename Call> int run(Call call, int again)
    {
        const Clock::time_point deadline = Clock::now() + m_limit;
        int rc = again;
        while ((rc = call()) == again) {
            if (m_cancelled.load()) {
                m_stopped = Outcome::failure(cancelledReason());
                break;
            }
            if (Clock::now() > deadline) {
                m_stopped = Outcome::failure(silenceReason(m_limit));
                break;
            }
            QThread::msleep(1);
        }
        return rc;
    }

    [[nodiscard]] const Outcome &stopped() const { return m_stopped; }

private:
    const std::atomic<bool> &m_cancelled;
    std::chrono::milliseconds m_limit;
    Outcome m_stopped;
};

// Packet types and flags of SFTP version 3, the version OpenSSH's server speaks.
enum : std::uint8_t {
    FxpInit = 1,
    FxpVersion = 2,
    FxpOpen = 3,
    FxpClose = 4,
    FxpWrite = 6,
    FxpLstat = 7,
    FxpRemove = 13,
    FxpRealpath = 16,
    FxpStat = 17,
    FxpRename = 18,
    FxpStatus = 101,
    FxpHandle = 102,
    FxpName = 104,
    FxpAttrs = 105,
    FxpExtended = 200,
};
enum : std::uint32_t {
    FxfWrite = 0x02,
    FxfCreat = 0x08,
    FxfTrunc = 0x10,
    FxfExcl = 0x20,
    AttrSize = 0x01,
    AttrUidGid = 0x02,
    AttrPermissions = 0x04
};
constexpr std::uint32_t kFileTypeMask = 0170000;
constexpr std::uint32_t kSymbolicLink = 0120000;
constexpr std::uint32_t kFolder = 0040000;
constexpr std::uint32_t kFxOk = 0;
constexpr std::uint32_t kFxFailure = 4;

constexpr qsizetype kChunkSize = 64 * 1024;
// Writes in flight at once: enough to keep the link busy, well below the channel's window.
constexpr int kWritesInFlight = 16;
// Replies are small; anything far larger than a write is not a reply of this protocol.
constexpr std::uint32_t kLargestReply = 256 * 1024;
// How often a wait looks at the cancel flag.
constexpr std::chrono::milliseconds kPollStep { 50 };
// Tidying up after a failure takes this long at most, and is not tried when nothing had moved on
// the link for longer than this.
constexpr std::chrono::milliseconds kCleanupLimit { 2000 };
constexpr std::chrono::milliseconds kQuietAfter { 1000 };

class Request
{
public:
    explicit Request(std::uint8_t type)
    {
        m_bytes.resize(4);
        m_bytes.append(static_cast<char>(type));
    }

    Request &u32(std::uint32_t value)
    {
        for (int shift = 24; shift >= 0; shift -= 8)
            m_bytes.append(static_cast<char>((value >> shift) & 0xff));
        return *this;
    }

    Request &u64(std::uint64_t value)
    {
        u32(static_cast<std::uint32_t>(value >> 32));
        return u32(static_cast<std::uint32_t>(value));
    }

    Request &string(QByteArrayView text)
    {
        u32(static_cast<std::uint32_t>(text.size()));
        m_bytes.append(text);
        return *this;
    }

    [[nodiscard]] QByteArray finish()
    {
        const auto length = static_cast<std::uint32_t>(m_bytes.size() - 4);
        for (int i = 0; i < 4; ++i)
            m_bytes[i] = static_cast<char>((length >> (24 - 8 * i)) & 0xff);
        return std::move(m_bytes);
    }

private:
    QByteArray m_bytes;
};

/// Reads the fields of a reply; a read past its end marks it as malformed.
class ReplyReader
{
public:
    explicit ReplyReader(QByteArrayView bytes)
        : m_rest(bytes)
    { }

    std::uint32_t u32()
    {
        if (m_rest.size() < 4) {
            m_ok = false;
            return 0;
        }
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<std::uint8_t>(m_rest[i]);
        m_rest = m_rest.sliced(4);
        return value;
    }

    QByteArray string()
    {
        const std::uint32_t length = u32();
        if (!m_ok || length > static_cast<std::uint32_t>(m_rest.size())) {
            m_ok = false;
            return {};
        }
        QByteArray text = m_rest.first(length).toByteArray();
        m_rest = m_rest.sliced(length);
        return text;
    }

    [[nodiscard]] bool ok() const { return m_ok; }
    [[nodiscard]] bool atEnd() const { return m_rest.isEmpty(); }

private:
    QByteArrayView m_rest;
    bool m_ok = true;
};

struct Reply
{
    std::uint8_t type = 0;
    std::uint32_t id = 0;
    QByteArray body; // after the id
};

QString statusText(std::uint32_t code, const QByteArray &message)
{
    if (!message.isEmpty())
        return QString::fromUtf8(message);
    switch (code) {
    case 2:
        return QCoreApplication::translate("SftpUpload", "No such file");
    case 3:
        return QCoreApplication::translate("SftpUpload", "Permission denied");
    case 7:
        return QCoreApplication::translate("SftpUpload", "Connection lost");
    case 8:
        return QCoreApplication::translate("SftpUpload", "Operation unsupported");
    default:
        return QCoreApplication::translate("SftpUpload", "Failure");
    }
}

struct SessionFree
{
    void operator()(ssh_session session) const
    {
        ssh_disconnect(session);
        ssh_free(session);
    }
};
using Session = std::unique_ptr<ssh_session_struct, SessionFree>;

struct ChannelFree
{
    void operator()(ssh_channel channel) const { ssh_channel_free(channel); }
};
using Channel = std::unique_ptr<ssh_channel_struct, ChannelFree>;

struct KeyFree
{
    void operator()(ssh_key key) const { ssh_key_free(key); }
};
using Key = std::unique_ptr<ssh_key_struct, KeyFree>;

QString sessionError(ssh_session session)
{
    return QString::fromUtf8(ssh_get_error(session));
}

/// The SFTP subsystem of one channel, on a session that never blocks: libssh keeps what the link
/// cannot take yet and sends it while a wait here polls. Every wait looks at the cancel flag and
/// gives up once the channel has moved no byte either way for the silence limit.
class SftpChannel
{
public:
    SftpChannel(ssh_session session, ssh_channel channel, std::chrono::milliseconds silenceLimit,
        const UploadControl &control)
        : m_session(session)
        , m_channel(channel)
        , m_silenceLimit(silenceLimit)
        , m_control(control)
    { }
    SftpChannel(const SftpChannel &) = delete;
    SftpChannel &operator=(const SftpChannel &) = delete;

    [[nodiscard]] Outcome start()
    {
        if (Outcome sent = send(Request(FxpInit).u32(3).finish()); !sent.ok())
            return sent;
        Reply version;
        if (Outcome received = receive(version); !received.ok())
            return received;
        if (version.type != FxpVersion)
            return Outcome::failure(
                QCoreApplication::translate("SftpUpload", "The server does not speak SFTP"));
        // The version's reply has no id: what was read as one is the version number.
        ReplyReader reader(version.body);
        while (reader.ok() && !reader.atEnd()) {
            const QByteArray name = reader.string();
            const QByteArray data = reader.string();
            if (reader.ok())
                m_extensions.append(name);
        }
        return Outcome::success();
    }

    [[nodiscard]] bool hasExtension(QByteArrayView name) const { return m_extensions.contains(name); }

    [[nodiscard]] std::uint32_t nextId() { return m_nextId++; }

    [[nodiscard]] Outcome send(const QByteArray &packet)
    {
        // libssh takes what the channel's window has room for; the rest waits here, where the
        // wait can be cancelled.
        qsizetype written = 0;
        while (true) {
            const int n = ssh_channel_write(
                m_channel, packet.constData() + written, static_cast<std::uint32_t>(packet.size() - written));
            if (n < 0) {
                m_lost = true;
                return Outcome::failure(sessionError(m_session));
            }
            written += n;
            // Counted on the channel, not the socket, where the server's keep-alive checks and
            // their answers go on while its SFTP process hangs. Past the channel's first window
            // libssh takes more only as the server takes what came before, so a slow link still
            // moves bytes here and a dead one does not.
            if (n > 0)
                m_movedAt = Clock::now();
            if (written == packet.size())
                return Outcome::success();
            if (Outcome waited = wait(); !waited.ok())
                return waited;
        }
    }

    [[nodiscard]] Outcome receive(Reply &reply)
    {
        while (true) {
            if (m_incoming.size() >= 4) {
                ReplyReader header(m_incoming);
                const std::uint32_t length = header.u32();
                if (length < 5 || length > kLargestReply)
                    return Outcome::failure(
                        QCoreApplication::translate("SftpUpload", "The server sent a malformed SFTP reply"));
                if (m_incoming.size() >= 4 + qsizetype(length)) {
                    reply.type = static_cast<std::uint8_t>(m_incoming[4]);
                    ReplyReader body(QByteArrayView(m_incoming).sliced(5, length - 1));
                    reply.id = body.u32();
                    reply.body = m_incoming.sliced(9, length - 5);
                    m_incoming.remove(0, 4 + length);
                    return Outcome::success();
                }
            }
            if (Outcome waited = wait(); !waited.ok())
                return waited;
        }
    }

    /// The reply to request `id` as an outcome: a status of success, or the server's reason.
    /// Replies to earlier requests still on their way, as after a failed write, are passed over.
    [[nodiscard]] Outcome receiveStatus(std::uint32_t id)
    {
        m_refusal.reset();
        Reply reply;
        do {
            if (Outcome received = receive(reply); !received.ok())
                return received;
        } while (reply.id < id);
        return statusOf(reply, id);
    }

    [[nodiscard]] Outcome statusOf(const Reply &reply, std::uint32_t id)
    {
        ReplyReader reader(reply.body);
        const std::uint32_t code = reader.u32();
        const QByteArray message = reader.string();
        if (reply.type != FxpStatus || reply.id != id || !reader.ok())
            return Outcome::failure(
                QCoreApplication::translate("SftpUpload", "The server sent an unexpected SFTP reply"));
        if (code == kFxOk)
            return Outcome::success();
        m_refusal = code;
        return Outcome::failure(statusText(code, message));
    }

    /// The status code with which the server refused the request of the last receiveStatus, if it
    /// did: not when the link failed or the wait was cancelled.
    [[nodiscard]] std::optional<std::uint32_t> refusal() const { return m_refusal; }

    /// Whether the connection failed or went silent: nothing more can be asked of the server.
    [[nodiscard]] bool lost() const { return m_lost; }

    /// Whether nothing had moved on the link for a while: after a link stalled, tidying up would
    /// only wait out its limit.
    [[nodiscard]] bool quiet() const { return Clock::now() - m_movedAt > kQuietAfter; }

    /// From now on waits no longer look at the cancel flag, and all of them end by `limit` from
    /// now: for tidying up.
    void limitWaits(std::chrono::milliseconds limit)
    {
        m_deadline = Clock::now() + limit;
        m_ignoreCancel = true;
    }

private:
    /// Sends and reads what the link takes and brings within one poll step.
    [[nodiscard]] Outcome wait()
    {
        if (m_control.abandoned.load() || (!m_ignoreCancel && m_control.cancelled.load()))
            return Outcome::failure(cancelledReason());
        m_lost = true; // until this wait is over
        const Clock::time_point now = Clock::now();
        if (now - m_movedAt > m_silenceLimit || (m_deadline && now > *m_deadline))
            return Outcome::failure(silenceReason(m_silenceLimit));
        const int available = ssh_channel_poll_timeout(m_channel, int(kPollStep.count()), 0);
        if (available == SSH_ERROR)
            return Outcome::failure(sessionError(m_session));
        if (available == SSH_EOF)
            return Outcome::failure(
                QCoreApplication::translate("SftpUpload", "The server closed the connection"));
        if (available > 0) {
            const qsizetype before = m_incoming.size();
            m_incoming.resize(before + available);
            const int n = ssh_channel_read_nonblocking(
                m_channel, m_incoming.data() + before, static_cast<std::uint32_t>(available), 0);
            if (n < 0) {
                m_incoming.resize(before);
                return Outcome::failure(sessionError(m_session));
            }
            m_incoming.resize(before + n);
            if (n > 0)
                m_movedAt = Clock::now();
        }
        m_lost = false;
        return Outcome::success();
    }

    ssh_session m_session;
    ssh_channel m_channel;
    std::chrono::milliseconds m_silenceLimit;
    const UploadControl &m_control;
    Clock::time_point m_movedAt = Clock::now();
    std::optional<Clock::time_point> m_deadline;
    bool m_ignoreCancel = false;
    bool m_lost = false;
    std::optional<std::uint32_t> m_refusal;
    QByteArray m_incoming;
    QList<QByteArray> m_extensions;
    std::uint32_t m_nextId = 1;
};

/// "ssh-ed25519" as ssh names it to people: "ED25519".
QString keyTypeName(ssh_key key)
{
    QString name = QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
    if (name.startsWith(u"ssh-"))
        name = name.mid(4);
    if (name.startsWith(u"ecdsa"))
        name = QStringLiteral("ecdsa");
    return name.toUpper();
}

/// Whether a known_hosts file of the session marks the key "@revoked". libssh skips such lines and
/// would call the key unknown, to be trusted on a click; OpenSSH never accepts it. A revoked key
/// is refused for every host, whatever the line's host patterns: it is never to be trusted.
bool isRevoked(ssh_session session, ssh_key key)
{
    char *printed = nullptr;
    if (ssh_pki_export_pubkey_base64(key, &printed) != SSH_OK)
        return false;
    const QByteArray keyText(printed);
    ssh_string_free_char(printed);
    for (const ssh_options_e option : { SSH_OPTIONS_KNOWNHOSTS, SSH_OPTIONS_GLOBAL_KNOWNHOSTS }) {
        char *path = nullptr;
        if (ssh_options_get(session, option, &path) != SSH_OK)
            continue;
        QFile file(QFile::decodeName(path));
        ssh_string_free_char(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // "@revoked patterns type key [comment]"
        for (QByteArray line; !(line = file.readLine()).isEmpty();) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() >= 4 && fields[0] == "@revoked" && fields[3] == keyText)
                return true;
        }
    }
    return false;
}

Outcome checkHostKey(ssh_session session, const PublishTarget &target, const SftpQuestions &questions)
{
    ssh_key rawKey = nullptr;
    if (ssh_get_server_publickey(session, &rawKey) != SSH_OK)
        return Outcome::failure(sessionError(session));
    const Key key(rawKey);
    unsigned char *hash = nullptr;
    size_t hashLength = 0;
    if (ssh_get_publickey_hash(key.get(), SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) != SSH_OK)
        return Outcome::failure(sessionError(session));
    char *printed = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
    ssh_clean_pubkey_hash(&hash);
    const QString fingerprint = QString::fromLatin1(printed);
    ssh_string_free_char(printed);
    const QString keyType = keyTypeName(key.get());

    if (isRevoked(session, key.get()))
        return Outcome::failure(QCoreApplication::translate("SftpUpload",
            "The host key of %1 (%2 key %3) is marked as revoked in known_hosts; publishing is refused")
                                    .arg(target.host, keyType, fingerprint));
    switch (ssh_session_is_known_server(session)) {
    case SSH_KNOWN_HOSTS_OK:
        return Outcome::success();
    case SSH_KNOWN_HOSTS_CHANGED:
    case SSH_KNOWN_HOSTS_OTHER:
        return Outcome::failure(QCoreApplication::translate("SftpUpload",
            "The host key of %1 has changed (it now presents %2 key %3). Someone could be intercepting "
            "the connection, or the server was reinstalled; publishing stays refused until its old key is "
            "removed from known_hosts")
                                    .arg(target.host, keyType, fingerprint));
    case SSH_KNOWN_HOSTS_NOT_FOUND:
    case SSH_KNOWN_HOSTS_UNKNOWN:
        if (!questions.trustHost || !questions.trustHost(target.host, keyType, fingerprint))
            return Outcome::failure(
                QCoreApplication::translate("SftpUpload", "The host %1 is not known and was not trusted")
                    .arg(target.host));
        if (ssh_session_update_known_hosts(session) != SSH_OK)
            return Outcome::failure(sessionError(session));
        return Outcome::success();
    case SSH_KNOWN_HOSTS_ERROR:
        break;
    }
    return Outcome::failure(sessionError(session));
}

Outcome loginWithPassword(ssh_session session, int methods, const PublishTarget &target,
    const SftpQuestions &questions, Steps &steps)
{
    std::optional<QString> typed
        = questions.password ? questions.password(target.user, target.host) : std::nullopt;
    if (!typed)
        return Outcome::failure(cancelledReason());
    QByteArray password = typed->toUtf8();
    typed->fill(u'\0');
    int rc = SSH_AUTH_DENIED;
    if (methods & SSH_AUTH_METHOD_PASSWORD) {
        rc = steps.run(
            [&] { return ssh_userauth_password(session, nullptr, password.constData()); }, SSH_AUTH_AGAIN);
    } else {
        // Servers that hand passwords to PAM ask for them as keyboard-interactive prompts.
        const auto next = [&] { return ssh_userauth_kbdint(session, nullptr, nullptr); };
        rc = steps.run(next, SSH_AUTH_AGAIN);
        while (rc == SSH_AUTH_INFO && steps.stopped().ok()) {
            const int prompts = ssh_userauth_kbdint_getnprompts(session);
            for (int i = 0; i < prompts; ++i)
                ssh_userauth_kbdint_setanswer(session, unsigned(i), password.constData());
            rc = steps.run(next, SSH_AUTH_AGAIN);
        }
    }
    password.fill('\0');
    if (!steps.stopped().ok())
        return steps.stopped();
    if (rc == SSH_AUTH_SUCCESS)
        return Outcome::success();
    return Outcome::failure(
        QCoreApplication::translate("SftpUpload", "The server refused the password of %1: %2")
            .arg(target.user, sessionError(session)));
}

int noteAskedForPassphrase(const char *, char *, size_t, int, int, void *asked)
{
    *static_cast<bool *>(asked) = true;
    return SSH_ERROR;
}

/// Whether the server would take the key in keyFile, asked with its public half (from keyFile.pub,
/// or from an OpenSSH key file itself); when neither can be read, perhaps.
bool serverMayTake(ssh_session session, const QString &keyFile, Steps &steps)
{
    ssh_key rawKey = nullptr;
    if (ssh_pki_import_pubkey_file(QFile::encodeName(keyFile + QStringLiteral(".pub")).constData(), &rawKey)
            != SSH_OK
        && ssh_pki_import_pubkey_file(QFile::encodeName(keyFile).constData(), &rawKey) != SSH_OK)
        return true;
    const Key key(rawKey);
    return steps.run([&] { return ssh_userauth_try_publickey(session, nullptr, key.get()); }, SSH_AUTH_AGAIN)
        == SSH_AUTH_SUCCESS;
}

/// Reads the private key in keyFile into `key`. For a key with a passphrase that the server would
/// take, the passphrase is asked for, up to three times as ssh does; it is wiped once used. `key`
/// stays empty for a key that cannot be read or that the server would not take.
Outcome loadKey(
    ssh_session session, const QString &keyFile, const SftpQuestions &questions, Steps &steps, Key &key)
{
    const QByteArray file = QFile::encodeName(keyFile);
    bool encrypted = false;
    ssh_key rawKey = nullptr;
    if (ssh_pki_import_privkey_file(file.constData(), nullptr, noteAskedForPassphrase, &encrypted, &rawKey)
        == SSH_OK) {
        key.reset(rawKey);
        return Outcome::success();
    }
    if (!encrypted || !serverMayTake(session, keyFile, steps))
        return steps.stopped();
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::optional<QString> typed = questions.passphrase ? questions.passphrase(keyFile) : std::nullopt;
        if (!typed)
            return Outcome::failure(cancelledReason());
        QByteArray passphrase = typed->toUtf8();
        typed->fill(u'\0');
        const int rc = ssh_pki_import_privkey_file(
            file.constData(), passphrase.constData(), nullptr, nullptr, &rawKey);
        passphrase.fill('\0');
        if (rc == SSH_OK) {
            key.reset(rawKey);
            return Outcome::success();
        }
    }
    return Outcome::failure(
        QCoreApplication::translate("SftpUpload", "The passphrase of the key %1 was not accepted")
            .arg(keyFile));
}

Outcome login(ssh_session session, const PublishTarget &target, const SftpSettings &settings,
    const SftpQuestions &questions, Steps &steps)
{
    int rc = steps.run([&] { return ssh_userauth_none(session, nullptr); }, SSH_AUTH_AGAIN);
    if (!steps.stopped().ok())
        return steps.stopped();
    if (rc == SSH_AUTH_SUCCESS)
        return Outcome::success();
    if (rc == SSH_AUTH_ERROR)
        return Outcome::failure(sessionError(session));
    const int methods = ssh_userauth_list(session, nullptr);

    if (methods & SSH_AUTH_METHOD_PUBLICKEY) {
        if (!qEnvironmentVariableIsEmpty("SSH_AUTH_SOCK")) {
            rc = steps.run([&] { return ssh_userauth_agent(session, nullptr); }, SSH_AUTH_AGAIN);
            if (!steps.stopped().ok())
                return steps.stopped();
            if (rc == SSH_AUTH_SUCCESS)
                return Outcome::success();
        }
        for (const char *name : { "id_ed25519", "id_ecdsa", "id_rsa" }) {
            const QString path = QDir(settings.sshFolder).filePath(QString::fromLatin1(name));
            if (!QFileInfo::exists(path))
                continue;
            Key key;
            if (Outcome loaded = loadKey(session, path, questions, steps, key); !loaded.ok())
                return loaded;
            if (!key)
                continue;
            rc = steps.run(
                [&] { return ssh_userauth_publickey(session, nullptr, key.get()); }, SSH_AUTH_AGAIN);
            if (!steps.stopped().ok())
                return steps.stopped();
            if (rc == SSH_AUTH_SUCCESS)
                return Outcome::success();
            if (rc == SSH_AUTH_ERROR)
                return Outcome::failure(sessionError(session));
        }
    }
    if (methods & (SSH_AUTH_METHOD_PASSWORD | SSH_AUTH_METHOD_INTERACTIVE))
        return loginWithPassword(session, methods, target, questions, steps);
    return Outcome::failure(
        QCoreApplication::translate("SftpUpload", "The server refused the login of %1: %2")
            .arg(target.user, sessionError(session)));
}

Outcome connect(ssh_session session, const PublishTarget &target, const SftpSettings &settings, Steps &steps)
{
    const QByteArray host = target.host.toUtf8();
    const QByteArray user = target.user.toUtf8();
    const QByteArray sshFolder = QFile::encodeName(settings.sshFolder);
    const QByteArray knownHosts
        = QFile::encodeName(QDir(settings.sshFolder).filePath(QStringLiteral("known_hosts")));
    const unsigned int port = unsigned(target.port);
    const bool no = false;
    const int yes = 1;
    // The folder is given, not looked up: libssh would take the home folder from the password
    // database, not from HOME as the rest of the app does. ssh's config file is not read.
    if (ssh_options_set(session, SSH_OPTIONS_HOST, host.constData()) != SSH_OK
        || ssh_options_set(session, SSH_OPTIONS_PORT, &port) != SSH_OK
        || ssh_options_set(session, SSH_OPTIONS_USER, user.constData()) != SSH_OK
        || ssh_options_set(session, SSH_OPTIONS_SSH_DIR, sshFolder.constData()) != SSH_OK
        || ssh_options_set(session, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData()) != SSH_OK
        || ssh_options_set(session, SSH_OPTIONS_PROCESS_CONFIG, &no) != SSH_OK
        || ssh_options_set(session, SSH_OPTIONS_NODELAY, &yes) != SSH_OK)
        return Outcome::failure(sessionError(session));
    const int rc = steps.run([&] { return ssh_connect(session); }, SSH_AGAIN);
    if (steps.stopped().error == cancelledReason())
        return steps.stopped();
    if (rc != SSH_OK)
        return Outcome::failure(
            QCoreApplication::translate("SftpUpload", "Cannot connect to %1: %2")
                .arg(target.host, rc == SSH_AGAIN ? steps.stopped().error : sessionError(session)));
    // libssh makes the socket blocking once it is connected, then hands the kernel all it holds in
    // one send, which on a stalled link never returns. Non-blocking, the send takes what fits and
    // libssh keeps the rest for its next poll.
    if (!makeSocketNonBlocking(qintptr(ssh_get_fd(session))))
        return Outcome::failure(QCoreApplication::translate("SftpUpload", "Cannot connect to %1: %2")
                                    .arg(target.host, qt_error_string()));
    return Outcome::success();
}

/// One name per feed, so that a publish finds and replaces what an interrupted one left when the
/// server could not be asked to remove it. Only one publish of a feed runs at a time.
QByteArray temporaryPath(const QString &target)
{
    const qsizetype slash = target.lastIndexOf(u'/');
    const QString folder = target.left(slash + 1);
    const QString name = target.mid(slash + 1);
    return (folder + u'.' + name + QStringLiteral(".tolvo-upload")).toUtf8();
}

QString folderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? (slash == 0 ? QStringLiteral("/") : QStringLiteral("~")) : path.left(slash);
}

/// Writes the parts to the open file `handle`, several writes in flight at once.
Outcome writeParts(SftpChannel &sftp, const QByteArray &handle, std::span<const QByteArray> parts)
{
    QList<std::uint32_t> inFlight;
    std::uint64_t offset = 0;
    const auto settleOldest = [&]() {
        const std::uint32_t id = inFlight.takeFirst();
        return sftp.receiveStatus(id);
    };
    for (const QByteArray &part : parts) {
        for (qsizetype at = 0; at < part.size(); at += kChunkSize) {
            if (inFlight.size() == kWritesInFlight) {
                if (Outcome settled = settleOldest(); !settled.ok())
                    return settled;
            }
            const QByteArrayView chunk
                = QByteArrayView(part).sliced(at, std::min(kChunkSize, part.size() - at));
            const std::uint32_t id = sftp.nextId();
            if (Outcome sent
                = sftp.send(Request(FxpWrite).u32(id).string(handle).u64(offset).string(chunk).finish());
                !sent.ok())
                return sent;
            inFlight.append(id);
            offset += std::uint64_t(chunk.size());
        }
    }
    while (!inFlight.isEmpty()) {
        if (Outcome settled = settleOldest(); !settled.ok())
            return settled;
    }
    return Outcome::success();
}

Outcome replace(SftpChannel &sftp, const QByteArray &from, const QByteArray &to)
{
    if (sftp.hasExtension("posix-rename@openssh.com")) {
        const std::uint32_t id = sftp.nextId();
        if (Outcome sent = sftp.send(Request(FxpExtended)
                                         .u32(id)
                                         .string("posix-rename@openssh.com")
                                         .string(from)
                                         .string(to)
                                         .finish());
            !sent.ok())
            return sent;
        return sftp.receiveStatus(id);
    }
    // Without it a rename refuses to replace a file: the old one goes first.
    std::uint32_t id = sftp.nextId();
    if (Outcome sent = sftp.send(Request(FxpRename).u32(id).string(from).string(to).finish()); !sent.ok())
        return sent;
    if (sftp.receiveStatus(id).ok())
        return Outcome::success();
    id = sftp.nextId();
    if (Outcome sent = sftp.send(Request(FxpRemove).u32(id).string(to).finish()); !sent.ok())
        return sent;
    if (Outcome removed = sftp.receiveStatus(id); !removed.ok())
        return removed;
    id = sftp.nextId();
    if (Outcome sent = sftp.send(Request(FxpRename).u32(id).string(from).string(to).finish()); !sent.ok())
        return sent;
    return sftp.receiveStatus(id);
}

/// Sends a request about one path and receives the reply to it, whatever its kind.
Outcome askAbout(SftpChannel &sftp, std::uint8_t type, const QByteArray &path, Reply &reply)
{
    const std::uint32_t id = sftp.nextId();
    if (Outcome sent = sftp.send(Request(type).u32(id).string(path).finish()); !sent.ok())
        return sent;
    if (Outcome received = sftp.receive(reply); !received.ok())
        return received;
    if (reply.id != id)
        return Outcome::failure(
            QCoreApplication::translate("SftpUpload", "The server sent an unexpected SFTP reply"));
    return Outcome::success();
}

/// Asks for the mode bits of the file at path (of a link itself with FxpLstat) into `mode`, left
/// empty when the server has none to give: no such file, most often. Fails only when no reply came.
Outcome readMode(
    SftpChannel &sftp, std::uint8_t stat, const QString &path, std::optional<std::uint32_t> &mode)
{
    mode.reset();
    Reply reply;
    if (Outcome asked = askAbout(sftp, stat, path.toUtf8(), reply); !asked.ok())
        return asked;
    if (reply.type != FxpAttrs)
        return Outcome::success();
    ReplyReader attributes(reply.body);
    const std::uint32_t flags = attributes.u32();
    if (flags & AttrSize) {
        (void)attributes.u32();
        (void)attributes.u32();
    }
    if (flags & AttrUidGid) {
        (void)attributes.u32();
        (void)attributes.u32();
    }
    const std::uint32_t bits = attributes.u32();
    if (attributes.ok() && (flags & AttrPermissions))
        mode = bits;
    return Outcome::success();
}

/// The path a symbolic link at path leads to, as the server resolves it, into `resolved`; path
/// itself otherwise. The new feed replaces the file the link names, as a local publish does.
Outcome resolveLinks(SftpChannel &sftp, const QString &path, QString &resolved)
{
    resolved = path;
    std::optional<std::uint32_t> mode;
    if (Outcome read = readMode(sftp, FxpLstat, path, mode); !read.ok())
        return read;
    if (!mode || (*mode & kFileTypeMask) != kSymbolicLink)
        return Outcome::success();
    Reply reply;
    if (Outcome asked = askAbout(sftp, FxpRealpath, path.toUtf8(), reply); !asked.ok())
        return asked;
    if (reply.type != FxpName)
        return Outcome::success();
    ReplyReader names(reply.body);
    const std::uint32_t count = names.u32();
    const QByteArray target = names.string();
    if (names.ok() && count == 1 && !target.isEmpty())
        resolved = QString::fromUtf8(target);
    return Outcome::success();
}

/// The server's refusal to take the feed's bytes, named for the feed and the server. OpenSSH reports
/// a full disk, a file too large for the server and most else as one generic failure.
Outcome writeRefused(const SftpChannel &sftp, const Outcome &failed, const QString &path, const QString &host)
{
    if (!sftp.refusal())
        return failed;
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const QString reason = *sftp.refusal() == kFxFailure
        ? QCoreApplication::translate("SftpUpload", "the server reports a failure (its disk may be full)")
        : failed.error;
    return Outcome::failure(
        QCoreApplication::translate("SftpUpload", "Cannot write %1 on %2: %3").arg(name, host, reason));
}

/// Uploads through an open SFTP channel; on failure, removes what it left behind if it can.
Outcome upload(SftpChannel &sftp, const PublishTarget &destination, std::span<const QByteArray> parts,
    const UploadControl &control)
{
    QString target;
    if (Outcome resolved = resolveLinks(sftp, destination.path, target); !resolved.ok())
        return resolved;
    // The feed keeps its permissions, as a local publish keeps them; a new one is readable by all.
    std::optional<std::uint32_t> mode;
    if (Outcome read = readMode(sftp, FxpStat, target, mode); !read.ok())
        return read;
    // Else the feed would be written in full before the server refused to rename it over a folder.
    if (mode && (*mode & kFileTypeMask) == kFolder)
        return Outcome::failure(
            QCoreApplication::translate("SftpUpload", "%1 is a folder on %2").arg(target, destination.host));
    const std::uint32_t permissions = mode.value_or(0644) & 07777;
    const QByteArray temporary = temporaryPath(target);
    // What an earlier publish left; there is seldom anything, and then the server says so.
    Reply removed;
    if (Outcome asked = askAbout(sftp, FxpRemove, temporary, removed); !asked.ok())
        return asked;
    const std::uint32_t openId = sftp.nextId();
    if (Outcome sent = sftp.send(Request(FxpOpen)
                                     .u32(openId)
                                     .string(temporary)
                                     .u32(FxfWrite | FxfCreat | FxfTrunc | FxfExcl)
                                     .u32(AttrPermissions)
                                     .u32(permissions)
                                     .finish());
        !sent.ok())
        return sent;
    Reply opened;
    if (Outcome received = sftp.receive(opened); !received.ok())
        return received;
    if (opened.type != FxpHandle) {
        const Outcome refused = sftp.statusOf(opened, openId);
        return Outcome::failure(QCoreApplication::translate("SftpUpload", "Cannot create a file in %1: %2")
                                    .arg(folderOf(target), refused.error));
    }
    ReplyReader handleReader(opened.body);
    const QByteArray handle = handleReader.string();
    if (!handleReader.ok() || opened.id != openId)
        return Outcome::failure(
            QCoreApplication::translate("SftpUpload", "The server sent an unexpected SFTP reply"));

    bool open = true;
    const auto close = [&]() {
        open = false;
        const std::uint32_t id = sftp.nextId();
        if (Outcome sent = sftp.send(Request(FxpClose).u32(id).string(handle).finish()); !sent.ok())
            return sent;
        return sftp.receiveStatus(id);
    };
    Outcome outcome = writeParts(sftp, handle, parts);
    if (outcome.ok() && sftp.hasExtension("fsync@openssh.com")) {
        // On the server's disk before it is renamed, so a crash there cannot leave a short feed.
        const std::uint32_t id = sftp.nextId();
        outcome = sftp.send(Request(FxpExtended).u32(id).string("fsync@openssh.com").string(handle).finish());
        if (outcome.ok())
            outcome = sftp.receiveStatus(id);
    }
    if (outcome.ok())
        outcome = close();
    if (!outcome.ok())
        outcome = writeRefused(sftp, outcome, target, destination.host);
    if (outcome.ok() && control.commit && !control.commit())
        outcome = Outcome::failure(cancelledReason());
    if (outcome.ok()) {
        outcome = replace(sftp, temporary, target.toUtf8());
        if (!outcome.ok())
            outcome = Outcome::failure(QCoreApplication::translate("SftpUpload", "Cannot replace %1: %2")
                                           .arg(target, outcome.error));
        else
            return outcome;
    }

    if (sftp.lost() || sftp.quiet())
        return outcome;
    sftp.limitWaits(kCleanupLimit);
    if (open)
        (void)close();
    const std::uint32_t id = sftp.nextId();
    if (sftp.send(Request(FxpRemove).u32(id).string(temporary).finish()).ok())
        (void)sftp.receiveStatus(id);
    return outcome;
}

} // namespace

Outcome uploadOverSftp(const PublishTarget &target, std::span<const QByteArray> parts,
    const SftpSettings &settings, const SftpQuestions &questions, const UploadControl &control)
{
    const Session session(ssh_new());
    if (!session)
        return Outcome::failure(QCoreApplication::translate("SftpUpload", "Cannot start an SSH session"));
    // The session never blocks: a blocking one waits inside libssh, where neither a cancel nor the
    // silence limit reaches, and flushes again when it is freed.
    ssh_set_blocking(session.get(), 0);
    Steps steps(control, settings.silenceLimit);
    if (Outcome connected = connect(session.get(), target, settings, steps); !connected.ok())
        return connected;
    if (control.cancelled.load())
        return Outcome::failure(cancelledReason());
    if (Outcome trusted = checkHostKey(session.get(), target, questions); !trusted.ok())
        return trusted;
    if (control.cancelled.load())
        return Outcome::failure(cancelledReason());
    if (Outcome loggedIn = login(session.get(), target, settings, questions, steps); !loggedIn.ok())
        return loggedIn;
    if (control.cancelled.load())
        return Outcome::failure(cancelledReason());

    const Channel channel(ssh_channel_new(session.get()));
    const bool opened = channel
        && steps.run([&] { return ssh_channel_open_session(channel.get()); }, SSH_AGAIN) == SSH_OK
        && steps.run([&] { return ssh_channel_request_subsystem(channel.get(), "sftp"); }, SSH_AGAIN)
            == SSH_OK;
    if (!steps.stopped().ok())
        return steps.stopped();
    if (!opened)
        return Outcome::failure(QCoreApplication::translate("SftpUpload", "The server offers no SFTP: %1")
                                    .arg(sessionError(session.get())));
    SftpChannel sftp(session.get(), channel.get(), settings.silenceLimit, control);
    if (Outcome started = sftp.start(); !started.ok())
        return started;
    return upload(sftp, target, parts, control);
}

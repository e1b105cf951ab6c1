#pragma once

#include "PublishTarget.h"
#include "platform/Outcome.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <span>

/// What an upload asks the person at the window. Called on the uploading thread; each call may
/// block until answered.
struct SftpQuestions
{
    /// Whether to trust, and remember in known_hosts, a host whose key is not known yet.
    std::function<bool(const QString &host, const QString &keyType, const QString &fingerprint)> trustHost;
    /// The password of user at host; nothing gives up.
    std::function<std::optional<QString>(const QString &user, const QString &host)> password;
    /// The passphrase of the private key in keyFile; nothing gives up.
    std::function<std::optional<QString>(const QString &keyFile)> passphrase;
};

/// How an upload finds the user's keys and known hosts, and how long it waits for the server.
struct SftpSettings
{
    QString sshFolder; // usually ~/.ssh: known_hosts, id_ed25519, id_ecdsa, id_rsa
    std::chrono::milliseconds silenceLimit { std::chrono::seconds(30) };
};

/// How the publisher steers an upload running on another thread.
struct UploadControl
{
    /// Stops the upload; what it left on the server is taken away if the server still answers.
    std::atomic<bool> cancelled { false };
    /// Stops it at once, tidying nothing up: nobody waits for its outcome any more.
    std::atomic<bool> abandoned { false };
    /// Asked just before the new file replaces the target; false (cancelled meanwhile) stops there.
    /// Once it said yes the server replaces the file whatever happens here, so `cancelled` must
    /// stay false and the upload waits for the server's reply.
    std::function<bool()> commit;
};

/// Writes the parts, one after another, to the target's file on its SFTP server: first to a
/// temporary file in the same folder, then renamed over the target in one step (the server's POSIX
/// rename where it has one, else remove then rename), so a reader gets the old file or the new
/// one, never a part. The host key is checked against known_hosts (an unknown one is asked about,
/// a changed one refused); the user is authenticated by the ssh agent, the default keys (asking
/// for the passphrase of one the server would take), then a password, as ssh does. Returns the reason of the
/// first failure; a failure, a link on which nothing moved either way for longer than the limit, or a cancel
/// leave the target's file as it was.
[[nodiscard]] Outcome uploadOverSftp(const PublishTarget &target, std::span<const QByteArray> parts,
    const SftpSettings &settings, const SftpQuestions &questions, const UploadControl &control);

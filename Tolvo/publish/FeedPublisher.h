#pragma once

#include "platform/Outcome.h"
#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

/// Publishes the feed to the target in its settings, on a worker thread: renders the same
/// document Export writes, then writes it to a local file or uploads it over SFTP. A request made
/// while one runs waits for it and then publishes the latest state; requests it replaced are
/// dropped. Questions for the user (an unknown host key, a password, a key's passphrase) and
/// every outcome arrive as signals on the thread the publisher lives in.
class FeedPublisher : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each window's model has its publisher")
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(QString message READ message NOTIFY reported)
    Q_PROPERTY(bool failed READ failed NOTIFY reported)

public:
    /// A server silent for longer than silenceLimit fails the upload.
    explicit FeedPublisher(
        std::chrono::milliseconds silenceLimit = std::chrono::seconds(30), QObject *parent = nullptr);
    /// Stops a running publish, reporting nothing, and waits a moment at most for its thread.
    ~FeedPublisher() override;

    /// Checks a local target before it is written, on this object's thread; refusing it fails the publish.
    using LocalCheck = std::function<Outcome(const QString &path)>;

    void publish(const RSSSettings &settings, const QList<BlogPost> &posts, LocalCheck checkLocal = {});

    /// Whether a publish runs or waits to run (and has not been cancelled).
    [[nodiscard]] bool running() const;
    /// "Published to TARGET at HH:MM" or "Could not publish: REASON"; empty before the first outcome.
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] bool failed() const { return m_failed; }

    /// Stops the running publish at once, leaving the target as it was, and drops a waiting one.
    /// Once the new feed is replacing the old one it is too late: that publish goes on to report
    /// what became of it.
    Q_INVOKABLE void cancel();
    /// The answer to hostKeyQuestion.
    Q_INVOKABLE void answerHostKey(bool trusted);
    /// The answer to passwordQuestion or passphraseQuestion; refusePassword gives up the publish.
    Q_INVOKABLE void answerPassword(const QString &password);
    Q_INVOKABLE void refusePassword();

Q_SIGNALS:
    void runningChanged();
    /// A publish has ended, cancelled ones included; message and failed describe it.
    void finished(const Outcome &outcome);
    void reported();
    /// The server's key is not in known_hosts; answerHostKey tells whether to trust it.
    void hostKeyQuestion(const QString &host, const QString &keyType, const QString &fingerprint);
    /// The server wants a password; it is asked again at each publish and never kept.
    void passwordQuestion(const QString &user, const QString &host);
    /// The server would take the private key in keyFile, which has a passphrase; like a password it
    /// is asked again at each publish and never kept.
    void passphraseQuestion(const QString &keyFile);

private:
    struct Snapshot
    {
        RSSSettings settings;
        QList<BlogPost> posts;
        LocalCheck checkLocal;
    };
    struct Run;

    void start(Snapshot snapshot);
    void runEnded();
    void report(const QString &target, const Outcome &outcome);
    void updateRunning(bool before);

    std::chrono::milliseconds m_silenceLimit;
    QThread *m_thread = nullptr;
    std::shared_ptr<Run> m_current;
    std::optional<Snapshot> m_pending;
    QString m_message;
    bool m_failed = false;
};

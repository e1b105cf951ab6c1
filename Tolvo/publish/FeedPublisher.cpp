#include "FeedPublisher.h"

#include "feed/RSSFeedWriter.h"
#include "platform/AtomicFileWriter.h"
#include "publish/PublishTarget.h"
#include "publish/SftpUpload.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QTime>

#include <condition_variable>
#include <mutex>

namespace {

// Closing the window waits this long at most for a run that was told to stop. Every step of a
// run looks at its flags within moments; only a name lookup cannot be cut short.
constexpr std::chrono::milliseconds kAbandonWait { 1000 };

} // namespace

/// What a run shares with the publisher: its control flags and the answers to its questions.
struct FeedPublisher::Run
{
    explicit Run(FeedPublisher *publisher)
        : owner(publisher)
    {
        control.commit = [this] { return commit(); };
    }

    UploadControl control;
    std::mutex mutex;
    std::condition_variable answered;
    FeedPublisher *owner; // under the mutex; null once the publisher is gone
    bool committing = false; // under the mutex: the new feed is replacing the old one
    std::optional<bool> trusted;
    std::optional<std::optional<QString>> password;

    /// Calls `call` with the publisher on its thread, unless the publisher is gone by then.
    template <typename Call> void post(Call call)
    {
        const std::lock_guard lock(mutex);
        postLocked(std::move(call));
    }

    /// Forgets any earlier answer, asks, then waits for `answer` to be given, or for the run to be
    /// cancelled (then nothing). An answer given before the question, to a dialog of an earlier
    /// run, never counts.
    template <typename T, typename Ask> std::optional<T> await(std::optional<T> &answer, Ask ask)
    {
        std::unique_lock lock(mutex);
        answer.reset();
        postLocked(std::move(ask));
        answered.wait(lock, [&] { return answer.has_value() || control.cancelled.load(); });
        std::optional<T> given = std::move(answer);
        answer.reset();
        return given;
    }

    /// Under the lock, so that a worker just about to wait for an answer cannot miss it. Too late
    /// once the new feed is replacing the old one: then false, and the run goes on to its outcome.
    bool cancel()
    {
        {
            const std::lock_guard lock(mutex);
            if (committing)
                return false;
            control.cancelled = true;
        }
        answered.notify_all();
        return true;
    }

    /// Whether the new feed may replace the old one: not after a cancel, and no cancel after this.
    bool commit()
    {
        const std::lock_guard lock(mutex);
        committing = !control.cancelled;
        return committing;
    }

    /// The publisher is going: the run stops at once and reports to nobody.
    void abandon()
    {
        {
            const std::lock_guard lock(mutex);
            control.cancelled = true;
            control.abandoned = true;
            owner = nullptr;
        }
        answered.notify_all();
    }

    template <typename T> void give(std::optional<T> &answer, T value)
    {
        {
            const std::lock_guard lock(mutex);
            answer = std::move(value);
        }
        answered.notify_all();
    }

private:
    template <typename Call> void postLocked(Call call)
    {
        if (owner)
            QMetaObject::invokeMethod(
                owner, [publisher = owner, call = std::move(call)] { call(publisher); },
                Qt::QueuedConnection);
    }
};

FeedPublisher::FeedPublisher(std::chrono::milliseconds silenceLimit, QObject *parent)
    : QObject(parent)
    , m_silenceLimit(silenceLimit)
{ }

FeedPublisher::~FeedPublisher()
{
    if (!m_thread)
        return;
    m_current->abandon();
    // A run still in a name lookup after the wait deletes its thread itself when it ends.
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    if (m_thread->wait(QDeadlineTimer(kAbandonWait.count())))
        delete m_thread;
}

bool FeedPublisher::running() const
{
    return m_pending.has_value() || (m_thread && !m_current->control.cancelled);
}

void FeedPublisher::publish(const RSSSettings &settings, const QList<BlogPost> &posts, LocalCheck checkLocal)
{
    const bool before = running();
    if (m_thread)
        m_pending = Snapshot { settings, posts, std::move(checkLocal) };
    else
        start({ settings, posts, std::move(checkLocal) });
    updateRunning(before);
}

void FeedPublisher::start(Snapshot snapshot)
{
    const ParsedPublishTarget parsed = parsePublishTarget(snapshot.settings.publishTarget, QDir::homePath());
    if (!parsed.outcome.ok()) {
        report(snapshot.settings.publishTarget, parsed.outcome);
        return;
    }
    const PublishTarget target = parsed.target;
    if (target.kind == PublishTarget::Kind::Local && snapshot.checkLocal) {
        if (const Outcome allowed = snapshot.checkLocal(target.path); !allowed.ok()) {
            report(displayPublishTarget(target), allowed);
            return;
        }
    }
    const SftpSettings sftp { QDir(QDir::homePath()).filePath(QStringLiteral(".ssh")), m_silenceLimit };
    auto run = std::make_shared<Run>(this);
    m_current = run;

    // The questions are asked on this object's thread and answered from it; the worker waits.
    SftpQuestions questions;
    questions.trustHost = [run](const QString &host, const QString &keyType, const QString &fingerprint) {
        return run
            ->await(run->trusted,
                [=](FeedPublisher *self) { Q_EMIT self->hostKeyQuestion(host, keyType, fingerprint); })
            .value_or(false);
    };
    questions.password = [run](const QString &user, const QString &host) -> std::optional<QString> {
        return run
            ->await(run->password, [=](FeedPublisher *self) { Q_EMIT self->passwordQuestion(user, host); })
            .value_or(std::nullopt);
    };
    questions.passphrase = [run](const QString &keyFile) -> std::optional<QString> {
        return run
            ->await(run->password, [=](FeedPublisher *self) { Q_EMIT self->passphraseQuestion(keyFile); })
            .value_or(std::nullopt);
    };

    m_thread = QThread::create([run, target, sftp, questions, snapshot = std::move(snapshot)] {
        // Rendered here, not on the window's thread: the same document Export writes, and like
        // it written to a local file as it is rendered.
        const std::atomic<bool> &cancelled = run->control.cancelled;
        Outcome outcome;
        if (target.kind == PublishTarget::Kind::Local) {
            // A cancelled publish leaves the file as it was, as the window then says.
            outcome = writeFileAtomically(
                target.path,
                [&snapshot, &cancelled](const FileSink &sink) {
                    return writeRSSFeed(snapshot.settings, snapshot.posts,
                        [&](QByteArrayView bytes) { return !cancelled && sink(bytes); });
                },
                nullptr,
                [&run] {
                    return run->commit() ? Outcome::success()
                                         : Outcome::failure(FeedPublisher::tr("Cancelled"));
                });
        } else {
            const QByteArray feed = renderRSSFeed(snapshot.settings, snapshot.posts);
            outcome = uploadOverSftp(
                target, std::span<const QByteArray>(&feed, 1), sftp, questions, run->control);
        }
        run->post([run, shown = displayPublishTarget(target), outcome](FeedPublisher *self) {
            if (!run->control.cancelled)
                self->report(shown, outcome);
            self->runEnded();
        });
    });
    m_thread->start();
}

void FeedPublisher::runEnded()
{
    const bool before = running();
    // The thread has handed over its outcome and is ending.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_current.reset();
    if (m_pending) {
        Snapshot next = std::move(*m_pending);
        m_pending.reset();
        start(std::move(next));
    }
    updateRunning(before);
}

void FeedPublisher::report(const QString &target, const Outcome &outcome)
{
    m_failed = !outcome.ok();
    m_message = outcome.ok()
        ? tr("Published to %1 at %2").arg(target, QTime::currentTime().toString(u"HH:mm"))
        : tr("Could not publish: %1").arg(outcome.error);
    Q_EMIT reported();
    Q_EMIT finished(outcome);
}

void FeedPublisher::cancel()
{
    const bool before = running();
    m_pending.reset();
    if (m_thread && !m_current->control.cancelled && m_current->cancel())
        report(QString(), Outcome::failure(tr("Cancelled")));
    updateRunning(before);
}

void FeedPublisher::answerHostKey(bool trusted)
{
    if (m_current)
        m_current->give(m_current->trusted, trusted);
}

void FeedPublisher::answerPassword(const QString &password)
{
    if (m_current)
        m_current->give(m_current->password, std::optional<QString>(password));
}

void FeedPublisher::refusePassword()
{
    if (m_current)
        m_current->give(m_current->password, std::optional<QString>());
}

void FeedPublisher::updateRunning(bool before)
{
    if (running() != before)
        Q_EMIT runningChanged();
}

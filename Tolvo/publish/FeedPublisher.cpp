#include "FeedPublisher.h"

#include "feed/RSSFeedWriter.h"
#include "platform/AtomicFileWriter.h"
#include "publish/PublishTarget.h"
#include "publish/SftpUpload.h"

#include <QDir>
#include <QTime>

#include <condition_variable>
#include <mutex>

/// What a run shares with the publisher: its cancel flag and the answers to its questions.
struct FeedPublisher::Run
{
    std::atomic<bool> cancelled { false };
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<bool> trusted;
    std::optional<std::optional<QString>> password;

    /// Forgets any earlier answer, asks, then waits for `answer` to be given, or for the run to be
    /// cancelled (then nothing). An answer given before the question, to a dialog of an earlier
    /// run, never counts.
    template <typename T, typename Ask> std::optional<T> await(std::optional<T> &answer, Ask ask)
    {
        std::unique_lock lock(mutex);
        answer.reset();
        ask();
        answered.wait(lock, [&] { return answer.has_value() || cancelled.load(); });
        std::optional<T> given = std::move(answer);
        answer.reset();
        return given;
    }

    /// Under the lock, so that a worker just about to wait for an answer cannot miss it.
    void cancel()
    {
        {
            const std::lock_guard lock(mutex);
            cancelled = true;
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
};

FeedPublisher::FeedPublisher(std::chrono::milliseconds silenceLimit, QObject *parent)
    : QObject(parent)
    , m_silenceLimit(silenceLimit)
{ }

FeedPublisher::~FeedPublisher()
{
    if (m_thread) {
        m_current->cancel();
        m_thread->wait();
        // Its outcome, still queued, goes with this object.
        delete m_thread;
    }
}

bool FeedPublisher::running() const
{
    return m_pending.has_value() || (m_thread && !m_current->cancelled);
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
    auto run = std::make_shared<Run>();
    m_current = run;

    // The questions are asked on this object's thread and answered from it; the worker waits.
    SftpQuestions questions;
    QPointer<FeedPublisher> self(this);
    questions.trustHost
        = [self, run](const QString &host, const QString &keyType, const QString &fingerprint) {
              return run
                  ->await(run->trusted,
                      [&] {
                          QMetaObject::invokeMethod(
                              self, [=] { Q_EMIT self->hostKeyQuestion(host, keyType, fingerprint); },
                              Qt::QueuedConnection);
                      })
                  .value_or(false);
          };
    questions.password = [self, run](const QString &user, const QString &host) -> std::optional<QString> {
        return run
            ->await(run->password,
                [&] {
                    QMetaObject::invokeMethod(
                        self, [=] { Q_EMIT self->passwordQuestion(user, host); }, Qt::QueuedConnection);
                })
            .value_or(std::nullopt);
    };

    m_thread = QThread::create([self, run, target, sftp, questions, snapshot = std::move(snapshot)] {
        // Rendered here, not on the window's thread: the same document Export writes, and like
        // it written to a local file as it is rendered.
        Outcome outcome;
        if (target.kind == PublishTarget::Kind::Local) {
            // A cancelled publish leaves the file as it was, as the window then says.
            outcome = writeFileAtomically(
                target.path,
                [&snapshot, &run](const FileSink &sink) {
                    return writeRSSFeed(snapshot.settings, snapshot.posts,
                        [&](QByteArrayView bytes) { return !run->cancelled && sink(bytes); });
                },
                nullptr,
                [&run] {
                    return run->cancelled ? Outcome::failure(FeedPublisher::tr("Cancelled"))
                                          : Outcome::success();
                });
        } else {
            const QByteArray feed = renderRSSFeed(snapshot.settings, snapshot.posts);
            outcome = uploadOverSftp(
                target, std::span<const QByteArray>(&feed, 1), sftp, questions, run->cancelled);
        }
        QMetaObject::invokeMethod(
            self,
            [self, run, shown = displayPublishTarget(target), outcome] {
                if (!run->cancelled)
                    self->report(shown, outcome);
                self->runEnded();
            },
            Qt::QueuedConnection);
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
    if (m_thread && !m_current->cancelled) {
        m_current->cancel();
        report(QString(), Outcome::failure(tr("Cancelled")));
    }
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

/*
 * Mirrors the post list on a worker thread and writes posts and settings from there. List signals
 * become queued changes, and a save request sets a flag or stores the settings. The worker takes
 * both under the shared mutex, releases it to replay the changes and write, then locks again to
 * queue reports. Those return to the owner's thread through a queued call that emits the signals.
 * The replay relies on changes staying in signal order, starting from a full copy of the list.
 */
#include "DocumentWriter.h"

#include "PostListModel.h"
#include "records/BlogJson.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

constexpr auto kLongestWaitAtEnd = std::chrono::seconds(10);

/// One change of the post list, in the terms of the list model's signals.
struct ListChange
{
    enum class Kind { Insert, Remove, Replace, Reset };
    Kind kind = Kind::Reset;
    int first = 0;
    int count = 0;
    QList<BlogPost> posts; // inserted, replacing, or the whole list
};

// Row numbers refer to the list as it stood when the change was noted, so changes must be replayed
// in the order they were queued.
void apply(QList<BlogPost> &posts, ListChange &change)
{
    switch (change.kind) {
    case ListChange::Kind::Insert:
        // Opens a gap of blank posts, then fills it. With first 2 and count 3, old row 2 moves to
        // row 5 and the new posts land on rows 2 to 4.
        posts.insert(change.first, change.count, BlogPost {});
        std::copy(change.posts.cbegin(), change.posts.cend(), posts.begin() + change.first);
        break;
    case ListChange::Kind::Remove:
        posts.remove(change.first, change.count);
        break;
    case ListChange::Kind::Replace:
        std::copy(change.posts.cbegin(), change.posts.cend(), posts.begin() + change.first);
        break;
    case ListChange::Kind::Reset:
        posts = std::move(change.posts);
        // A copy of our own, made here: while the window's list shares it, the window's next
        // change would copy the whole list on its own thread.
        posts.detach();
        break;
    }
}

} // namespace

// Owned jointly by the DocumentWriter and its thread, so it survives whichever ends first. The
// mutex guards the queue, flags, reports and owner; the writes themselves run with it released.
struct DocumentWriter::State
{
    State(QString postsFileName, QString settingsFileName)
        : posts(std::move(postsFileName))
        , settings(std::move(settingsFileName))
    { }

    StoredDocument posts;
    StoredDocument settings;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable quiet;
    std::vector<ListChange> changes;
    // A flag, not a counter: three requests during one write lead to a single further write.
    bool postsWanted = false;
    std::optional<RSSSettings> settingsWanted;
    bool writingPosts = false;
    bool writingSettings = false;
    bool stopping = false;
    QList<std::pair<File, StoredDocument::WriteReport>> reports; // finished, not yet delivered
    DocumentWriter *owner = nullptr; // cleared when the owner goes; the thread may outlive it
    std::thread thread;

    // Call with the mutex held. Finished writes count as busy until their reports are taken for
    // delivery; queued changes without a save request do not count.
    [[nodiscard]] bool busy() const
    {
        return postsWanted || settingsWanted || writingPosts || writingSettings || !reports.isEmpty();
    }

    void run();
};

void DocumentWriter::State::run()
{
    QList<BlogPost> list; // the writer's own copy of the posts
    std::unique_lock lock(mutex);
    for (;;) {
        // Noting a change does not notify, so changes normally pile up until a save request or the
        // destructor wakes the thread.
        wake.wait(lock, [&] { return stopping || postsWanted || settingsWanted || !changes.empty(); });
        if (!postsWanted && !settingsWanted && changes.empty())
            return; // stopping, with nothing left to write
        // Changes and requests are taken under one lock, so a requested save includes the changes
        // noted before it.
        std::vector<ListChange> pending = std::exchange(changes, {});
        writingPosts = std::exchange(postsWanted, false);
        const std::optional<RSSSettings> settingsNow = std::exchange(settingsWanted, std::nullopt);
        writingSettings = settingsNow.has_value();
        lock.unlock();

        for (ListChange &change : pending)
            apply(list, change);
        // Lets go of the queued post lists before the encoding and writing start.
        pending.clear();
        QList<std::pair<File, StoredDocument::WriteReport>> done;
        // Readable without the lock because this thread alone assigns the flag.
        if (writingPosts) {
            // Written as it is encoded: a large blog is never held twice over, once as posts and
            // once as its file.
            done.append({ File::Posts,
                postsStorable(list)
                    ? posts.write([&list](const FileSink &sink) { return writePosts(list, sink); })
                    : StoredDocument::WriteReport {
                        Outcome::failure(DocumentWriter::tr("a post's date cannot be stored")), {} } });
        }
        if (settingsNow)
            done.append({ File::Settings, settings.write(encodeSettings(*settingsNow)) });

        // Clearing the flags and adding the reports under one lock keeps busy() from turning false
        // between the end of a write and its report.
        lock.lock();
        writingPosts = writingSettings = false;
        reports += done;
        // The destructor clears the owner under this same mutex, so the pointer is still valid
        // here when it is not null.
        if (owner && !done.isEmpty())
            QMetaObject::invokeMethod(owner, &DocumentWriter::deliverReports, Qt::QueuedConnection);
        // Also signalled after a pass that wrote nothing, because the destructor waits for the
        // change queue to empty too.
        quiet.notify_all();
    }
}

DocumentWriter::DocumentWriter(
    const PostListModel &list, QString postsFileName, QString settingsFileName, QObject *parent)
    : QObject(parent)
    , m_list(list)
    , m_state(std::make_shared<State>(std::move(postsFileName), std::move(settingsFileName)))
{
    m_state->owner = this;
    // Queues the whole list first, giving the row numbers of later changes a base to apply to.
    noteReset();
    connect(&list, &PostListModel::rowsInserted, this,
        [this](const QModelIndex &, int first, int last) { noteInserted(first, last); });
    connect(&list, &PostListModel::rowsRemoved, this,
        [this](const QModelIndex &, int first, int last) { noteRemoved(first, last); });
    connect(&list, &PostListModel::dataChanged, this,
        [this](const QModelIndex &from, const QModelIndex &to) { noteReplaced(from.row(), to.row()); });
    connect(&list, &PostListModel::modelReset, this, &DocumentWriter::noteReset);
    // The thread keeps the state alive for as long as it runs, even past this object.
    m_state->thread = std::thread([state = m_state] { state->run(); });
}

DocumentWriter::~DocumentWriter()
{
    std::unique_lock lock(m_state->mutex);
    m_state->owner = nullptr;
    m_state->stopping = true;
    m_state->wake.notify_all();
    // Reports are left out of the condition: with the owner cleared, nobody will deliver them.
    const bool finished = m_state->quiet.wait_for(lock, kLongestWaitAtEnd, [&] {
        return !m_state->postsWanted && !m_state->settingsWanted && !m_state->writingPosts
            && !m_state->writingSettings && m_state->changes.empty();
    });
    lock.unlock();
    // The lock must be released before joining, since the thread needs it to see the stop and
    // return. After a timeout it is detached instead, because destroying a joinable std::thread
    // terminates the program.
    if (finished)
        m_state->thread.join();
    else
        m_state->thread.detach();
}

StoredDocument &DocumentWriter::document(File file)
{
    return file == File::Posts ? m_state->posts : m_state->settings;
}

const StoredDocument &DocumentWriter::document(File file) const
{
    return file == File::Posts ? m_state->posts : m_state->settings;
}

void DocumentWriter::savePosts()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->postsWanted = true;
    m_state->wake.notify_one();
}

void DocumentWriter::saveSettings(const RSSSettings &settings)
{
    const std::lock_guard lock(m_state->mutex);
    // Replaces settings still waiting from an earlier call, so just the newest are written.
    m_state->settingsWanted = settings;
    m_state->wake.notify_one();
}

bool DocumentWriter::busy() const
{
    const std::lock_guard lock(m_state->mutex);
    return m_state->busy();
}

bool DocumentWriter::busy(File file) const
{
    const std::lock_guard lock(m_state->mutex);
    const bool undelivered = std::any_of(m_state->reports.cbegin(), m_state->reports.cend(),
        [&](const auto &report) { return report.first == file; });
    return undelivered
        || (file == File::Posts ? m_state->postsWanted || m_state->writingPosts
                                : m_state->settingsWanted.has_value() || m_state->writingSettings);
}

bool DocumentWriter::waitUntilIdle(int timeoutMs)
{
    {
        std::unique_lock lock(m_state->mutex);
        // Undelivered reports are not waited for, as they are delivered below. The queued call
        // that follows then finds an empty list and emits nothing.
        const bool quiet = m_state->quiet.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            return !m_state->postsWanted && !m_state->settingsWanted && !m_state->writingPosts
                && !m_state->writingSettings;
        });
        if (!quiet)
            return false;
    }
    deliverReports();
    return true;
}

void DocumentWriter::deliverReports()
{
    QList<std::pair<File, StoredDocument::WriteReport>> reports;
    bool nowIdle = false;
    {
        const std::lock_guard lock(m_state->mutex);
        // Taken under the lock but emitted after it is released, so a slot can call savePosts() or
        // busy(), which lock the same mutex.
        reports = std::exchange(m_state->reports, {});
        nowIdle = !m_state->busy();
    }
    for (const auto &[file, report] : std::as_const(reports))
        Q_EMIT saved(file, report);
    if (nowIdle && !reports.isEmpty())
        Q_EMIT idle();
}

void DocumentWriter::noteInserted(int first, int last)
{
    // Copies the posts while the signal is handled, when the rows still match. The last row is
    // inclusive: 4 to 6 gives a count of 3.
    ListChange change { ListChange::Kind::Insert, first, last - first + 1,
        m_list.posts().mid(first, last - first + 1) };
    const std::lock_guard lock(m_state->mutex);
    m_state->changes.push_back(std::move(change));
}

void DocumentWriter::noteRemoved(int first, int last)
{
    const std::lock_guard lock(m_state->mutex);
    m_state->changes.push_back({ ListChange::Kind::Remove, first, last - first + 1, {} });
}

void DocumentWriter::noteReplaced(int first, int last)
{
    ListChange change { ListChange::Kind::Replace, first, last - first + 1,
        m_list.posts().mid(first, last - first + 1) };
    const std::lock_guard lock(m_state->mutex);
    m_state->changes.push_back(std::move(change));
}

void DocumentWriter::noteReset()
{
    ListChange change { ListChange::Kind::Reset, 0, 0, m_list.posts() };
    const std::lock_guard lock(m_state->mutex);
    // Whatever changes came before are superseded.
    m_state->changes.clear();
    m_state->changes.push_back(std::move(change));
}

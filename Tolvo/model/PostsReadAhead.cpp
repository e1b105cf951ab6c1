/*
 * Reads and decodes a posts file on a background thread and holds the outcome in a single slot
 * guarded by a mutex. start() launches the read and fills the slot; take() empties it under the
 * lock, then waits for the result with the lock released.
 */
#include "PostsReadAhead.h"

#include "PostListModel.h"
#include "records/BlogJson.h"

#include <QMutex>
#include <QMutexLocker>

#include <future>

namespace PostsReadAhead {

namespace {

struct Pending
{
    QString path;
    std::future<Result> result;
};

QMutex &pendingMutex()
{
    static QMutex mutex;
    return mutex;
}

// Destroyed at exit, after waiting for a read nobody took.
std::optional<Pending> &pending()
{
    static std::optional<Pending> read;
    return read;
}

Result readPosts(const QString &path)
{
    Result result;
    result.contents = readFileSafely(path);
    if (result.contents.status == FileContents::Status::Read)
        result.posts = decodePosts(result.contents.bytes);
    if (result.posts)
        result.permalinkUses = countPermalinks(*result.posts);
    return result;
}

} // namespace

void start(const QString &path)
{
    std::future<Result> result = std::async(std::launch::async, readPosts, path);
    const QMutexLocker lock(&pendingMutex());
    // Replacing a read nobody took waits for it to finish, because its future came from
    // std::async.
    pending() = Pending { path, std::move(result) };
}

std::optional<Result> take(const QString &path)
{
    std::optional<Pending> taken;
    {
        const QMutexLocker lock(&pendingMutex());
        if (!pending() || pending()->path != path)
            return std::nullopt;
        taken.swap(pending());
    }
    return taken->result.get();
}

} // namespace PostsReadAhead

#pragma once

#include "platform/SafeFileRead.h"
#include "records/BlogPost.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

/// posts.json read and decoded on a thread of its own while the QML engine starts and builds the
/// window; the window's model takes what was found instead of reading the file itself.
namespace PostsReadAhead {

struct Result
{
    FileContents contents;
    std::optional<QList<BlogPost>> posts; // decoded; empty when the file was not read or did not decode
    // countPermalinks of the posts decoded: with many posts, too long a count for the window's
    // first cards to wait for.
    QHash<QString, int> permalinkUses;
};

/// Starts reading the file at `path`, with the checks of readFileSafely. A read started before and
/// not taken is dropped.
void start(const QString &path);
/// What the read of `path` found, waiting for it to end; nothing when no read of `path` is waiting
/// to be taken. Each read is taken once.
[[nodiscard]] std::optional<Result> take(const QString &path);

} // namespace PostsReadAhead

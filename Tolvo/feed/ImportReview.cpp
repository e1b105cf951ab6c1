#include "ImportReview.h"

#include <QSet>

#include <utility>

namespace {

// Both texts as they are: a post is already there only when neither differs at all.
using PostKey = std::pair<QString, QString>;

PostKey keyOf(const BlogPost &post)
{
    return { post.permalink, post.title };
}

// Posts with neither a permalink nor a title have nothing that says which post they are: two
// different untitled notes are not one post.
bool isAlreadyThere(const BlogPost &post, const QSet<PostKey> &currentKeys)
{
    return !(post.permalink.isEmpty() && post.title.isEmpty()) && currentKeys.contains(keyOf(post));
}

QSet<PostKey> keysOf(const QList<BlogPost> &posts)
{
    QSet<PostKey> keys;
    keys.reserve(posts.size());
    for (const BlogPost &post : posts)
        keys.insert(keyOf(post));
    return keys;
}

} // namespace

ImportReview reviewImport(const RSSFeedImport &read, double importMoment, const QList<BlogPost> &current)
{
    ImportReview review;
    review.itemCount = int(read.posts.size());
    review.replacedCount = int(current.size());
    review.documentKind = read.shape.kind;
    review.mayBeCutShort = read.shape.kind == RSSDocumentKind::RSS && !read.shape.closed;
    const QSet<PostKey> currentKeys = keysOf(current);
    for (const BlogPost &post : read.posts) {
        if (review.firstTitles.size() < ImportReview::kShownTitles)
            review.firstTitles.append(post.title.trimmed());
        review.untitledCount += post.title.trimmed().isEmpty();
        // The reading dates such items at the import moment, a value no read date has.
        review.undatedCount += post.date == importMoment;
        review.emptyDescriptionCount += post.description.trimmed().isEmpty();
        review.alreadyThereCount += isAlreadyThere(post, currentKeys);
    }
    return review;
}

QList<BlogPost> postsToAdd(const QList<BlogPost> &imported, const QList<BlogPost> &current)
{
    const QSet<PostKey> currentKeys = keysOf(current);
    QList<BlogPost> added;
    added.reserve(imported.size());
    for (const BlogPost &post : imported) {
        if (!isAlreadyThere(post, currentKeys))
            added.append(post);
    }
    return added;
}

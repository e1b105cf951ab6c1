#include "ImportReview.h"

#include <QSet>
#include <QUuid>

#include <utility>

namespace {

// Both texts as they are: a post is already there only when neither differs at all.
using PostKey = std::pair<QString, QString>;

PostKey keyOf(const BlogPost &post)
{
    return { post.permalink, post.title };
}

struct CurrentPosts
{
    QSet<PostKey> keys;
    QSet<QUuid> ids;
};

CurrentPosts currentOf(const QList<BlogPost> &posts)
{
    CurrentPosts current;
    current.keys.reserve(posts.size());
    current.ids.reserve(posts.size());
    for (const BlogPost &post : posts) {
        current.keys.insert(keyOf(post));
        current.ids.insert(post.id);
    }
    return current;
}

// An imported post has a current post's id only when its item's guid named it, as the feed Tolvo
// writes with a feed address does: that post, however edited since. Posts with neither a permalink
// nor a title have nothing else that says which post they are: two untitled notes are not one post.
bool isAlreadyThere(const BlogPost &post, const CurrentPosts &current)
{
    return current.ids.contains(post.id)
        || (!(post.permalink.isEmpty() && post.title.isEmpty()) && current.keys.contains(keyOf(post)));
}

} // namespace

ImportReview reviewImport(const RSSFeedImport &read, double importMoment, const QList<BlogPost> &current)
{
    ImportReview review;
    review.itemCount = int(read.posts.size());
    review.replacedCount = int(current.size());
    review.documentKind = read.shape.kind;
    review.mayBeCutShort = read.shape.kind == RSSDocumentKind::RSS && !read.shape.closed;
    const CurrentPosts there = currentOf(current);
    for (const BlogPost &post : read.posts) {
        if (review.firstTitles.size() < ImportReview::kShownTitles)
            review.firstTitles.append(post.title.trimmed());
        review.untitledCount += post.title.trimmed().isEmpty();
        // The reading dates such items at the import moment, a value no read date has.
        review.undatedCount += post.date == importMoment;
        review.emptyDescriptionCount += post.description.trimmed().isEmpty();
        review.alreadyThereCount += isAlreadyThere(post, there);
    }
    return review;
}

QList<BlogPost> postsToAdd(const QList<BlogPost> &imported, const QList<BlogPost> &current)
{
    const CurrentPosts there = currentOf(current);
    QList<BlogPost> added;
    added.reserve(imported.size());
    for (const BlogPost &post : imported) {
        if (!isAlreadyThere(post, there))
            added.append(post);
    }
    return added;
}

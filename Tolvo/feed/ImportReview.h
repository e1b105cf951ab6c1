#pragma once

#include "RSSFeedImport.h"
#include "records/BlogPost.h"

#include <QList>
#include <QStringList>

/// What an RSS file read for import holds, to show before it changes anything.
struct ImportReview
{
    static constexpr int kShownTitles = 5;

    int itemCount = 0;
    QStringList firstTitles; // of the first kShownTitles items, in file order; untitled ones empty
    int replacedCount = 0; // the posts there are now, which replacing takes away
    // Items that adding skips: their permalink and title, not both empty, equal a post's, or their
    // guid is a post's id.
    int alreadyThereCount = 0;
    int untitledCount = 0; // items whose title is empty or white space
    int undatedCount = 0; // items without a date that could be read: they are dated at the import
    int emptyDescriptionCount = 0; // items whose description is empty or white space: no text
    bool mayBeCutShort = false; // an RSS document that ends before "</rss>"
    RSSDocumentKind documentKind = RSSDocumentKind::RSS;

    friend bool operator==(const ImportReview &, const ImportReview &) = default;
};

/// The review of a readable import: `importMoment` is the date the reading gave to items whose
/// date it could not read; `current` the posts the import would replace or go above.
[[nodiscard]] ImportReview reviewImport(
    const RSSFeedImport &read, double importMoment, const QList<BlogPost> &current);

/// The imported posts that adding puts above the current ones, in their order: those whose id (an
/// item's guid that is a UUID gives it) is no current post's and whose permalink and title are not
/// both those of a current post. A post with neither is added unless its id is there.
[[nodiscard]] QList<BlogPost> postsToAdd(const QList<BlogPost> &imported, const QList<BlogPost> &current);

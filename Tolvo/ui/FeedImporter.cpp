/*
 * Turns a chosen feed file into a review the user can read and then accept, add from or dismiss.
 * importFrom() keeps the posts in m_read and the counts and titles in m_review, from which the
 * text getters build their sentences on each call. replacePosts() and addToPosts() hand posts to
 * the model after closing the review, and do nothing unless one is open. Closing empties m_read
 * but leaves m_review, so the wording outlives the review until the next successful read.
 */
#include "FeedImporter.h"

#include "model/BlogViewModel.h"
#include "platform/ReferenceDate.h"

void FeedImporter::setViewModel(BlogViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    m_viewModel = viewModel;
    Q_EMIT viewModelChanged();
}

QString FeedImporter::summary() const
{
    if (m_review.itemCount == 0)
        return tr("No items found");
    // English needs its own text for one; every other language's forms come from %n.
    return m_review.itemCount == 1 ? tr("1 item found") : tr("%n items found", nullptr, m_review.itemCount);
}

QStringList FeedImporter::shownTitles() const
{
    QStringList titles;
    for (const QString &title : m_review.firstTitles)
        titles.append(title.isEmpty() ? tr("(no title)") : title);
    return titles;
}

QString FeedImporter::replaceNote() const
{
    if (m_review.itemCount == 0)
        return tr("Your posts are unchanged.");
    if (m_review.replacedCount == 0)
        return {};
    return m_review.replacedCount == 1
        ? tr("Replace Posts takes the place of your 1 post.")
        : tr("Replace Posts takes the place of your %n posts.", nullptr, m_review.replacedCount);
}

// Builds the list in a fixed order: the document's kind, a missing end, then the item counts.
QStringList FeedImporter::warnings() const
{
    QStringList warnings;
    switch (m_review.documentKind) {
    case RSSDocumentKind::RSS:
        break;
    case RSSDocumentKind::Empty:
        warnings.append(tr("The file is empty: it has no RSS items to import."));
        break;
    case RSSDocumentKind::RSS1:
        warnings.append(tr("This is an RSS 1.0 feed: it has no RSS 2.0 items to import."));
        break;
    case RSSDocumentKind::Atom:
        warnings.append(tr("This is an Atom feed: it has no RSS items to import."));
        break;
    case RSSDocumentKind::NotAFeed:
        warnings.append(tr("This file is not an RSS feed: it has no RSS items to import."));
        break;
    }
    if (m_review.mayBeCutShort)
        warnings.append(tr("The file ends before </rss>: it may have been cut short."));
    // One item is said apart, as the summary does, so that English needs no plural catalogue.
    const auto countOf = [&warnings](int items, const QString &one, const QString &many) {
        // A count of 0 matches neither branch, so it adds no line.
        if (items == 1)
            warnings.append(one);
        else if (items > 1)
            warnings.append(many);
    };
    const ImportReview &r = m_review;
    countOf(r.untitledCount, tr("1 item without a title."),
        tr("%n items without a title.", nullptr, r.untitledCount));
    countOf(r.undatedCount, tr("1 item with a date that could not be read: it is dated now."),
        tr("%n items with a date that could not be read: they are dated now.", nullptr, r.undatedCount));
    countOf(r.emptyDescriptionCount, tr("1 item without a description: its post has no text."),
        tr("%n items without a description: their posts have no text.", nullptr, r.emptyDescriptionCount));
    countOf(r.alreadyThereCount, tr("1 item already among your posts: Add to Posts skips it."),
        tr("%n items already among your posts: Add to Posts skips them.", nullptr, r.alreadyThereCount));
    return warnings;
}

QString FeedImporter::announcement() const
{
    // The two-argument arg() fills both places in one pass, so a "%2" inside the message stays as
    // it is.
    if (m_detail.isEmpty())
        return m_message;
    //: A failed import's message, then its reason, as a screen reader reads them.
    return tr("%1: %2").arg(m_message, m_detail);
}

void FeedImporter::importFrom(const QUrl &file)
{
    if (file.isEmpty() || (!m_reader && !m_viewModel))
        return;
    // One moment serves both the reading and the review, so both work from the same "now".
    const double importMoment = ReferenceDate::now();
    RSSFeedImport read
        = m_reader ? m_reader(file, importMoment) : m_viewModel->readImport(file, importMoment);
    if (!read.outcome.ok()) {
        // A failed read also ends a review still open from an earlier file, and its posts can no
        // longer be imported.
        endReview();
        m_failed = true;
        m_message = tr("Failed to read RSS file");
        m_detail = read.outcome.error;
        Q_EMIT reported();
        return;
    }
    m_failed = false;
    // The review must be made before read is moved from on the next line. Without a model it
    // compares against no posts.
    m_review = reviewImport(read, importMoment, m_viewModel ? m_viewModel->posts() : QList<BlogPost> {});
    m_read = std::move(read);
    m_reviewing = true;
    Q_EMIT reviewChanged();
}

void FeedImporter::replacePosts()
{
    if (!canImport() || !m_viewModel)
        return;
    // The posts are taken out first because endReview() empties m_read.
    QList<BlogPost> posts = std::move(m_read.posts);
    endReview();
    m_viewModel->importReplacing(std::move(posts));
}

void FeedImporter::addToPosts()
{
    if (!canAdd() || !m_viewModel)
        return;
    // Duplicates are sorted out against the model's posts as they are now, not as they were when
    // the file was read.
    QList<BlogPost> posts = postsToAdd(m_read.posts, m_viewModel->posts());
    endReview();
    m_viewModel->importAdding(std::move(posts));
}

void FeedImporter::cancel()
{
    endReview();
}

void FeedImporter::endReview()
{
    // Posts are dropped even when no review is open; reviewChanged() goes out just when one was.
    m_read = {};
    if (!m_reviewing)
        return;
    m_reviewing = false;
    Q_EMIT reviewChanged();
}

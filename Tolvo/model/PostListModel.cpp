/*
 * Keeps the posts in one list and answers a view's role queries from it, working out excerpts and
 * problem texts on demand. A row's problem text can change without the row being edited, because
 * another post starts or stops sharing its permalink or because time passes. Edits other than a
 * reset therefore adjust the permalink counts first, then change the list, then announce the other
 * rows whose sharing changed. Calls that bring in posts end by setting the timer that covers the
 * passing of time.
 */
#include "PostListModel.h"

#include "feed/FeedCheck.h"
#include "platform/ReferenceDate.h"

#include <algorithm>
#include <limits>
#include <utility>

QString descriptionExcerpt(const QString &description)
{
    // end counts UTF-16 units while shown counts characters: 600 surrogate pairs take 1200 units
    // and come back whole, and a 601st character cuts the text at unit 1200.
    qsizetype end = 0;
    for (qsizetype shown = 0; end < description.size(); ++shown) {
        if (shown == kExcerptLength) {
            // White space before the cut is dropped so the ellipsis follows a word directly; 600
            // leading spaces leave the ellipsis alone.
            while (end > 0 && description.at(end - 1).isSpace())
                --end;
            return description.first(end) + u'…';
        }
        const bool pair = description.at(end).isHighSurrogate() && end + 1 < description.size()
            && description.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return description;
}

QHash<QString, int> countPermalinks(const QList<BlogPost> &posts)
{
    QHash<QString, int> uses;
    uses.reserve(posts.size());
    for (const BlogPost &post : posts) {
        if (!post.permalink.isEmpty())
            ++uses[post.permalink];
    }
    return uses;
}

int PostListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PostListModel::data(const QModelIndex &index, int role) const
{
    // An invalid or out-of-range index gets an empty value here, which keeps the at() below within
    // the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BlogPost &post = m_posts.at(index.row());
    switch (role) {
    case IdRole:
        return post.idText();
    case Qt::DisplayRole:
    case TitleRole:
        return post.title;
    case DescriptionRole:
        return post.description;
    case PermalinkRole:
        return post.permalink;
    case DateRole:
        return post.dateTime();
    case PostRole:
        return QVariant::fromValue(post);
    case ExcerptRole:
        return descriptionExcerpt(post.description);
    case ProblemRole:
        return problemsOf(post);
    default:
        return {};
    }
}

QHash<int, QByteArray> PostListModel::roleNames() const
{
    static const QHash<int, QByteArray> names = {
        { IdRole, "postId" },
        { TitleRole, "title" },
        { DescriptionRole, "description" },
        { PermalinkRole, "permalink" },
        { DateRole, "date" },
        { PostRole, "post" },
        { ExcerptRole, "excerpt" },
        { ProblemRole, "problem" },
    };
    return names;
}

QString PostListModel::problemsOf(const BlogPost &post) const
{
    if (!m_permalinksCounted) {
        m_permalinkUses = countPermalinks(m_posts);
        m_permalinksCounted = true;
    }
    // Only whether another post shares this permalink matters to the check.
    QSet<QString> otherPermalinks;
    // The post itself is one of the uses, so sharing starts at two. An empty permalink is never
    // counted, so value() gives 0 and it never counts as shared.
    if (m_permalinkUses.value(post.permalink) > 1)
        otherPermalinks.insert(post.permalink);
    QString lines;
    for (const FeedFinding &finding : checkPost(post, otherPermalinks, ReferenceDate::now())) {
        if (finding.severity != FeedFinding::Severity::Problem)
            continue;
        if (!lines.isEmpty())
            lines += u'\n';
        lines += finding.message;
    }
    return lines;
}

// Records a permalink in shareChanged only when its use crosses between one and two: 1 to 2 or 2
// to 1 alters what other posts report, 2 to 3 does not. Before the first count there is nothing to
// adjust, as problemsOf will count the whole list.
void PostListModel::countPermalink(const QString &permalink, int by, QSet<QString> &shareChanged)
{
    if (!m_permalinksCounted || permalink.isEmpty())
        return;
    int &uses = m_permalinkUses[permalink];
    const bool shared = uses > 1;
    uses += by;
    if ((uses > 1) != shared)
        shareChanged.insert(permalink);
    // The reference uses is dead after this removal, so it has to be the last step.
    if (uses <= 0)
        m_permalinkUses.remove(permalink);
}

void PostListModel::announceSharing(const QSet<QString> &permalinks, const QList<int> &changedRows)
{
    if (permalinks.isEmpty())
        return;
    for (int row = 0; row < count(); ++row) {
        // The binary search is why changedRows must be ascending.
        if (permalinks.contains(m_posts.at(row).permalink)
            && !std::binary_search(changedRows.cbegin(), changedRows.cend(), row)) {
            const QModelIndex changed = index(row);
            Q_EMIT dataChanged(changed, changed, { ProblemRole });
        }
    }
}

PostListModel::PostListModel(QObject *parent)
    : QAbstractListModel(parent)
    , m_datesAheadAnnounced(ReferenceDate::now())
{
    m_datesAhead.setSingleShot(true);
    connect(&m_datesAhead, &QTimer::timeout, this, &PostListModel::announceDatesNoLongerAhead);
}

// Only ever lowers m_nextDateAhead, so a caller that wants the moment worked out afresh sets it to
// infinity first.
void PostListModel::watchDatesAhead(std::span<const BlogPost> posts)
{
    const double now = ReferenceDate::now();
    const double before = m_nextDateAhead;
    for (const BlogPost &post : posts) {
        const double ends = post.date - kDateAllowedAhead;
        if (ends > now && ends < m_nextDateAhead)
            m_nextDateAhead = ends;
    }
    // An unchanged moment leaves the running timer alone. Otherwise 90 seconds to go gives 90001
    // ms, the extra one making up for the cut to whole milliseconds; ten days gives about one day,
    // after which the timeout handler sets the timer again.
    if (m_nextDateAhead == before)
        return;
    // At most a day at a time: a timer holds no more than some weeks, and the clock may be set.
    m_datesAhead.start(int(std::min(m_nextDateAhead - now, 86400.0) * 1000) + 1);
}

void PostListModel::announceDatesNoLongerAhead()
{
    const double now = ReferenceDate::now();
    for (int row = 0; row < count(); ++row) {
        const double ends = m_posts.at(row).date - kDateAllowedAhead;
        // Takes the moments after the last announcement up to now: with 100 announced and now 200,
        // a row ending at 150 is announced and one at 250 waits for a later timeout.
        if (ends > m_datesAheadAnnounced && ends <= now)
            Q_EMIT dataChanged(index(row), index(row), { ProblemRole });
    }
    m_datesAheadAnnounced = now;
    // The one moment looked through the whole list: a post removed or changed since may have been
    // the one the timer was set for.
    m_nextDateAhead = std::numeric_limits<double>::infinity();
    watchDatesAhead(std::as_const(m_posts));
}

void PostListModel::insertAtFront(const BlogPost &post)
{
    QSet<QString> shareChanged;
    // Counted before the row goes in: a view may ask for problems during endInsertRows, and a
    // first count made then already includes this post, so adding it afterwards would count it
    // twice.
    countPermalink(post.permalink, 1, shareChanged);
    beginInsertRows({}, 0, 0);
    m_posts.prepend(post);
    endInsertRows();
    Q_EMIT countChanged();
    announceSharing(shareChanged, { 0 });
    watchDatesAhead({ &post, 1 });
}

void PostListModel::insert(const QList<int> &rows, const QList<BlogPost> &posts)
{
    if (rows.isEmpty())
        return;
    QSet<QString> shareChanged;
    for (const BlogPost &post : posts)
        countPermalink(post.permalink, 1, shareChanged);
    // One insertion per run of neighbouring rows, from the front: every earlier row is then
    // already where it ends up, so each run's first row is its place in the list as it stands.
    qsizetype runStart = 0;
    // Rows 0, 1, 4 become two insertions, 0 to 1 and then 4 to 4.
    while (runStart < rows.size()) {
        qsizetype runEnd = runStart;
        while (runEnd + 1 < rows.size() && rows[runEnd + 1] == rows[runEnd] + 1)
            ++runEnd;
        const int first = rows[runStart];
        const int last = rows[runEnd];
        beginInsertRows({}, first, last);
        // Opens the whole gap with blank posts in one shift; they are filled before endInsertRows
        // lets views read them.
        m_posts.insert(first, last - first + 1, BlogPost {});
        std::copy(posts.cbegin() + runStart, posts.cbegin() + runEnd + 1, m_posts.begin() + first);
        endInsertRows();
        runStart = runEnd + 1;
    }
    Q_EMIT countChanged();
    // The new rows' problems are read fresh; only older posts sharing a permalink change.
    announceSharing(shareChanged, rows);
    watchDatesAhead(posts);
}

void PostListModel::replace(int row, const BlogPost &post)
{
    QSet<QString> shareChanged;
    // The old permalink is read before the post is overwritten. Moving from one with two uses to
    // one with a single use puts both in shareChanged, so the remaining holder of each is
    // announced.
    if (post.permalink != m_posts.at(row).permalink) {
        countPermalink(m_posts.at(row).permalink, -1, shareChanged);
        countPermalink(post.permalink, 1, shareChanged);
    }
    m_posts[row] = post;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
    announceSharing(shareChanged, { row });
    watchDatesAhead({ &post, 1 });
}

void PostListModel::remove(const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    QSet<QString> shareChanged;
    // Done while the posts are still in the list, since their permalinks are read from it.
    for (const int row : rows)
        countPermalink(m_posts.at(row).permalink, -1, shareChanged);
    // One removal per run of neighbouring rows, from the back so earlier rows keep their places.
    qsizetype runEnd = rows.size() - 1;
    // Rows 1, 2, 5 are removed as 5 to 5 and then 1 to 2.
    while (runEnd >= 0) {
        qsizetype runStart = runEnd;
        while (runStart > 0 && rows[runStart - 1] == rows[runStart] - 1)
            --runStart;
        const int first = rows[runStart];
        const int last = rows[runEnd];
        beginRemoveRows({}, first, last);
        m_posts.remove(first, last - first + 1);
        endRemoveRows();
        runEnd = runStart - 1;
    }
    Q_EMIT countChanged();
    announceSharing(shareChanged);
}

void PostListModel::reset(QList<BlogPost> posts, std::optional<QHash<QString, int>> permalinkUses)
{
    const bool countChanges = posts.size() != m_posts.size();
    beginResetModel();
    m_posts = std::move(posts);
    // Set before endResetModel, when views read the rows again, so that counts of the previous
    // posts are never used for the new ones.
    m_permalinksCounted = permalinkUses.has_value();
    m_permalinkUses = permalinkUses ? std::move(*permalinkUses) : QHash<QString, int>();
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
    // The earlier moment belonged to the replaced posts, and left in place it would hide any later
    // one from watchDatesAhead.
    m_nextDateAhead = std::numeric_limits<double>::infinity();
    m_datesAhead.stop();
    // Read-only: the writer shares the list, and a writable view would copy every post.
    watchDatesAhead(std::as_const(m_posts));
}

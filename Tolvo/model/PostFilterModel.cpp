#include "PostFilterModel.h"

#include "PostListModel.h"
#include "platform/IsolatedText.h"

#include <QSettings>

#include <utility>

namespace {

bool marksAreAccents(QChar::Script script)
{
    switch (script) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Arabic:
    case QChar::Script_Hebrew:
        return true;
    default:
        return false;
    }
}

} // namespace

QString foldedForSearch(QStringView text)
{
    QString folded;
    folded.reserve(text.size());
    // A run of white space is one space, so a phrase is found across a line break; typographic
    // apostrophes are typed as straight ones, and ß as ss.
    bool afterSpace = false;
    const auto put = [&](char32_t point) {
        if (QChar::isSpace(point)) {
            if (!afterSpace)
                folded += u' ';
            afterSpace = true;
            return;
        }
        afterSpace = false;
        if (point == U'\u2019' || point == U'\u2018' || point == U'\u02BC') {
            folded += u'\'';
        } else if (point == U'\u00DF' || point == U'\u1E9E') {
            folded += u"ss";
        } else if (QChar::requiresSurrogates(point)) {
            folded += QChar(QChar::highSurrogate(point));
            folded += QChar(QChar::lowSurrogate(point));
        } else {
            folded += QChar(char16_t(point));
        }
    };
    // The script of the last letter: a mark on it may be an accent or a letter of its own.
    QChar::Script baseScript = QChar::Script_Common;
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i];
        // ASCII, most of most texts, takes the short way.
        if (c < 0x80) {
            if (c == u' ' || (c >= u'\t' && c <= u'\r')) {
                put(u' ');
            } else {
                folded += QChar(c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c);
                afterSpace = false;
                baseScript = QChar::Script_Latin;
            }
            continue;
        }
        // Each character decomposes on its own; the marks that reordering would move are dropped.
        // Only accents are: in most scripts a mark is a letter of the word (Devanagari's vowel
        // signs, Thai's, kana's voicing), while Arabic's and Hebrew's vowel points are optional.
        const qsizetype length
            = QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(chars[i + 1]) ? 2 : 1;
        const QString decomposed
            = text.sliced(i, length).toString().normalized(QString::NormalizationForm_KD);
        i += length - 1;
        for (qsizetype j = 0; j < decomposed.size(); ++j) {
            const char32_t point = decomposed.at(j).isHighSurrogate() && j + 1 < decomposed.size()
                ? QChar::surrogateToUcs4(decomposed.at(j), decomposed.at(j + 1))
                : decomposed.at(j).unicode();
            const qsizetype units = QChar::requiresSurrogates(point) ? 2 : 1;
            j += units - 1;
            const auto category = QChar::category(point);
            // Soft hyphens, zero-width spaces and direction marks come with pasted text, unseen.
            if (category == QChar::Other_Format)
                continue;
            const bool mark = category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
                || category == QChar::Mark_Enclosing;
            if (mark && marksAreAccents(baseScript))
                continue;
            if (!mark)
                baseScript = QChar::script(point);
            // Turkish dotless ı is typed for i as often as the dotted İ, which folds to i.
            put(point == U'\u0131' ? U'i' : QChar::toCaseFolded(point));
        }
    }
    return folded;
}

PostFilterModel::PostFilterModel(PostListModel &posts, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_posts(posts)
{
    // Connected before the proxy's own connections, so the folded texts are up to date when the
    // proxy filters the rows that a change brings.
    connect(
        &posts, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
            if (m_keysValid) {
                m_keys.insert(m_keys.begin() + first, std::size_t(last - first + 1), QString());
                m_matches.insert(m_matches.begin() + first, std::size_t(last - first + 1), 0);
                refreshRows(first, last);
            }
        });
    connect(&posts, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        if (m_keysValid) {
            m_keys.erase(m_keys.begin() + first, m_keys.begin() + last + 1);
            m_matches.erase(m_matches.begin() + first, m_matches.begin() + last + 1);
        }
    });
    connect(&posts, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &from, const QModelIndex &to) {
            if (m_keysValid)
                refreshRows(from.row(), to.row());
        });
    connect(&posts, &QAbstractItemModel::modelReset, this, [this] {
        m_keysValid = false;
        m_keys.clear();
        m_matches.clear();
        if (!m_foldedSearch.isEmpty())
            matchAll({});
    });

    setSourceModel(&posts);
    setDynamicSortFilter(true);

    for (const auto changed : { &QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved })
        connect(this, changed, this, &PostFilterModel::countChanged);
    // The proxy drops its rows before the posts do, when the empty message cannot tell yet whether
    // any post is left.
    connect(&posts, &QAbstractItemModel::rowsRemoved, this, &PostFilterModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &PostFilterModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &PostFilterModel::countChanged);

    const int stored = QSettings().value(kSortOrderKey, int(AsAdded)).toInt();
    if (stored >= AsAdded && stored <= OldestFirst)
        m_sortOrder = SortOrder(stored);
    applySortOrder();
}

void PostFilterModel::setSearchText(const QString &text)
{
    if (m_searchText == text)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged();
    QString folded = foldedForSearch(QStringView(text).trimmed());
    if (folded == m_foldedSearch) {
        Q_EMIT countChanged(); // the empty message quotes the text as typed
        return;
    }
    const QString previous = std::exchange(m_foldedSearch, std::move(folded));
    m_matcher.setPattern(m_foldedSearch);
    matchAll(previous);
    invalidateFilter();
    Q_EMIT countChanged();
}

void PostFilterModel::setSortOrder(SortOrder order)
{
    if (m_sortOrder == order)
        return;
    m_sortOrder = order;
    QSettings().setValue(kSortOrderKey, int(order));
    applySortOrder();
    Q_EMIT sortOrderChanged();
}

QStringList PostFilterModel::sortOrderNames()
{
    return { tr("As Added"), tr("Newest First"), tr("Oldest First") };
}

QString PostFilterModel::emptyMessage() const
{
    if (m_posts.count() == 0)
        return tr("No blog posts yet.");
    if (rowCount() == 0)
        return tr("No posts match “%1”").arg(isolatedText(m_searchText.trimmed()));
    return {};
}

QModelIndex PostFilterModel::listIndexOfPost(const QString &id) const
{
    const QModelIndexList found
        = m_posts.match(m_posts.index(0), PostListModel::IdRole, id.toUpper(), 1, Qt::MatchExactly);
    return found.isEmpty() ? QModelIndex() : found.constFirst();
}

int PostFilterModel::rowOfPost(const QString &id) const
{
    const QModelIndex found = listIndexOfPost(id);
    return found.isValid() ? mapFromSource(found).row() : -1;
}

int PostFilterModel::revealedRowOfPost(const QString &id)
{
    const QModelIndex found = listIndexOfPost(id);
    if (!found.isValid())
        return -1;
    if (!mapFromSource(found).isValid())
        setSearchText(QString());
    return mapFromSource(found).row();
}

int PostFilterModel::listRow(int row) const
{
    return mapToSource(index(row, 0)).row();
}

void PostFilterModel::prepareSearch() const
{
    if (m_keysValid)
        return;
    const auto rows = std::size_t(m_posts.count());
    m_keys.clear();
    m_keys.reserve(rows);
    m_matches.resize(rows);
    for (std::size_t row = 0; row < rows; ++row) {
        m_keys.push_back(foldedKey(int(row)));
        m_matches[row] = keyMatches(row);
    }
    m_keysValid = true;
}

void PostFilterModel::refreshRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        m_keys[std::size_t(row)] = foldedKey(row);
        m_matches[std::size_t(row)] = keyMatches(std::size_t(row));
    }
}

bool PostFilterModel::keyMatches(std::size_t sourceRow) const
{
    return m_foldedSearch.isEmpty() || m_matcher.indexIn(m_keys[sourceRow]) >= 0;
}

void PostFilterModel::matchAll(const QString &previousSearch)
{
    if (!m_keysValid) {
        prepareSearch();
        return;
    }
    // Rows that did not hold the previous search cannot hold a longer one; rows that held it
    // still hold a shorter part of it.
    const bool narrows = m_foldedSearch.contains(previousSearch);
    const bool widens = previousSearch.contains(m_foldedSearch);
    for (std::size_t row = 0; row < m_keys.size(); ++row) {
        char &match = m_matches[row];
        if ((narrows && !match) || (widens && match))
            continue;
        match = keyMatches(row);
    }
}

bool PostFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    return m_foldedSearch.isEmpty() || m_matches[std::size_t(sourceRow)];
}

bool PostFilterModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const double leftDate = m_posts.posts().at(left.row()).date;
    const double rightDate = m_posts.posts().at(right.row()).date;
    if (leftDate != rightDate)
        return leftDate < rightDate;
    // Equal dates keep the list's order either way round. A stable sort alone would do that for a
    // whole sort, but not for a row put back into its place (an undone deletion).
    return m_sortOrder == NewestFirst ? left.row() > right.row() : left.row() < right.row();
}

void PostFilterModel::applySortOrder()
{
    switch (m_sortOrder) {
    case AsAdded:
        sort(-1);
        break;
    case NewestFirst:
        sort(0, Qt::DescendingOrder);
        break;
    case OldestFirst:
        sort(0, Qt::AscendingOrder);
        break;
    }
}

QString PostFilterModel::foldedKey(int sourceRow) const
{
    const BlogPost &post = m_posts.posts().at(sourceRow);
    // A line break keeps a search from matching across two of the texts.
    return foldedForSearch(post.title) + QLatin1Char('\n') + foldedForSearch(post.description)
        + QLatin1Char('\n') + foldedForSearch(post.permalink);
}

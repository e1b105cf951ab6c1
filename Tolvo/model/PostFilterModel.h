#pragma once

#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <QStringMatcher>
#include <QtQml/qqmlregistration.h>

#include <vector>

class PostListModel;

/// A text folded for searching: compatibility-decomposed, without accents, case-folded, so "Café",
/// "CAFE" and "café" all fold to "cafe"; white space runs become one space, ’ ‘ ʼ become ', ß becomes
/// ss and ı becomes i. Accents are the combining marks on Latin, Greek, Cyrillic, Arabic and Hebrew
/// letters; other scripts' marks are letters of their words and stay. Invisible format characters
/// (soft hyphens, zero-width spaces) are dropped.
[[nodiscard]] QString foldedForSearch(QStringView text);

/// The posts as the window shows them: those matching the search text, in the chosen order. A
/// view only: the list model's order, and with it what is stored and exported, never changes.
/// Changes to the list model come through as the smallest signals, so the list still animates.
class PostFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PostFilterModel belongs to a BlogViewModel")
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortOrderNames READ sortOrderNames CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString emptyMessage READ emptyMessage NOTIFY countChanged)

public:
    enum SortOrder {
        AsAdded, // the list's own order
        NewestFirst,
        OldestFirst,
    };
    Q_ENUM(SortOrder)

    /// Where the chosen order is remembered across starts.
    static inline const QString kSortOrderKey = QStringLiteral("posts/sortOrder");

    /// Starts in the order remembered in the settings.
    explicit PostFilterModel(PostListModel &posts, QObject *parent = nullptr);

    [[nodiscard]] QString searchText() const { return m_searchText; }
    /// Shows the posts whose title, description or permalink holds the folded text; an empty
    /// text (or one of white space only) shows all.
    void setSearchText(const QString &text);
    [[nodiscard]] SortOrder sortOrder() const { return m_sortOrder; }
    /// Reorders the view and remembers the order for the next start.
    void setSortOrder(SortOrder order);
    /// The orders' names, in the enum's order, for the sort control.
    [[nodiscard]] static QStringList sortOrderNames();

    [[nodiscard]] int count() const { return rowCount(); }
    /// What the list says when it shows no post: that there is none, or that none matches.
    [[nodiscard]] QString emptyMessage() const;

    /// The row that shows the post with this id (upper or lower case), or -1 when it is hidden.
    Q_INVOKABLE [[nodiscard]] int rowOfPost(const QString &id) const;
    /// The row that shows the post, the search cleared first when it hides the post: one just
    /// written or brought back is to be seen. -1 when there is no such post.
    Q_INVOKABLE int revealedRowOfPost(const QString &id);
    /// The position in the list model of the post shown at row.
    Q_INVOKABLE [[nodiscard]] int listRow(int row) const;
    /// Folds every post's texts now, so that the first search keystroke finds them ready.
    Q_INVOKABLE void prepareSearch() const;

Q_SIGNALS:
    void searchTextChanged();
    void sortOrderChanged();
    void countChanged();

protected:
    [[nodiscard]] bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    [[nodiscard]] bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void applySortOrder();
    [[nodiscard]] QString foldedKey(int sourceRow) const;
    /// The list model's index of the post with this id (upper or lower case); invalid when none.
    [[nodiscard]] QModelIndex listIndexOfPost(const QString &id) const;
    [[nodiscard]] bool keyMatches(std::size_t sourceRow) const;
    /// Folds and matches the list's rows first to last again.
    void refreshRows(int first, int last);
    /// Matches every row against a new folded search; a search that only narrows or only widens
    /// the previous one looks again at the rows that could change.
    void matchAll(const QString &previousSearch);

    PostListModel &m_posts;
    QString m_searchText;
    QString m_foldedSearch;
    SortOrder m_sortOrder = AsAdded;
    QStringMatcher m_matcher;
    // By list row: each post's searched texts folded (empty until a search needs them) and
    // whether they hold the current search.
    mutable std::vector<QString> m_keys;
    mutable bool m_keysValid = false;
    mutable std::vector<char> m_matches;
};

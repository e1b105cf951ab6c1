#pragma once

#include "records/BlogPost.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <limits>
#include <optional>
#include <span>

/// How many characters of a description a card shows.
inline constexpr qsizetype kExcerptLength = 600;

/// The description cut to its first kExcerptLength characters (a surrogate pair counts as one and is
/// never split), ending in "…" when anything was cut. Laying out a whole description of many
/// megabytes would stall the window's first frame; the editor shows all of it.
[[nodiscard]] QString descriptionExcerpt(const QString &description);

/// How many of the posts use each permalink; an empty one is not counted.
[[nodiscard]] QHash<QString, int> countPermalinks(const QList<BlogPost> &posts);

/// The blog's posts as a list model for QML. Every change is announced with the smallest signal that
/// describes it, so the list view animates exactly the cards that changed.
///
/// Only BlogViewModel changes it; QML reads it.
class PostListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PostListModel belongs to a BlogViewModel")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1, // the post's id as upper-case text
        TitleRole,
        DescriptionRole,
        PermalinkRole,
        DateRole, // QDateTime
        PostRole, // the whole BlogPost value
        ExcerptRole, // the description as a card shows it: see descriptionExcerpt()
        ProblemRole, // the feed check's problems with the post, one a line; empty when none
    };
    Q_ENUM(Role)

    explicit PostListModel(QObject *parent = nullptr);

    [[nodiscard]] const QList<BlogPost> &posts() const { return m_posts; }
    [[nodiscard]] int count() const { return static_cast<int>(m_posts.size()); }

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    void insertAtFront(const BlogPost &post);
    /// Puts posts[i] at rows[i]. rows: ascending, without duplicates, each a position in the
    /// list as it is after the insertion.
    void insert(const QList<int> &rows, const QList<BlogPost> &posts);
    void replace(int row, const BlogPost &post);
    /// rows: ascending, without duplicates, all inside the list.
    void remove(const QList<int> &rows);
    /// permalinkUses: countPermalinks(posts), when counted already on another thread; else the
    /// list counts them the first time a card asks for its problems.
    void reset(QList<BlogPost> posts, std::optional<QHash<QString, int>> permalinkUses = std::nullopt);

Q_SIGNALS:
    void countChanged();

private:
    [[nodiscard]] QString problemsOf(const BlogPost &post) const;
    void countPermalink(const QString &permalink, int by, QSet<QString> &shareChanged);
    /// Announces a problem change to the rows whose permalink is in `permalinks`, but for
    /// `changedRows` (ascending), which are announced already.
    void announceSharing(const QSet<QString> &permalinks, const QList<int> &changedRows = {});
    /// Sets the timer for the next moment the date of one of `posts`, or of a post seen before,
    /// stops lying too far ahead.
    void watchDatesAhead(std::span<const BlogPost> posts);
    /// Announces a problem change to the rows whose date has stopped lying too far ahead.
    void announceDatesNoLongerAhead();

    QList<BlogPost> m_posts;
    // How many posts use each permalink, for the shared-permalink problem. Counted by the read at
    // start-up, or else the first time a card asks for its problems, so that a start with many posts
    // does not wait for a whole-blog check.
    mutable QHash<QString, int> m_permalinkUses;
    mutable bool m_permalinksCounted = false;
    // A date too far ahead is a problem only until its time comes near: a card says so meanwhile.
    QTimer m_datesAhead;
    double m_nextDateAhead = std::numeric_limits<double>::infinity(); // when the timer is set for
    double m_datesAheadAnnounced; // the moment up to which the rows' changes were announced
};

#pragma once

#include "feed/ImportReview.h"
#include "feed/RSSFeedImport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class BlogViewModel;

/// Reads the file chosen in the import chooser once and holds what it found for the review sheet,
/// in words; nothing changes until replacePosts() or addToPosts() hands those posts to the model.
/// A file that cannot be read is reported instead, for the window's foot.
class FeedImporter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BlogViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(QString message READ message NOTIFY reported)
    Q_PROPERTY(QString detail READ detail NOTIFY reported)
    Q_PROPERTY(QString announcement READ announcement NOTIFY reported)
    Q_PROPERTY(bool failed READ failed NOTIFY reported)
    Q_PROPERTY(bool reviewing READ reviewing NOTIFY reviewChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY reviewChanged)
    Q_PROPERTY(QStringList shownTitles READ shownTitles NOTIFY reviewChanged)
    Q_PROPERTY(QString replaceNote READ replaceNote NOTIFY reviewChanged)
    Q_PROPERTY(QStringList warnings READ warnings NOTIFY reviewChanged)
    Q_PROPERTY(bool canImport READ canImport NOTIFY reviewChanged)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY reviewChanged)

public:
    /// Reads the feed at a file URL, dating items without a readable date at the given moment.
    using Reader = std::function<RSSFeedImport(const QUrl &, double importMoment)>;

    using QObject::QObject;

    [[nodiscard]] BlogViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(BlogViewModel *viewModel);
    /// Replaces the model's reading, for tests; an empty reader restores it.
    void setReader(Reader reader) { m_reader = std::move(reader); }

    /// After a file could not be read: "Failed to read RSS file", and the system's reason.
    [[nodiscard]] QString message() const { return m_message; }
    [[nodiscard]] QString detail() const { return m_detail; }
    /// The message and its reason in one, for a screen reader: the report closes by itself before
    /// one could be brought to read the reason.
    [[nodiscard]] QString announcement() const;
    [[nodiscard]] bool failed() const { return m_failed; }

    /// While a read file waits for the user's choice.
    [[nodiscard]] bool reviewing() const { return m_reviewing; }
    [[nodiscard]] const ImportReview &review() const { return m_review; }
    /// "3 items found" or "No items found".
    [[nodiscard]] QString summary() const;
    /// The first items' titles; "(no title)" for an untitled one.
    [[nodiscard]] QStringList shownTitles() const;
    /// What replacing would take away.
    [[nodiscard]] QString replaceNote() const;
    [[nodiscard]] QStringList warnings() const;
    /// Whether there is anything to import.
    [[nodiscard]] bool canImport() const { return m_reviewing && !m_read.posts.isEmpty(); }
    /// Whether adding would add anything: not when every item is already among the posts.
    [[nodiscard]] bool canAdd() const
    {
        return canImport() && m_review.alreadyThereCount < m_review.itemCount;
    }

    /// Reads the chosen file once and shows what it holds, or reports why it could not be read; an
    /// empty URL (nothing chosen) does nothing.
    Q_INVOKABLE void importFrom(const QUrl &file);
    /// The read posts take the place of every post.
    Q_INVOKABLE void replacePosts();
    /// The read posts go above the current ones, but for those already there.
    Q_INVOKABLE void addToPosts();
    /// Ends the review without changing anything.
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void viewModelChanged();
    /// A file could not be read; message and detail say why.
    void reported();
    void reviewChanged();

private:
    void endReview();

    QPointer<BlogViewModel> m_viewModel;
    Reader m_reader;
    QString m_message;
    QString m_detail;
    bool m_failed = false;
    bool m_reviewing = false;
    RSSFeedImport m_read;
    ImportReview m_review;
};

#pragma once

#include "feed/FeedCheck.h"
#include "records/BlogPost.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickTextDocument>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

class BlogViewModel;

/// The post editor's working copy and its rules: what Save is allowed to do and what it builds.
///
/// The window owns one. beginNewPost() or beginEditing() seeds it, save() hands the post to the
/// model, clear() drops it when the editor closes. It also listens for editPost notifications and
/// announces, through editRequested(), that it has been seeded from one.
class PostEditor : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(BlogViewModel *viewModel READ viewModel WRITE setViewModel NOTIFY viewModelChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(QVariant editingPost READ editingPostValue NOTIFY editingChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY descriptionChanged)
    /// What the description box is given to show: the description, or once typed in, the box's own
    /// text, so that the box is not set again under the cursor.
    Q_PROPERTY(QString descriptionShown READ descriptionShown NOTIFY descriptionChanged)
    Q_PROPERTY(QString permalink READ permalink WRITE setPermalink NOTIFY permalinkChanged)
    Q_PROPERTY(QDateTime date READ date WRITE setDate NOTIFY dateChanged)
    Q_PROPERTY(QString content READ content NOTIFY contentChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY hasChangesChanged)
    /// What the feed check finds in the working copy, by the field it concerns, one sentence a
    /// line; empty when nothing. Checked again as each field changes, this post only.
    Q_PROPERTY(QString titleFindings READ titleFindings NOTIFY findingsChanged)
    Q_PROPERTY(QString descriptionFindings READ descriptionFindings NOTIFY findingsChanged)
    Q_PROPERTY(QString permalinkFindings READ permalinkFindings NOTIFY findingsChanged)
    Q_PROPERTY(QString dateFindings READ dateFindings NOTIFY findingsChanged)

public:
    /// What a new post carries as its content, which nothing shows or edits.
    static inline const QString kNewPostContent = QStringLiteral(" ");

    explicit PostEditor(QObject *parent = nullptr);

    [[nodiscard]] BlogViewModel *viewModel() const { return m_viewModel; }
    void setViewModel(BlogViewModel *viewModel);

    /// True while the working copy belongs to an existing post.
    [[nodiscard]] bool editing() const { return m_editingPost.has_value(); }
    /// The post being edited, or null in new-post mode.
    [[nodiscard]] QVariant editingPostValue() const;

    [[nodiscard]] QString title() const { return m_title; }
    void setTitle(const QString &title);
    [[nodiscard]] QString description() const { return m_description; }
    void setDescription(const QString &description);
    [[nodiscard]] QString descriptionShown() const { return m_descriptionShown; }
    /// Takes the description box's text from its document, with its no-break spaces.
    Q_INVOKABLE void setDescriptionFromBox(QQuickTextDocument *box);
    [[nodiscard]] QString permalink() const { return m_permalink; }
    void setPermalink(const QString &permalink);
    [[nodiscard]] QDateTime date() const;
    /// A value equal, to the millisecond, to the current one keeps the exact stored date.
    void setDate(const QDateTime &date);
    [[nodiscard]] double dateSeconds() const { return m_dateSeconds; }
    [[nodiscard]] QString content() const { return m_content; }

    /// Only the title decides: an imported post may carry an empty content and must stay editable.
    /// A title is needed, and a blog that can be saved (see BlogViewModel::readOnly).
    [[nodiscard]] bool canSave() const;
    /// Whether the working copy differs from what it was seeded with, so that closing the editor
    /// without saving would lose something.
    [[nodiscard]] bool hasChanges() const;

    [[nodiscard]] QString titleFindings() const { return m_findings.value(FeedFinding::Field::Title); }
    [[nodiscard]] QString descriptionFindings() const
    {
        return m_findings.value(FeedFinding::Field::Description);
    }
    [[nodiscard]] QString permalinkFindings() const
    {
        return m_findings.value(FeedFinding::Field::Permalink);
    }
    [[nodiscard]] QString dateFindings() const { return m_findings.value(FeedFinding::Field::Date); }

    /// Empties the working copy for a new post dated now.
    Q_INVOKABLE void beginNewPost();
    /// Seeds the working copy from a BlogPost; anything else is ignored and returns false.
    Q_INVOKABLE bool beginEditing(const QVariant &object);
    void beginEditing(const BlogPost &post);
    /// The post Save would hand to the model; in new-post mode its id is fresh on every call.
    [[nodiscard]] BlogPost buildPost() const;
    /// Adds or updates the post in the model; an edited post that has left the model meanwhile is
    /// added again, when the edit changed it. Returns false, doing nothing, while Save is disabled.
    Q_INVOKABLE bool save();
    /// Leaves edit mode and empties the working copy; the editor calls it on every close.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void viewModelChanged();
    void canSaveChanged();
    void editingChanged();
    void titleChanged();
    void descriptionChanged();
    void permalinkChanged();
    void dateChanged();
    void contentChanged();
    void hasChangesChanged();
    void findingsChanged();
    /// An editPost notification carried a post and the working copy now holds it.
    void editRequested();

private:
    void updateHasChanges();
    void takeDescription(const QString &description);
    void checkFeedFindings();
    void seed(std::optional<BlogPost> editingPost, const QString &title, const QString &content,
        const QString &description, const QString &permalink, double dateSeconds);

    QPointer<BlogViewModel> m_viewModel;
    std::optional<BlogPost> m_editingPost;
    QString m_title;
    QString m_content = kNewPostContent;
    QString m_description;
    QString m_descriptionShown;
    QString m_permalink;
    double m_dateSeconds = 0; // seconds since 2001-01-01T00:00:00Z, as stored
    BlogPost m_seeded; // the fields as seeded, to tell whether anything changed since
    QString m_seededDescriptionShown; // the seeded description as the box's document gives it back
    bool m_hasChanges = false;
    QSet<QString> m_otherPermalinks; // of the blog's other posts, taken when the copy is seeded
    QHash<FeedFinding::Field, QString> m_findings;
};

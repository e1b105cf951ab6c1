#include "PostEditor.h"

#include "model/BlogViewModel.h"
#include "platform/NotificationCenter.h"
#include "platform/ReferenceDate.h"

#include <QTextDocument>
#include <QUuid>

namespace {

// Not toPlainText(), and so not TextArea.text, which make no-break spaces plain.
QString textOf(const QTextDocument &document)
{
    return document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

} // namespace

PostEditor::PostEditor(QObject *parent)
    : QObject(parent)
    , m_dateSeconds(ReferenceDate::now())
{
    m_seeded.date = m_dateSeconds;
    for (const auto changed : { &PostEditor::titleChanged, &PostEditor::descriptionChanged,
             &PostEditor::permalinkChanged, &PostEditor::dateChanged })
        connect(this, changed, this, &PostEditor::updateHasChanges);
    connect(NotificationCenter::defaultCenter(), &NotificationCenter::posted, this,
        [this](const QString &name, const QVariant &object) {
            if (name == kEditPostNotification && beginEditing(object))
                Q_EMIT editRequested();
        });
    for (const auto changed : { &PostEditor::titleChanged, &PostEditor::descriptionChanged,
             &PostEditor::permalinkChanged, &PostEditor::dateChanged })
        connect(this, changed, this, &PostEditor::checkFeedFindings);
}

void PostEditor::checkFeedFindings()
{
    QHash<FeedFinding::Field, QString> findings
        = findingsByField(checkPost(buildPost(), m_otherPermalinks, ReferenceDate::now()));
    if (findings == m_findings)
        return;
    m_findings = std::move(findings);
    Q_EMIT findingsChanged();
}

void PostEditor::setViewModel(BlogViewModel *viewModel)
{
    if (m_viewModel == viewModel)
        return;
    if (m_viewModel)
        disconnect(m_viewModel, nullptr, this, nullptr);
    m_viewModel = viewModel;
    if (m_viewModel)
        connect(m_viewModel, &BlogViewModel::loadErrorChanged, this, &PostEditor::canSaveChanged);
    Q_EMIT viewModelChanged();
    Q_EMIT canSaveChanged();
}

bool PostEditor::canSave() const
{
    return !m_title.isEmpty() && !(m_viewModel && m_viewModel->readOnly());
}

QVariant PostEditor::editingPostValue() const
{
    return m_editingPost ? QVariant::fromValue(*m_editingPost) : QVariant();
}

void PostEditor::setTitle(const QString &title)
{
    if (m_title == title)
        return;
    const bool couldSave = canSave();
    m_title = title;
    Q_EMIT titleChanged();
    if (canSave() != couldSave)
        Q_EMIT canSaveChanged();
}

void PostEditor::setDescription(const QString &description)
{
    m_descriptionShown = description;
    takeDescription(description);
}

void PostEditor::setDescriptionFromBox(QQuickTextDocument *box)
{
    if (!box)
        return;
    // TextArea.text, not the raw text: the box set to anything else would lose its cursor and undo.
    m_descriptionShown = box->textDocument()->toPlainText();
    takeDescription(textOf(*box->textDocument()));
}

void PostEditor::takeDescription(const QString &description)
{
    // The box's document holds every line break as the same one: read back untouched, the
    // description stays as it is stored.
    const QString &kept = description == m_seededDescriptionShown ? m_seeded.description : description;
    if (m_description == kept)
        return;
    m_description = kept;
    Q_EMIT descriptionChanged();
}

void PostEditor::setPermalink(const QString &permalink)
{
    if (m_permalink == permalink)
        return;
    m_permalink = permalink;
    Q_EMIT permalinkChanged();
}

QDateTime PostEditor::date() const
{
    return ReferenceDate::toDateTime(m_dateSeconds);
}

void PostEditor::setDate(const QDateTime &date)
{
    // QML hands dates back at millisecond precision; the stored double must survive a round trip.
    if (!date.isValid() || date == this->date())
        return;
    m_dateSeconds = ReferenceDate::fromDateTime(date);
    Q_EMIT dateChanged();
}

void PostEditor::beginNewPost()
{
    seed(std::nullopt, {}, kNewPostContent, {}, {}, ReferenceDate::now());
}

bool PostEditor::beginEditing(const QVariant &object)
{
    if (object.metaType() != QMetaType::fromType<BlogPost>())
        return false;
    beginEditing(object.value<BlogPost>());
    return true;
}

void PostEditor::beginEditing(const BlogPost &post)
{
    seed(post, post.title, post.content, post.description, post.permalink, post.date);
}

BlogPost PostEditor::buildPost() const
{
    BlogPost post;
    post.id = m_editingPost ? m_editingPost->id : QUuid::createUuid();
    post.title = m_title;
    post.content = m_content;
    post.date = m_dateSeconds;
    post.description = m_description;
    post.permalink = m_permalink;
    return post;
}

bool PostEditor::save()
{
    if (!canSave() || !m_viewModel)
        return false;
    const BlogPost post = buildPost();
    if (!m_editingPost) {
        m_viewModel->addPost(post);
    } else if (const qsizetype row = m_viewModel->indexOfPost(post.id); row >= 0) {
        // Only what was typed here: another program's version, loaded while the editor was open,
        // keeps the rest.
        if (!m_hasChanges)
            return true;
        BlogPost current = m_viewModel->posts().at(row);
        if (m_title != m_seeded.title)
            current.title = m_title;
        if (m_description != m_seeded.description)
            current.description = m_description;
        if (m_permalink != m_seeded.permalink)
            current.permalink = m_permalink;
        if (m_dateSeconds != m_seeded.date)
            current.date = m_dateSeconds;
        m_viewModel->updatePost(current);
    } else if (m_hasChanges) {
        // Another program's version, loaded while the editor was open, no longer holds the post:
        // the edit comes back as a post of its own rather than being lost.
        m_viewModel->addPost(post);
    }
    return true;
}

void PostEditor::clear()
{
    seed(std::nullopt, {}, kNewPostContent, {}, {}, ReferenceDate::now());
}

bool PostEditor::hasChanges() const
{
    return m_hasChanges;
}

void PostEditor::updateHasChanges()
{
    // Compared as the same texts, not as canonically equal ones: any edit the user typed counts.
    const bool changed = m_title != m_seeded.title || m_description != m_seeded.description
        || m_permalink != m_seeded.permalink || m_dateSeconds != m_seeded.date;
    if (changed == m_hasChanges)
        return;
    m_hasChanges = changed;
    Q_EMIT hasChangesChanged();
}

void PostEditor::seed(std::optional<BlogPost> editingPost, const QString &title, const QString &content,
    const QString &description, const QString &permalink, double dateSeconds)
{
    // The rest of the blog is looked at once here, not as the post is typed.
    m_otherPermalinks.clear();
    if (m_viewModel) {
        for (const BlogPost &post : m_viewModel->posts()) {
            if (!editingPost || post.id != editingPost->id)
                m_otherPermalinks.insert(post.permalink);
        }
    }
    const bool modeChanges = editingPost.has_value() != m_editingPost.has_value() || editingPost.has_value();
    m_editingPost = std::move(editingPost);
    m_seeded.title = title;
    m_seeded.description = description;
    QTextDocument shown;
    shown.setPlainText(description);
    m_seededDescriptionShown = textOf(shown);
    m_seeded.permalink = permalink;
    m_seeded.date = dateSeconds;
    if (modeChanges)
        Q_EMIT editingChanged();
    setTitle(title);
    if (m_content != content) {
        m_content = content;
        Q_EMIT contentChanged();
    }
    setDescription(description);
    setPermalink(permalink);
    if (m_dateSeconds != dateSeconds) {
        m_dateSeconds = dateSeconds;
        Q_EMIT dateChanged();
    }
    updateHasChanges();
    checkFeedFindings();
}

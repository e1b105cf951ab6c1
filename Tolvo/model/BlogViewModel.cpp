#include "BlogViewModel.h"

#include "records/BlogJson.h"
#include "feed/RSSFeedImport.h"
#include "feed/RSSFeedWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/ReferenceDate.h"
#include "platform/UuidText.h"

#include <algorithm>
#include <cstdio>

const QString BlogViewModel::kDefaultDescription = QStringLiteral(
    "Lorem ipsum dolor sit amet consectetur adipiscing elit. Consectetur adipiscing elit quisque faucibus "
    "ex sapien vitae. Ex sapien vitae pellentesque sem placerat in id. Placerat in id cursus mi pretium "
    "tellus duis. Pretium tellus duis convallis tempus leo eu aenean.");

BlogViewModel::BlogViewModel(QObject *parent)
    : QObject(parent)
    , m_blogTitle(kDefaultTitle)
    , m_blogLink(kDefaultLink)
    , m_blogDescription(kDefaultDescription)
{
    loadPosts();
    loadSettings();
}

void BlogViewModel::setPosts(QList<BlogPost> posts)
{
    Q_EMIT objectWillChange();
    m_postList.reset(std::move(posts));
}

void BlogViewModel::setBlogTitle(const QString &title)
{
    Q_EMIT objectWillChange();
    m_blogTitle = title;
    Q_EMIT blogTitleChanged();
}

void BlogViewModel::setBlogLink(const QString &link)
{
    Q_EMIT objectWillChange();
    m_blogLink = link;
    Q_EMIT blogLinkChanged();
}

void BlogViewModel::setBlogDescription(const QString &description)
{
    Q_EMIT objectWillChange();
    m_blogDescription = description;
    Q_EMIT blogDescriptionChanged();
}

void BlogViewModel::addPost(const BlogPost &post)
{
    Q_EMIT objectWillChange();
    m_postList.insertAtFront(post);
    savePosts();
}

void BlogViewModel::updatePost(const BlogPost &post)
{
    const int row = indexOfPost(post.id);
    if (row < 0)
        return;
    Q_EMIT objectWillChange();
    m_postList.replace(row, post);
    savePosts();
}

void BlogViewModel::deletePost(const QList<int> &offsets)
{
    QList<int> rows;
    rows.reserve(offsets.size());
    for (const int offset : offsets) {
        if (offset >= 0 && offset < m_postList.count())
            rows.append(offset);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    Q_EMIT objectWillChange();
    m_postList.remove(rows);
    savePosts();
}

int BlogViewModel::indexOfPost(const QUuid &id) const
{
    const QList<BlogPost> &list = posts();
    const auto found = std::find_if(list.cbegin(), list.cend(), [&](const BlogPost &p) { return p.id == id; });
    return found == list.cend() ? -1 : static_cast<int>(found - list.cbegin());
}

int BlogViewModel::indexOfPost(const QString &id) const
{
    const auto uuid = parseUuidText(QStringView(id));
    return uuid ? indexOfPost(*uuid) : -1;
}

void BlogViewModel::savePosts()
{
    // Written as encoded, part after part, without joining them first.
    const std::optional<std::vector<QByteArray>> json = encodePostsInParts(posts());
    if (!json) {
        recordSave(m_postsDocument, tr("a post's date cannot be stored"));
        return;
    }
    recordSave(m_postsDocument, m_postsDocument.write(*json));
}

void BlogViewModel::loadPosts()
{
    const std::optional<QByteArray> json = m_postsDocument.read(kJsonPadding);
    if (!json)
        return;
    std::optional<QList<BlogPost>> loaded = decodePosts(*json);
    if (!loaded) {
        m_postsDocument.setAside();
        return;
    }
    setPosts(std::move(*loaded));
}

void BlogViewModel::saveSettings()
{
    recordSave(m_settingsDocument, m_settingsDocument.write(encodeSettings(settings())));
}

void BlogViewModel::loadSettings()
{
    const std::optional<QByteArray> json = m_settingsDocument.read(kJsonPadding);
    if (!json)
        return;
    const std::optional<RSSSettings> loaded = decodeSettings(*json);
    if (!loaded) {
        m_settingsDocument.setAside();
        return;
    }
    setBlogTitle(loaded->title);
    setBlogLink(loaded->link);
    setBlogDescription(loaded->description);
}

QString BlogViewModel::storageError() const
{
    return m_storageFailures.isEmpty() ? QString() : m_storageFailures.constLast().reason;
}

QString BlogViewModel::storageErrorFile() const
{
    return m_storageFailures.isEmpty() ? QString() : m_storageFailures.constLast().fileName;
}

QStringList BlogViewModel::setAsideFiles() const
{
    QStringList files;
    for (const StoredDocument *document : {&m_postsDocument, &m_settingsDocument}) {
        if (!document->setAsidePath().isEmpty())
            files.append(document->setAsidePath());
    }
    return files;
}

void BlogViewModel::recordSave(const StoredDocument &document, const std::optional<QString> &failure)
{
    const auto sameFile = [&](const StorageFailure &f) { return f.fileName == document.fileName(); };
    const qsizetype before = m_storageFailures.size();
    const QString shownBefore = storageError() + storageErrorFile();
    m_storageFailures.removeIf(sameFile);
    if (failure)
        m_storageFailures.append({document.fileName(), *failure});
    if (before != m_storageFailures.size() || shownBefore != storageError() + storageErrorFile())
        Q_EMIT storageErrorChanged();
}

QString BlogViewModel::generateRSSFeed() const
{
    return renderRSSFeedText(settings(), posts());
}

QString BlogViewModel::exportRSS(const QUrl &to) const
{
    if (!to.isLocalFile())
        return tr("Not a local file: %1").arg(to.toDisplayString());
    return writeFileAtomically(to.toLocalFile(), renderRSSFeedParts(settings(), posts())).value_or(QString());
}

ImportResult BlogViewModel::importRSSFeed(const QUrl &from)
{
    RSSFeedImport feed;
    if (from.isLocalFile())
        feed = readRSSFeedFile(from.toLocalFile(), ReferenceDate::now());
    else
        feed.failure = tr("Not a local file: %1").arg(from.toDisplayString());

    if (!feed.readable) {
        std::fputs("Failed to read RSS file\n", stdout);
        std::fflush(stdout);
        return {false, 0, feed.failure};
    }
    const auto count = static_cast<int>(feed.posts.size());
    if (count > 0) {
        QMetaObject::invokeMethod(
            this,
            [this, posts = std::move(feed.posts)]() mutable {
                setPosts(std::move(posts));
                savePosts();
            },
            Qt::QueuedConnection);
    }
    return {true, count, {}};
}

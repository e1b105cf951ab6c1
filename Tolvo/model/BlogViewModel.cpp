#include "BlogViewModel.h"

#include "PostsReadAhead.h"
#include "UndoCommands.h"

#include "feed/RSSFeedImport.h"
#include "feed/RSSFeedWriter.h"
#include "platform/AtomicFileWriter.h"
#include "platform/FileIdentity.h"
#include "platform/FileLocations.h"
#include "platform/IsolatedText.h"
#include "platform/ReferenceDate.h"
#include "platform/UuidText.h"
#include "records/BlogJson.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <numeric>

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
    m_undoStack.setUndoLimit(kUndoDepth);
    for (const auto changed : { &QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged })
        connect(&m_undoStack, changed, this, &BlogViewModel::undoStateChanged);
    for (const auto changed : { &QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged })
        connect(&m_undoStack, changed, this, &BlogViewModel::undoStateChanged);
    connect(this, &BlogViewModel::loadErrorChanged, this, &BlogViewModel::undoStateChanged);
    connect(&m_writer, &DocumentWriter::saved, this,
        [this](DocumentWriter::File file, const StoredDocument::WriteReport &report) {
            recordSave(m_writer.document(file), report);
            m_outsideChanges.rearm();
            if (report.outcome.ok())
                Q_EMIT saved(m_writer.document(file).fileName());
        });
    // Each saved change goes out too; a failed publish waits for the next change, not a retry.
    connect(this, &BlogViewModel::saved, this, [this] {
        if (m_autoPublish && canPublish())
            publishFeed();
    });
    // A save makes its temporary file beside the file it replaces, a link's target for a link, and
    // named after it. Each folder is listed once.
    QHash<QString, QStringList> writtenIn;
    for (const StoredDocument *document : { &postsDocument(), &settingsDocument() }) {
        const QString path = document->path();
        if (path.isEmpty())
            continue;
        const QFileInfo target(fileWrittenThrough(path));
        writtenIn[target.absolutePath()].append(target.fileName());
    }
    for (auto folder = writtenIn.cbegin(); folder != writtenIn.cend(); ++folder)
        removeInterruptedWrites(folder.key(), folder.value());
    loadPosts();
    loadSettings();
    connect(&m_outsideChanges, &OutsideChanges::changed, this, &BlogViewModel::reloadChangedFiles);

    // The writer reports a save, which starts its publish, before it says it is idle.
    const auto endCloseWaitWhenIdle = [this] {
        if (m_waitingToClose && closingIdle())
            endCloseWait();
    };
    connect(&m_writer, &DocumentWriter::idle, this, endCloseWaitWhenIdle);
    connect(&m_publisher, &FeedPublisher::runningChanged, this, endCloseWaitWhenIdle);
    m_closeWait.setSingleShot(true);
    m_closeWait.setInterval(kCloseWaitMs);
    connect(&m_closeWait, &QTimer::timeout, this, &BlogViewModel::endCloseWait);
    // A short save closes the window without a word; a long one is told.
    m_sayWhySaving.setSingleShot(true);
    m_sayWhySaving.setInterval(kSayWhySavingMs);
    connect(&m_sayWhySaving, &QTimer::timeout, this, [this] {
        m_savingBeforeClose = true;
        Q_EMIT savingBeforeCloseChanged();
    });
}

void BlogViewModel::readPostsAhead()
{
    const QString path = StoredDocument(kPostsFileName).path();
    if (!path.isEmpty())
        PostsReadAhead::start(path);
}

void BlogViewModel::setPosts(QList<BlogPost> posts, std::optional<QHash<QString, int>> permalinkUses)
{
    Q_EMIT objectWillChange();
    m_postList.reset(std::move(posts), std::move(permalinkUses));
    m_undoStack.clear();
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
    if (readOnly())
        return;
    m_undoStack.push(
        new PostRowsCommand(*this, PostRowsCommand::Change::Insert, { 0 }, { post }, tr("Add Post")));
}

void BlogViewModel::updatePost(const BlogPost &post)
{
    if (readOnly())
        return;
    const int row = indexOfPost(post.id);
    if (row < 0)
        return;
    m_undoStack.push(new PostEditCommand(*this, posts().at(row), post, tr("Edit Post")));
}

bool BlogViewModel::deletePostWithId(const QString &id)
{
    const int row = indexOfPost(id);
    if (row < 0 || readOnly())
        return false;
    deletePost({ row });
    return true;
}

void BlogViewModel::deletePost(const QList<int> &offsets)
{
    if (readOnly())
        return;
    QList<int> rows;
    rows.reserve(offsets.size());
    for (const int offset : offsets) {
        if (offset >= 0 && offset < m_postList.count())
            rows.append(offset);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

    if (rows.isEmpty()) {
        Q_EMIT objectWillChange();
        savePosts();
        return;
    }
    QList<BlogPost> removed;
    removed.reserve(rows.size());
    for (const int row : std::as_const(rows))
        removed.append(posts().at(row));
    const auto deletedOne = [](const QString &title) {
        return title.trimmed().isEmpty() ? tr("Deleted a post without a title")
                                         : tr("Deleted “%1”").arg(isolatedText(title));
    };
    const QString message = removed.size() == 1 ? deletedOne(removed.constFirst().title)
                                                : tr("Deleted %n posts", nullptr, int(removed.size()));
    // Named before the call: its arguments may be built in any order, the moved list first.
    const QString undoName = removed.size() == 1 ? tr("Delete Post") : tr("Delete Posts");
    m_undoStack.push(new PostRowsCommand(
        *this, PostRowsCommand::Change::Remove, std::move(rows), std::move(removed), undoName));
    Q_EMIT changeReported(message);
}

namespace {

/// Gives every post whose id an earlier post (or one of `others`) has a new id.
///
/// The new id is made from the repeated one rather than at random, so the same file read again
/// gets the same ids: a sync tool writing back a file Tolvo has not saved yet is then seen to
/// change nothing, instead of reloading and losing the undo history.
void giveRepeatedIdsNewOnes(QList<BlogPost> &posts, const QList<BlogPost> &others = {})
{
    QSet<QUuid> seen;
    seen.reserve(posts.size() + others.size());
    for (const BlogPost &post : others)
        seen.insert(post.id);
    for (qsizetype i = 0; i < posts.size(); ++i) {
        if (seen.contains(posts.at(i).id)) {
            const QUuid repeated = posts.at(i).id;
            QUuid fresh = repeated;
            for (quint64 n = 1; seen.contains(fresh); ++n)
                fresh = QUuid::createUuidV5(repeated, QByteArray::number(n));
            posts[i].id = fresh;
        }
        seen.insert(posts.at(i).id);
    }
}

QString importedMessage(int count)
{
    // English needs its own text for one; every other language's forms come from %n.
    return count == 1 ? BlogViewModel::tr("Imported 1 post")
                      : BlogViewModel::tr("Imported %n posts", nullptr, count);
}

} // namespace

void BlogViewModel::importReplacing(QList<BlogPost> imported)
{
    if (readOnly())
        return;
    giveRepeatedIdsNewOnes(imported);
    const int count = static_cast<int>(imported.size());
    const int replaced = m_postList.count();
    m_undoStack.push(new PostListCommand(*this, posts(), std::move(imported), tr("Import")));
    Q_EMIT changeReported(replaced == 0 ? importedMessage(count)
                                        : tr("%1, replacing %2").arg(importedMessage(count)).arg(replaced));
}

void BlogViewModel::importAdding(QList<BlogPost> imported)
{
    if (readOnly())
        return;
    giveRepeatedIdsNewOnes(imported, posts());
    const int count = static_cast<int>(imported.size());
    // Nothing changed, so nothing is reported: a report offers to undo, which would undo an
    // earlier change.
    if (count == 0)
        return;
    QList<int> rows(count);
    std::iota(rows.begin(), rows.end(), 0);
    m_undoStack.push(new PostRowsCommand(
        *this, PostRowsCommand::Change::Insert, std::move(rows), std::move(imported), tr("Import")));
    Q_EMIT changeReported(importedMessage(count));
}

void BlogViewModel::undo()
{
    if (!readOnly())
        m_undoStack.undo();
}

void BlogViewModel::redo()
{
    if (!readOnly())
        m_undoStack.redo();
}

void BlogViewModel::changeSettings(const RSSSettings &settings)
{
    if (readOnly())
        return;
    if (settings == this->settings()) {
        replaceSettings(settings);
        return;
    }
    m_undoStack.push(new SettingsCommand(*this, this->settings(), settings, tr("Blog Settings")));
}

void BlogViewModel::insertPostRows(const QList<int> &rows, const QList<BlogPost> &posts)
{
    Q_EMIT objectWillChange();
    m_postList.insert(rows, posts);
    savePosts();
    if (!posts.isEmpty())
        Q_EMIT postRevealRequested(posts.constFirst().idText());
}

void BlogViewModel::removePostRows(const QList<int> &rows)
{
    Q_EMIT objectWillChange();
    m_postList.remove(rows);
    savePosts();
}

void BlogViewModel::replacePost(const BlogPost &post)
{
    const int row = indexOfPost(post.id);
    if (row < 0)
        return;
    Q_EMIT objectWillChange();
    m_postList.replace(row, post);
    savePosts();
    Q_EMIT postRevealRequested(post.idText());
}

void BlogViewModel::replaceAllPosts(const QList<BlogPost> &posts)
{
    Q_EMIT objectWillChange();
    m_postList.reset(posts);
    savePosts();
}

void BlogViewModel::replaceSettings(const RSSSettings &settings)
{
    applySettings(settings);
    // After all of them, so the file always holds the new values together.
    saveSettings();
}

void BlogViewModel::applySettings(const RSSSettings &settings)
{
    setBlogTitle(settings.title);
    setBlogLink(settings.link);
    setBlogDescription(settings.description);
    setPublishSettings(settings.publishTarget, settings.autoPublish);
    setFeedURL(settings.feedURL);
}

int BlogViewModel::indexOfPost(const QUuid &id) const
{
    const QList<BlogPost> &list = posts();
    const auto found
        = std::find_if(list.cbegin(), list.cend(), [&](const BlogPost &p) { return p.id == id; });
    return found == list.cend() ? -1 : static_cast<int>(found - list.cbegin());
}

int BlogViewModel::indexOfPost(const QString &id) const
{
    const auto uuid = parseUuidText(QStringView(id));
    return uuid ? indexOfPost(*uuid) : -1;
}

void BlogViewModel::savePosts()
{
    if (readOnly())
        return;
    m_writer.savePosts();
}

void BlogViewModel::loadPosts()
{
    std::optional<PostsReadAhead::Result> ahead = PostsReadAhead::take(postsDocument().path());
    // Read while the window was being built: it counts while the file is still the version read.
    if (ahead && identifyFile(postsDocument().path()) != ahead->contents.identity)
        ahead.reset();
    FileContents json;
    if (ahead) {
        json = std::move(ahead->contents);
        postsDocument().adoptRead(json);
    } else {
        json = postsDocument().read();
    }
    recordLoad(postsDocument(), json);
    if (json.status != FileContents::Status::Read)
        return;
    std::optional<QList<BlogPost>> loaded = ahead ? std::move(ahead->posts) : decodePosts(json.bytes);
    if (!loaded) {
        postsDocument().setAside();
        return;
    }
    // Edits and deletions find a post by its id: each must be one card's only. The new ids are
    // written with the next save.
    giveRepeatedIdsNewOnes(*loaded);
    setPosts(std::move(*loaded), ahead ? std::optional(std::move(ahead->permalinkUses)) : std::nullopt);
}

void BlogViewModel::saveSettings()
{
    if (readOnly())
        return;
    m_writer.saveSettings(settings());
}

void BlogViewModel::loadSettings()
{
    const FileContents json = settingsDocument().read();
    recordLoad(settingsDocument(), json);
    if (json.status != FileContents::Status::Read)
        return;
    const std::optional<RSSSettings> loaded = decodeSettings(json.bytes);
    if (!loaded) {
        settingsDocument().setAside();
        return;
    }
    applySettings(*loaded);
}

QString BlogViewModel::loadError() const
{
    return m_loadFailures.isEmpty() ? QString() : m_loadFailures.constFirst().reason;
}

QString BlogViewModel::loadErrorFile() const
{
    return m_loadFailures.isEmpty() ? QString() : m_loadFailures.constFirst().fileName;
}

void BlogViewModel::recordLoad(const StoredDocument &document, const FileContents &contents)
{
    const qsizetype before = m_loadFailures.size();
    m_loadFailures.removeIf([&](const StorageFailure &f) { return f.fileName == document.fileName(); });
    if (contents.status == FileContents::Status::Unreadable)
        m_loadFailures.append({ document.fileName(), contents.error });
    if (before != m_loadFailures.size() || contents.status == FileContents::Status::Unreadable)
        Q_EMIT loadErrorChanged();
}

void BlogViewModel::tryLoadingAgain()
{
    const QList<StorageFailure> failed = m_loadFailures;
    for (const StorageFailure &failure : failed) {
        if (failure.fileName == kPostsFileName)
            loadPosts();
        else
            loadSettings();
    }
}

void BlogViewModel::reloadChangedFiles()
{
    // A file that could not be read may have become readable.
    tryLoadingAgain();
    for (const DocumentWriter::File file : { DocumentWriter::File::Posts, DocumentWriter::File::Settings }) {
        StoredDocument &document = m_writer.document(file);
        // While a save of it is waiting or running, that save keeps the other version aside; after
        // one failed, the edit it held is only here, and the next save keeps the other version.
        const bool unsaved = std::any_of(m_storageFailures.cbegin(), m_storageFailures.cend(),
            [&](const StorageFailure &failure) { return failure.fileName == document.fileName(); });
        if (readOnly() || m_writer.busy(file) || unsaved || document.unchangedSinceKnown())
            continue;
        const bool posts = file == DocumentWriter::File::Posts;
        const FileContents json = readFileSafely(document.path());
        if (json.status != FileContents::Status::Read)
            continue;
        if (posts) {
            std::optional<QList<BlogPost>> loaded = decodePosts(json.bytes);
            // Half written, perhaps: the next save keeps it aside unless it settles first.
            if (!loaded)
                continue;
            giveRepeatedIdsNewOnes(*loaded);
            document.adopt(json.identity);
            // Touched or written again unchanged, as sync tools do: no other version to keep.
            if (*loaded == this->posts())
                continue;
            setPosts(std::move(*loaded));
        } else {
            const std::optional<RSSSettings> loaded = decodeSettings(json.bytes);
            if (!loaded)
                continue;
            document.adopt(json.identity);
            if (*loaded == settings())
                continue;
            applySettings(*loaded);
            // As for posts: an undo would now write over their version without keeping it.
            m_undoStack.clear();
        }
        setNotice(tr("%1 was changed by another program; reloaded").arg(document.fileName()));
    }
}

bool BlogViewModel::mayClose()
{
    if (m_closeAllowed)
        return true;
    if (m_waitingToClose)
        return false;
    // A full disk may have room again, a mount may be writable again.
    const QList<StorageFailure> failed = m_storageFailures;
    for (const StorageFailure &failure : failed) {
        if (failure.fileName == kPostsFileName)
            savePosts();
        else
            saveSettings();
    }
    if (closingIdle() && m_storageFailures.isEmpty())
        return true;
    m_waitingToClose = true;
    m_closeWait.start();
    m_sayWhySaving.start();
    // Read-only, the retry writes nothing: the failure stands now.
    if (closingIdle())
        endCloseWait();
    return false;
}

void BlogViewModel::endCloseWait()
{
    if (!m_waitingToClose)
        return;
    stopWaitingToClose();
    if (!m_storageFailures.isEmpty() && !m_closingUnattended) {
        Q_EMIT closeUnsavedAsked();
        return;
    }
    m_closeAllowed = true;
    Q_EMIT readyToClose();
}

void BlogViewModel::stopWaitingToClose()
{
    m_waitingToClose = false;
    m_closeWait.stop();
    m_sayWhySaving.stop();
    if (m_savingBeforeClose) {
        m_savingBeforeClose = false;
        Q_EMIT savingBeforeCloseChanged();
    }
}

void BlogViewModel::closeWithoutSaving()
{
    m_closeAllowed = true;
}

void BlogViewModel::cancelClose()
{
    m_closingUnattended = false;
    if (m_waitingToClose)
        stopWaitingToClose();
}

bool BlogViewModel::mayCloseUnattended()
{
    m_closingUnattended = true;
    return !m_waitingToClose && mayClose();
}

bool BlogViewModel::waitForSaves(int timeoutMs)
{
    return m_writer.waitUntilIdle(timeoutMs);
}

void BlogViewModel::setNotice(const QString &notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

void BlogViewModel::dismissNotice()
{
    setNotice({});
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
    for (const StoredDocument *document : { &postsDocument(), &settingsDocument() }) {
        if (!document->setAsidePath().isEmpty())
            files.append(document->setAsidePath());
    }
    return files;
}

void BlogViewModel::recordSave(const StoredDocument &document, const StoredDocument::WriteReport &report)
{
    if (!report.keptAside.isEmpty()) {
        setNotice(tr("%1 was changed by another program; that version was kept as %2")
                      .arg(document.fileName(), report.keptAside));
    }
    const auto sameFile = [&](const StorageFailure &f) { return f.fileName == document.fileName(); };
    const qsizetype before = m_storageFailures.size();
    const QString shownBefore = storageError() + storageErrorFile();
    m_storageFailures.removeIf(sameFile);
    if (!report.outcome.ok())
        m_storageFailures.append({ document.fileName(), report.outcome.error });
    if (before != m_storageFailures.size() || shownBefore != storageError() + storageErrorFile())
        Q_EMIT storageErrorChanged();
}

QString BlogViewModel::generateRSSFeed() const
{
    return QString::fromUtf8(renderRSSFeed(settings(), posts()));
}

void BlogViewModel::setPublishSettings(const QString &target, bool autoPublish)
{
    if (target == m_publishTarget && autoPublish == m_autoPublish)
        return;
    m_publishTarget = target;
    m_autoPublish = autoPublish;
    Q_EMIT publishSettingsChanged();
}

void BlogViewModel::setFeedURL(const QString &feedURL)
{
    if (feedURL == m_feedURL)
        return;
    m_feedURL = feedURL;
    Q_EMIT feedURLChanged();
}

void BlogViewModel::publishFeed()
{
    // A local target is held to what Export allows: never one of Tolvo's own files.
    m_publisher.publish(
        settings(), posts(), [this](const QString &path) { return exportTargetAllowed(path); });
}

Outcome BlogViewModel::exportRSS(const QUrl &to) const
{
    if (!to.isLocalFile())
        return Outcome::failure(tr("Not a local file: %1").arg(to.toDisplayString()));
    const QString target = to.toLocalFile();
    const Outcome allowed = exportTargetAllowed(target);
    if (!allowed.ok())
        return allowed;
    // Written as it is rendered: a whole-feed buffer costs a large feed more than the disk does.
    return writeFileAtomically(
        target, [this](const FileSink &sink) { return writeRSSFeed(settings(), posts(), sink); });
}

namespace {

bool sameFile(const QString &a, const QString &b)
{
    const FileIdentity first = identifyFile(a);
    const FileIdentity second = identifyFile(b);
    if (first.exists() && second.exists() && first.inode != 0)
        return first.inode == second.inode && first.device == second.device;
    return FileLocations::resolvedPath(a) == FileLocations::resolvedPath(b);
}

} // namespace

Outcome BlogViewModel::exportTargetAllowed(const QString &target) const
{
    // A path ending in a slash names a folder, there or yet to be made: never a file to write.
    if (target.size() > 1 && target.endsWith(QLatin1Char('/'))) {
        const QString folder = QDir::cleanPath(target);
        return Outcome::failure(QFileInfo(folder).isDir() ? tr("%1 is a folder").arg(folder)
                                                          : tr("There is no folder %1").arg(folder));
    }
    for (const StoredDocument *document : { &postsDocument(), &settingsDocument() }) {
        if (sameFile(target, document->path())) {
            return Outcome::failure(
                tr("%1 is Tolvo's own %2; export to another file").arg(target, document->fileName()));
        }
    }
    // Else the write fails with "No such file or directory", which reads as if the feed had to exist.
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir())
        return Outcome::failure(tr("There is no folder %1").arg(folder));
    const FileIdentity there = identifyFile(target);
    if (there.exists() && !there.regular) {
        return Outcome::failure(QFileInfo(target).isDir() ? tr("%1 is a folder").arg(target)
                                                          : tr("%1 is not a regular file").arg(target));
    }
    return Outcome::success();
}

RSSFeedImport BlogViewModel::readImport(const QUrl &from, double importMoment) const
{
    RSSFeedImport feed;
    if (readOnly()) {
        feed.outcome = Outcome::failure(loadError());
        return feed;
    }
    if (from.isLocalFile())
        feed = readRSSFeedFile(from.toLocalFile(), importMoment);
    else
        feed.outcome = Outcome::failure(tr("Not a local file: %1").arg(from.toDisplayString()));
    if (!feed.outcome.ok()) {
        std::fputs("Failed to read RSS file\n", stdout);
        std::fflush(stdout);
    }
    return feed;
}

Outcome BlogViewModel::importRSSFeed(const QUrl &from)
{
    RSSFeedImport feed = readImport(from, ReferenceDate::now());
    if (feed.outcome.ok() && !feed.posts.isEmpty()) {
        QMetaObject::invokeMethod(
            this, [this, posts = std::move(feed.posts)]() mutable { importReplacing(std::move(posts)); },
            Qt::QueuedConnection);
    }
    return feed.outcome;
}

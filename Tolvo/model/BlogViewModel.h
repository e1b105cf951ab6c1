#pragma once

#include "DocumentWriter.h"
#include "OutsideChanges.h"
#include "PostFilterModel.h"
#include "PostListModel.h"
#include "StoredDocument.h"
#include "feed/RSSFeedImport.h"
#include "platform/FileLocations.h"
#include "platform/Outcome.h"
#include "publish/FeedPublisher.h"
#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// The model of a main window: the posts and the feed's channel settings, loaded from the Documents
/// folder at creation and saved there after every change.
///
/// objectWillChange is emitted once before every write of posts, blogTitle, blogLink or
/// blogDescription, also when the value does not change. No operation throws; storage failures are
/// kept in storageError for the window to show.
class BlogViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PostListModel *postList READ postList CONSTANT)
    Q_PROPERTY(PostFilterModel *visiblePosts READ visiblePosts CONSTANT)
    Q_PROPERTY(QString blogTitle READ blogTitle WRITE setBlogTitle NOTIFY blogTitleChanged)
    Q_PROPERTY(QString blogLink READ blogLink WRITE setBlogLink NOTIFY blogLinkChanged)
    Q_PROPERTY(
        QString blogDescription READ blogDescription WRITE setBlogDescription NOTIFY blogDescriptionChanged)
    Q_PROPERTY(QString publishTarget READ publishTarget NOTIFY publishSettingsChanged)
    Q_PROPERTY(QString feedURL READ feedURL NOTIFY feedURLChanged)
    Q_PROPERTY(bool autoPublish READ autoPublish NOTIFY publishSettingsChanged)
    Q_PROPERTY(bool canPublish READ canPublish NOTIFY publishSettingsChanged)
    Q_PROPERTY(FeedPublisher *publisher READ publisher CONSTANT)
    Q_PROPERTY(QString storageError READ storageError NOTIFY storageErrorChanged)
    Q_PROPERTY(QString storageErrorFile READ storageErrorFile NOTIFY storageErrorChanged)
    Q_PROPERTY(QStringList setAsideFiles READ setAsideFiles CONSTANT)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStateChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY undoStateChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoStateChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY undoStateChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(QString loadErrorFile READ loadErrorFile NOTIFY loadErrorChanged)
    Q_PROPERTY(bool readOnly READ readOnly NOTIFY loadErrorChanged)
    Q_PROPERTY(bool savingBeforeClose READ savingBeforeClose NOTIFY savingBeforeCloseChanged)

public:
    static inline const QString kPostsFileName = QStringLiteral("posts.json");
    static inline const QString kSettingsFileName = QStringLiteral("rss_settings.json");
    static inline const QString kDefaultTitle = QStringLiteral("My Tolvo");
    static inline const QString kDefaultLink = QStringLiteral("https://example.com");
    static const QString kDefaultDescription;
    /// How many changes can be undone, oldest forgotten first.
    static constexpr int kUndoDepth = 1000;

    explicit BlogViewModel(QObject *parent = nullptr);

    /// Starts reading and decoding posts.json on a thread of its own, for the next model made to
    /// take instead of reading the file itself: at start-up, while the engine builds the window.
    static void readPostsAhead();

    [[nodiscard]] const QList<BlogPost> &posts() const { return m_postList.posts(); }
    /// Replaces the whole list as one write, and forgets the undo history that led to the old one.
    /// permalinkUses: as PostListModel::reset takes them.
    void setPosts(QList<BlogPost> posts, std::optional<QHash<QString, int>> permalinkUses = std::nullopt);
    [[nodiscard]] PostListModel *postList() { return &m_postList; }
    /// The posts searched and sorted as the window shows them.
    [[nodiscard]] PostFilterModel *visiblePosts() { return &m_visiblePosts; }

    [[nodiscard]] QString blogTitle() const { return m_blogTitle; }
    void setBlogTitle(const QString &title);
    [[nodiscard]] QString blogLink() const { return m_blogLink; }
    void setBlogLink(const QString &link);
    [[nodiscard]] QString blogDescription() const { return m_blogDescription; }
    void setBlogDescription(const QString &description);
    [[nodiscard]] RSSSettings settings() const
    {
        return { m_blogTitle, m_blogLink, m_blogDescription, m_publishTarget, m_autoPublish, m_feedURL };
    }

    // Publishing: the feed as Export writes it, sent to the target in the settings.
    [[nodiscard]] QString publishTarget() const { return m_publishTarget; }
    /// The public address the feed is read from; set, the feed follows the Best Practices Profile.
    [[nodiscard]] QString feedURL() const { return m_feedURL; }
    [[nodiscard]] bool autoPublish() const { return m_autoPublish; }
    [[nodiscard]] bool canPublish() const { return !m_publishTarget.trimmed().isEmpty(); }
    [[nodiscard]] FeedPublisher *publisher() { return &m_publisher; }
    /// Publishes the current posts and settings in the background; the publisher reports back.
    Q_INVOKABLE void publishFeed();

    // The user's changes. Each one that changes something is one step of the undo history, and
    // each is saved at once, as is every undo and redo of it.

    /// Inserts at the front, then saves. An existing post with the same id is not looked for.
    Q_INVOKABLE void addPost(const BlogPost &post);
    /// Replaces the first post with post's id, then saves; does nothing when there is none.
    Q_INVOKABLE void updatePost(const BlogPost &post);
    /// Removes the posts at these positions (a set: order and repeats do not matter; positions
    /// outside the list are ignored), then saves, even when nothing was removed.
    Q_INVOKABLE void deletePost(const QList<int> &offsets);
    /// Deletes the first post with this id in the list as it is now, wherever it has moved since a
    /// card was built for it; does nothing and returns false when there is none.
    Q_INVOKABLE bool deletePostWithId(const QString &id);
    /// Imported posts take the place of every post.
    void importReplacing(QList<BlogPost> imported);
    /// Imported posts go above the current ones, in their order; none is no change and no report.
    void importAdding(QList<BlogPost> imported);
    /// Sets all the settings together and saves them; equal settings are written and
    /// saved again without becoming a step of the history.
    void changeSettings(const RSSSettings &settings);

    // A read-only blog keeps its history for when it can be saved again.
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    [[nodiscard]] bool canUndo() const { return m_undoStack.canUndo() && !readOnly(); }
    [[nodiscard]] bool canRedo() const { return m_undoStack.canRedo() && !readOnly(); }
    /// What Undo would undo ("Delete Post"), for the menu; empty when nothing.
    [[nodiscard]] QString undoText() const { return m_undoStack.undoText(); }
    [[nodiscard]] QString redoText() const { return m_undoStack.redoText(); }
    [[nodiscard]] const QUndoStack &undoStack() const { return m_undoStack; }

    /// The position of the first post with this id (upper or lower case text), or -1.
    Q_INVOKABLE [[nodiscard]] int indexOfPost(const QString &id) const;
    [[nodiscard]] int indexOfPost(const QUuid &id) const;

    /// Saves in the background: the file is written after this returns, and storageError and
    /// saved() follow once it was. waitForSaves() waits for that.
    Q_INVOKABLE void savePosts();
    void loadPosts();
    Q_INVOKABLE void saveSettings();
    /// Blocks until every save asked for so far has been written and reported; false when
    /// `timeoutMs` passed first.
    bool waitForSaves(int timeoutMs = 60000);
    void loadSettings();

    // RSS feed: the blog as an RSS 2.0 document, written to a file or read back from one.

    /// The document for the current posts and channel settings.
    Q_INVOKABLE [[nodiscard]] QString generateRSSFeed() const;
    /// Writes the document to the local file `to`, atomically; the folder must exist. Tolvo's own
    /// posts.json and rss_settings.json, folders, FIFOs, devices and sockets are refused; a link is
    /// written through. The model is never changed.
    Q_INVOKABLE Outcome exportRSS(const QUrl &to) const;
    /// Whether the feed may replace `target`: not one of Tolvo's own files, nor anything but a file
    /// (a path ending in a slash names a folder, whether or not it is there).
    [[nodiscard]] Outcome exportTargetAllowed(const QString &target) const;
    /// Reads the items of the local file `from` as posts. When there is at least one, they replace
    /// every post and are saved, from the event loop after this returns, and changeReported says
    /// how many; otherwise nothing changes. An unreadable or non-UTF-8 file fails, also printing
    /// "Failed to read RSS file"; a readable one without items is no failure.
    Q_INVOKABLE Outcome importRSSFeed(const QUrl &from);
    /// Reads the items of the local file `from` as posts, dating those without a readable date
    /// `importMoment`, and changes nothing; importReplacing() or importAdding() applies them. A
    /// read-only blog fails; so does an unreadable or non-UTF-8 file, printing "Failed to read RSS file".
    [[nodiscard]] RSSFeedImport readImport(const QUrl &from, double importMoment) const;

    /// The last failure to save a file that has not been saved successfully since; empty when none.
    [[nodiscard]] QString storageError() const;
    [[nodiscard]] QString storageErrorFile() const;
    /// Files found undecodable at start and moved aside, with their new paths.
    [[nodiscard]] QStringList setAsideFiles() const;
    /// What happened to the files that the window should tell: another program's version reloaded
    /// or kept aside. Empty when there is nothing to tell.
    [[nodiscard]] QString notice() const { return m_notice; }
    Q_INVOKABLE void dismissNotice();

    /// Why a file that is there could not be read, in words for the user; empty when both were.
    [[nodiscard]] QString loadError() const;
    [[nodiscard]] QString loadErrorFile() const;
    /// While a file cannot be read nothing can change: no work is done that could not be saved.
    /// Every change is refused, and QML disables what would make one, with loadError as the reason.
    [[nodiscard]] bool readOnly() const { return !m_loadFailures.isEmpty(); }
    /// Reads the files that could not be read again; a file that now reads ends the read-only state.
    Q_INVOKABLE void tryLoadingAgain();

    /// Whether the window may close now: nothing is being saved or published, and no save has
    /// failed. Otherwise it stays open until the last save is written and the publish it started,
    /// if any, has ended, or kCloseWaitMs passed; then readyToClose() is emitted. Waiting longer
    /// than a moment turns savingBeforeClose on, for the window to say so. A save that failed is
    /// tried again first; when a save still fails, closeUnsavedAsked() is emitted instead and the
    /// window stays open.
    Q_INVOKABLE bool mayClose();
    /// The user chose to close over the changes that could not be saved: mayClose() allows it.
    Q_INVOKABLE void closeWithoutSaving();
    /// Stops waiting to close: the window stays open, and readyToClose() is not emitted.
    void cancelClose();
    /// As mayClose(), for an end no one can answer (a logout, a signal): a save that still fails
    /// after the retry does not keep the window open, and readyToClose() follows the wait.
    bool mayCloseUnattended();
    [[nodiscard]] bool savingBeforeClose() const { return m_savingBeforeClose; }
    static constexpr int kCloseWaitMs = 5000;
    static constexpr int kSayWhySavingMs = 400;

Q_SIGNALS:
    void objectWillChange();
    void blogTitleChanged();
    void blogLinkChanged();
    void blogDescriptionChanged();
    void storageErrorChanged();
    void publishSettingsChanged();
    void feedURLChanged();
    void undoStateChanged();
    /// A deletion or an import was done (not undone or redone), in words for the window's foot.
    void changeReported(const QString &message);
    /// A post was put in or changed, by a change or its undo or redo; the list shows it.
    void postRevealRequested(const QString &postId);
    void noticeChanged();
    void loadErrorChanged();
    void savingBeforeCloseChanged();
    /// The save that kept the window open has ended, or taken too long: close now.
    void readyToClose();
    /// Closing found changes that could not be saved, even tried again: the window asks whether
    /// to close without them.
    void closeUnsavedAsked();
    /// posts.json or rss_settings.json (the file name given) now holds what the window shows.
    void saved(const QString &fileName);

private:
    friend class PostRowsCommand;
    friend class PostEditCommand;
    friend class PostListCommand;
    friend class SettingsCommand;

    // What the undo commands do both ways; each change is saved at once.
    void insertPostRows(const QList<int> &rows, const QList<BlogPost> &posts);
    void removePostRows(const QList<int> &rows);
    void replacePost(const BlogPost &post);
    void replaceAllPosts(const QList<BlogPost> &posts);
    void replaceSettings(const RSSSettings &settings);
    /// Every field, without saving: the one way settings read from a file reach the window.
    void applySettings(const RSSSettings &settings);

    struct StorageFailure
    {
        QString fileName;
        QString reason;
    };

    [[nodiscard]] StoredDocument &postsDocument() { return m_writer.document(DocumentWriter::File::Posts); }
    [[nodiscard]] const StoredDocument &postsDocument() const
    {
        return m_writer.document(DocumentWriter::File::Posts);
    }
    [[nodiscard]] StoredDocument &settingsDocument()
    {
        return m_writer.document(DocumentWriter::File::Settings);
    }
    [[nodiscard]] const StoredDocument &settingsDocument() const
    {
        return m_writer.document(DocumentWriter::File::Settings);
    }
    void recordSave(const StoredDocument &document, const StoredDocument::WriteReport &report);
    void recordLoad(const StoredDocument &document, const FileContents &contents);
    /// Loads what another program wrote, unless a save of Tolvo's own is on its way.
    void reloadChangedFiles();
    void setNotice(const QString &notice);
    void setPublishSettings(const QString &target, bool autoPublish);
    void setFeedURL(const QString &feedURL);
    // A publish, the last change's when each is published, goes out before the window closes.
    [[nodiscard]] bool closingIdle() const { return !m_writer.busy() && !m_publisher.running(); }
    /// Ends the wait of mayClose(): closes, or asks when a save still fails.
    void endCloseWait();
    void stopWaitingToClose();

    PostListModel m_postList;
    PostFilterModel m_visiblePosts { m_postList };
    QString m_blogTitle;
    QString m_blogLink;
    QString m_blogDescription;
    QString m_publishTarget;
    bool m_autoPublish = false;
    QString m_feedURL;
    FeedPublisher m_publisher;
    // After the list it follows, so it goes first.
    DocumentWriter m_writer { m_postList, kPostsFileName, kSettingsFileName };
    QList<StorageFailure> m_storageFailures; // oldest first
    QUndoStack m_undoStack;
    QString m_notice;
    QList<StorageFailure> m_loadFailures; // files there but unreadable, in the order found
    bool m_waitingToClose = false;
    bool m_closeAllowed = false;
    bool m_closingUnattended = false;
    bool m_savingBeforeClose = false;
    QTimer m_closeWait;
    QTimer m_sayWhySaving;
    OutsideChanges m_outsideChanges { FileLocations::documentsDirectory(),
        { kPostsFileName, kSettingsFileName } };
};

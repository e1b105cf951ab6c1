#pragma once

#include "StoredDocument.h"
#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QList>
#include <QObject>

#include <memory>

class PostListModel;

/// Saves the blog's two files on a thread of its own, so the window never waits for the disk.
///
/// The window's thread only notes each change of the post list as the list model announces it
/// (the posts inserted or replaced, the rows removed; the whole list only on a reset) and asks for
/// saves. The writer applies the changes to a copy of its own, encodes it and writes it. Saves
/// asked for while a write runs wait as one, so the next write holds the latest state: the file
/// only ever holds a complete state the window showed, and the last one wins.
class DocumentWriter : public QObject
{
    Q_OBJECT

public:
    enum class File { Posts, Settings };
    Q_ENUM(File)

    /// Follows `list` from its current state on; `posts` and `settings` are the two files.
    DocumentWriter(const PostListModel &list, QString postsFileName, QString settingsFileName,
        QObject *parent = nullptr);
    /// Writes what is waiting, waiting for it a few seconds at most; a write still running after
    /// that ends on its own, all or nothing.
    ~DocumentWriter() override;

    [[nodiscard]] StoredDocument &document(File file);
    [[nodiscard]] const StoredDocument &document(File file) const;

    /// Writes the post list as it stands after the changes so far.
    void savePosts();
    void saveSettings(const RSSSettings &settings);
    /// Whether a save is waiting or being written.
    [[nodiscard]] bool busy() const;
    [[nodiscard]] bool busy(File file) const;
    /// Blocks until every save asked for so far has ended and been reported through saved();
    /// false when `timeoutMs` passed first.
    bool waitUntilIdle(int timeoutMs);

Q_SIGNALS:
    /// A write ended; emitted on the window's thread.
    void saved(DocumentWriter::File file, const StoredDocument::WriteReport &report);
    /// busy() became false.
    void idle();

private:
    struct State;

    void noteInserted(int first, int last);
    void noteRemoved(int first, int last);
    void noteReplaced(int first, int last);
    void noteReset();
    /// Reports finished writes; called on the window's thread.
    void deliverReports();

    const PostListModel &m_list;
    std::shared_ptr<State> m_state;
};

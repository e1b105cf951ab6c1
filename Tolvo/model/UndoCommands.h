#pragma once

#include "records/BlogPost.h"
#include "records/RSSSettings.h"

#include <QList>
#include <QUndoCommand>

class BlogViewModel;

// One command per change the user makes. Each redo() and undo() goes through the view model's
// own list and settings operations, so a change undone or redone is announced to the list and
// saved exactly like the change itself.

/// Posts put in at given rows, or taken out of them: an addition, an import added above the
/// current posts, or a deletion (of one post or several).
class PostRowsCommand : public QUndoCommand
{
public:
    enum class Change { Insert, Remove };

    /// rows: ascending, without duplicates; posts[i] is the post at rows[i] while it is in the list.
    PostRowsCommand(
        BlogViewModel &model, Change change, QList<int> rows, QList<BlogPost> posts, const QString &text);

    void redo() override;
    void undo() override;

private:
    void apply(Change change);

    BlogViewModel &m_model;
    Change m_change;
    QList<int> m_rows;
    QList<BlogPost> m_posts;
};

/// One post changed in place.
class PostEditCommand : public QUndoCommand
{
public:
    PostEditCommand(BlogViewModel &model, BlogPost before, BlogPost after, const QString &text);

    void redo() override;
    void undo() override;

private:
    BlogViewModel &m_model;
    BlogPost m_before;
    BlogPost m_after;
};

/// The whole list exchanged for another, as an import that replaces the posts does.
class PostListCommand : public QUndoCommand
{
public:
    PostListCommand(BlogViewModel &model, QList<BlogPost> before, QList<BlogPost> after, const QString &text);

    void redo() override;
    void undo() override;

private:
    BlogViewModel &m_model;
    QList<BlogPost> m_before;
    QList<BlogPost> m_after;
};

/// The channel settings saved from the settings sheet.
class SettingsCommand : public QUndoCommand
{
public:
    SettingsCommand(BlogViewModel &model, RSSSettings before, RSSSettings after, const QString &text);

    void redo() override;
    void undo() override;

private:
    BlogViewModel &m_model;
    RSSSettings m_before;
    RSSSettings m_after;
};

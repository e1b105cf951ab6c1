#include "UndoCommands.h"

#include "BlogViewModel.h"

PostRowsCommand::PostRowsCommand(
    BlogViewModel &model, Change change, QList<int> rows, QList<BlogPost> posts, const QString &text)
    : QUndoCommand(text)
    , m_model(model)
    , m_change(change)
    , m_rows(std::move(rows))
    , m_posts(std::move(posts))
{ }

void PostRowsCommand::redo()
{
    apply(m_change);
}

void PostRowsCommand::undo()
{
    apply(m_change == Change::Insert ? Change::Remove : Change::Insert);
}

void PostRowsCommand::apply(Change change)
{
    if (change == Change::Insert)
        m_model.insertPostRows(m_rows, m_posts);
    else
        m_model.removePostRows(m_rows);
}

PostEditCommand::PostEditCommand(BlogViewModel &model, BlogPost before, BlogPost after, const QString &text)
    : QUndoCommand(text)
    , m_model(model)
    , m_before(std::move(before))
    , m_after(std::move(after))
{ }

void PostEditCommand::redo()
{
    m_model.replacePost(m_after);
}

void PostEditCommand::undo()
{
    m_model.replacePost(m_before);
}

PostListCommand::PostListCommand(
    BlogViewModel &model, QList<BlogPost> before, QList<BlogPost> after, const QString &text)
    : QUndoCommand(text)
    , m_model(model)
    , m_before(std::move(before))
    , m_after(std::move(after))
{ }

void PostListCommand::redo()
{
    m_model.replaceAllPosts(m_after);
}

void PostListCommand::undo()
{
    m_model.replaceAllPosts(m_before);
}

SettingsCommand::SettingsCommand(
    BlogViewModel &model, RSSSettings before, RSSSettings after, const QString &text)
    : QUndoCommand(text)
    , m_model(model)
    , m_before(std::move(before))
    , m_after(std::move(after))
{ }

void SettingsCommand::redo()
{
    m_model.replaceSettings(m_after);
}

void SettingsCommand::undo()
{
    m_model.replaceSettings(m_before);
}

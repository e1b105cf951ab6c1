#pragma once

#include "TestEnvironment.h"

#include "records/BlogPost.h"

#include <QList>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

#include <memory>

class BlogViewModel;
class PostEditor;

/// Tolvo's main window, loaded headless in a temporary HOME that holds the given posts.
class WindowHarness
{
public:
    /// Writes posts.json when there are posts, then opens the window.
    explicit WindowHarness(const QList<BlogPost> &posts = {});
    /// Opens the window over whatever the caller put into home()'s Documents folder.
    explicit WindowHarness(std::unique_ptr<TemporaryHome> home);
    ~WindowHarness();

    [[nodiscard]] bool isReady() const { return m_window != nullptr; }
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    [[nodiscard]] TemporaryHome &home() const { return *m_home; }
    [[nodiscard]] QObject *contentView() const;
    [[nodiscard]] BlogViewModel *viewModel() const;
    [[nodiscard]] PostEditor *editor() const;
    /// The editor sheet (a Popup).
    [[nodiscard]] QObject *editorView() const;
    [[nodiscard]] bool editorOpen() const;
    /// Whether the editor sheet shows at all, opening or closing included.
    [[nodiscard]] bool editorVisible() const;
    /// Any named object of the window, in its item tree or in a popup.
    [[nodiscard]] QObject *find(const QString &objectName) const;
    [[nodiscard]] QQuickItem *item(const QString &objectName) const;
    /// The cards the list has built, top to bottom.
    [[nodiscard]] QList<QQuickItem *> cards() const;
    [[nodiscard]] QByteArray postsFile() const;

    /// Waits until the editor sheet is open, or closed, with its animations done.
    [[nodiscard]] bool waitForEditor(bool open) const;

private:
    void load();

    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
};

/// Every item under root in the visual tree, popups' items included when root is the window's.
[[nodiscard]] QList<QQuickItem *> descendants(QQuickItem *root);
/// The items of the open popups (sheets, menus, the calendar) in the window's overlay, bottom to top.
[[nodiscard]] QList<QQuickItem *> openPopups(QQuickWindow *window);
/// A post with every field set; `seed` varies the texts.
[[nodiscard]] BlogPost samplePost(int seed, const QString &content = QStringLiteral("stored body"));
/// Decodes posts.json bytes; an empty list when they do not decode.
[[nodiscard]] QList<BlogPost> decodePostsFile(const QByteArray &bytes);

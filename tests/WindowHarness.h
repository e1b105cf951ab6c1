#pragma once

#include "TestEnvironment.h"

#include "records/BlogPost.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>

#include <memory>

class BlogViewModel;
class PostEditor;

/// A Tolvo window driven headless: the main window itself in a temporary HOME, or a stand-in main
/// window that hosts one view as ContentView does, created at the window's level and handed a model.
/// A warning from Tolvo's QML fails the test function that made it.
class WindowHarness
{
public:
    /// The main window; posts.json holds the posts when there are any.
    explicit WindowHarness(const QList<BlogPost> &posts = {});
    /// The main window over whatever the caller put into home's Documents folder.
    explicit WindowHarness(std::unique_ptr<TemporaryHome> home);
    /// A stand-in window around `declaration`, the QML of one object whose id must be "hosted"; it
    /// can name the model as `host.viewModel`. It runs in the caller's HOME.
    WindowHarness(const QByteArray &declaration, BlogViewModel *viewModel, QSize windowSize = { 960, 720 });
    ~WindowHarness();
    WindowHarness(const WindowHarness &) = delete;
    WindowHarness &operator=(const WindowHarness &) = delete;

    [[nodiscard]] bool isReady() const { return m_window && m_errors.isEmpty(); }
    /// Why the window did not open.
    [[nodiscard]] QString errors() const { return m_errors; }
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    /// The main window's HOME; a hosted view has none of its own.
    [[nodiscard]] TemporaryHome &home() const { return *m_home; }
    /// The hosted view; null in the main window.
    [[nodiscard]] QObject *hosted() const { return m_hosted; }
    [[nodiscard]] QObject *contentView() const;
    [[nodiscard]] BlogViewModel *viewModel() const;
    [[nodiscard]] PostEditor *editor() const;
    /// The editor sheet (a Popup).
    [[nodiscard]] QObject *editorView() const;
    [[nodiscard]] bool editorOpen() const;
    /// Whether the editor sheet shows at all, opening or closing included.
    [[nodiscard]] bool editorVisible() const;
    /// Any named object of the window: in its object tree, its item tree or a popup, open or closed.
    [[nodiscard]] QObject *find(const QString &objectName) const;
    [[nodiscard]] QQuickItem *item(const QString &objectName) const;
    /// The first visible button showing this text; null if none.
    [[nodiscard]] QQuickItem *button(const QString &text) const;
    /// The cards the list has built, top to bottom.
    [[nodiscard]] QList<QQuickItem *> cards() const;
    [[nodiscard]] QByteArray postsFile() const;

    /// Waits until the editor sheet is open, or closed, with its animations done.
    [[nodiscard]] bool waitForEditor(bool open) const;

    /// Gives the window this palette, as a desktop colour scheme does.
    void setPalette(const QPalette &palette) const;
    /// Clicks the item's centre.
    void click(QQuickItem *item, Qt::MouseButton button = Qt::LeftButton) const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    /// Types the text one character at a time, as a keyboard sends it.
    void type(const QString &text) const;
    /// Clicks into the named field and types the text over what it holds; false when the field
    /// does not take the focus.
    [[nodiscard]] bool replaceText(const QString &field, const QString &text) const;
    /// Publishes to a local server that takes the connection and never answers, so the window
    /// shows its progress until the publish is cancelled; false when that progress is not shown.
    [[nodiscard]] bool startHangingPublish() const;

private:
    [[nodiscard]] static std::unique_ptr<QQmlApplicationEngine> startEngine();
    void loadMainWindow();
    void show(QQuickWindow *window);

    std::unique_ptr<TemporaryHome> m_home;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // A stand-in window belongs to the harness, the main window to the engine.
    std::unique_ptr<QObject> m_standIn;
    QQuickWindow *m_window = nullptr;
    QObject *m_hosted = nullptr;
    QString m_errors;
};

/// Every item under root in the visual tree, popups' items included when root is the window's.
[[nodiscard]] QList<QQuickItem *> descendants(QQuickItem *root);
/// What does not fit its box under root: buttons whose label does not fit inside them with their
/// padding, combo boxes too narrow or too low for one of their entries, and texts wider than their
/// box (a calendar's weekday or day).
[[nodiscard]] QStringList crampedTexts(QQuickItem *root);
/// What does not fit its row in the open lists of the combo boxes under root, with each entry
/// chosen in turn; the boxes are left as they were, closed.
[[nodiscard]] QStringList crampedComboBoxLists(QQuickItem *root);
/// The items of the open popups (sheets, menus, the calendar) in the window's overlay, bottom to top.
[[nodiscard]] QList<QQuickItem *> openPopups(QQuickWindow *window);
/// The texts of the tooltips shown, bottom to top.
[[nodiscard]] QStringList shownToolTips(QQuickWindow *window);
/// The menu item shown with exactly this label (mnemonic marks included); null if none.
[[nodiscard]] QQuickItem *visibleMenuItem(QQuickWindow *window, const QString &label);
/// The menu bar's Edit item, which opens the Edit menu; null when the window has none.
[[nodiscard]] QQuickItem *editMenuBarItem(QQuickWindow *window);
/// Whether the keyboard's focus on item shows: it is given the focus as Tab gives it, once it has
/// stood still, and its look (with a few pixels around it, where a frame may be drawn) compared.
[[nodiscard]] bool focusShows(QQuickItem *item);
/// Whether a popup (a sheet, a menu) is open and visible.
[[nodiscard]] bool isOpen(QObject *popup);
/// The accessible name of an item, as assistive technology reads it.
[[nodiscard]] QString accessibleName(QQuickItem *item);
/// The accessible description of an item, read after its name.
[[nodiscard]] QString accessibleDescription(QQuickItem *item);
/// A colour's relative luminance as WCAG measures it, from 0 to 1.
[[nodiscard]] double luminance(const QColor &color);
/// The contrast ratio of two colours as WCAG measures it, from 1 to 21.
[[nodiscard]] double contrast(const QColor &a, const QColor &b);
/// A light or a dark desktop palette.
[[nodiscard]] QPalette desktopPalette(bool dark);
/// A test's data table of a column "dark" with a light and a dark row, for desktopPalette().
void addPaletteRows();

/// The application's font scaled for as long as this lives, as a desktop's text size setting does.
class ScaledApplicationFont
{
public:
    explicit ScaledApplicationFont(qreal factor);
    ~ScaledApplicationFont();
    Q_DISABLE_COPY_MOVE(ScaledApplicationFont)

private:
    QFont m_normal;
};
/// Decodes posts.json bytes; an empty list when they do not decode.
[[nodiscard]] QList<BlogPost> decodePostsFile(const QByteArray &bytes);

#pragma once

#include <QByteArray>
#include <QColor>
#include <QPalette>
#include <QPoint>
#include <QQmlEngine>
#include <QSize>
#include <QString>

#include <memory>

class BlogViewModel;
class QQuickItem;
class QQuickWindow;

/// A main-window stand-in that hosts one of the dialogs as ContentView does: created at the
/// window's level and handed the window's model.
class SheetHost
{
public:
    /// `declaration` is the QML of the hosted object, whose id must be "hosted"; it can name the
    /// window's model as `host.viewModel`.
    SheetHost(const QByteArray &declaration, BlogViewModel *viewModel, QSize windowSize = { 960, 720 });
    ~SheetHost();
    SheetHost(const SheetHost &) = delete;
    SheetHost &operator=(const SheetHost &) = delete;

    [[nodiscard]] bool isReady() const { return m_window && m_hosted; }
    [[nodiscard]] QString errors() const { return m_errors; }
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    [[nodiscard]] QObject *hosted() const { return m_hosted; }

    /// The item with this objectName in the window's scene or the hosted popup; null if none.
    [[nodiscard]] QQuickItem *item(const QString &objectName) const;
    /// The first visible button showing this text in the window's scene; null if none.
    [[nodiscard]] QQuickItem *button(const QString &text) const;
    /// Whether a popup (a Dialog, a FileDialog's own implementation) is open and visible.
    [[nodiscard]] static bool isOpen(QObject *popup);
    /// The accessible name of an item, as assistive technology reads it.
    [[nodiscard]] static QString accessibleName(QQuickItem *item);

    /// The contrast ratio of two colours as WCAG measures it, from 1 to 21.
    [[nodiscard]] static double contrast(const QColor &a, const QColor &b);
    /// A light or a dark desktop palette.
    [[nodiscard]] static QPalette desktopPalette(bool dark);
    /// Gives the window this palette, as a desktop colour scheme does.
    void setPalette(const QPalette &palette) const;

    void click(QQuickItem *item) const;
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    void type(const QString &text) const;

private:
    QQmlEngine m_engine;
    QQuickWindow *m_window = nullptr;
    QObject *m_hosted = nullptr;
    QString m_errors;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>
#include <QtQml/qqmlregistration.h>

/// The main window's size from one run to the next: it opens at the size it was closed at, else
/// the default, in either case within the screen's free area; and maximised if it was closed so.
/// Its place is left to the desktop, which on Wayland alone decides it.
class WindowMemory : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QSize openingSize READ openingSize CONSTANT)
    Q_PROPERTY(bool opensMaximized READ opensMaximized CONSTANT)
    /// The window whose size is remembered when it closes.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    static constexpr QSize kDefaultSize { 1000, 760 };
    static constexpr char kSizeKey[] = "window/size";
    static constexpr char kMaximizedKey[] = "window/maximized";

    explicit WindowMemory(QObject *parent = nullptr);

    [[nodiscard]] QSize openingSize() const { return m_openingSize; }
    [[nodiscard]] bool opensMaximized() const { return m_opensMaximized; }
    [[nodiscard]] QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

Q_SIGNALS:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void follow();
    void remember() const;

    QSize m_openingSize;
    bool m_opensMaximized = false;
    QPointer<QQuickWindow> m_window;
    // The size when last neither maximised nor full screen: what the window returns to.
    QSize m_normalSize;
};

/*
 * Watches one window's input and gives the focused control its frame while the keyboard is in use.
 * The event filter records whether the last press was a key or a pointer; each change of the
 * active focus item then reads that flag. The filter sees an event before the window does, so a
 * key that itself moves the focus is already counted.
 */
#include "FocusFrameKeeper.h"

#include <QEvent>
#include <QQuickItem>

QQuickWindow *FocusFrameKeeper::window() const
{
    // Checked, not cast: the window may be part way through its destruction.
    return qobject_cast<QQuickWindow *>(m_window.data());
}

void FocusFrameKeeper::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_window, nullptr, this, nullptr);
    }
    m_window = window;
    m_keyboardInUse = false;
    if (window) {
        window->installEventFilter(this);
        connect(window, &QQuickWindow::activeFocusItemChanged, this,
            &FocusFrameKeeper::showFrameOnFocusedControl);
    }
    Q_EMIT windowChanged();
}

bool FocusFrameKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        m_keyboardInUse = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        m_keyboardInUse = false;
        break;
    default:
        break;
    }
    // False lets the event go on to the window: it is only observed here.
    return false;
}

void FocusFrameKeeper::showFrameOnFocusedControl() const
{
    const QQuickWindow *shown = window();
    QQuickItem *focused = shown ? shown->activeFocusItem() : nullptr;
    if (!m_keyboardInUse || !focused)
        return;
    // Controls and text fields have both; other items draw no frame of their own.
    const QVariant framed = focused->property("visualFocus");
    // The last test matters because setProperty() on an undeclared name would add a dynamic
    // property instead.
    if (framed.isValid() && !framed.toBool() && focused->property("focusReason").isValid())
        focused->setProperty("focusReason", int(Qt::TabFocusReason));
}

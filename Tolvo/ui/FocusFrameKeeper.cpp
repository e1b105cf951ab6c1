#include "FocusFrameKeeper.h"

#include <QEvent>
#include <QQuickItem>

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
    if (m_window) {
        m_window->installEventFilter(this);
        connect(m_window, &QQuickWindow::activeFocusItemChanged, this,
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
    return false;
}

void FocusFrameKeeper::showFrameOnFocusedControl() const
{
    QQuickItem *focused = m_window ? m_window->activeFocusItem() : nullptr;
    if (!m_keyboardInUse || !focused)
        return;
    // Controls and text fields have both; other items draw no frame of their own.
    const QVariant shown = focused->property("visualFocus");
    if (shown.isValid() && !shown.toBool() && focused->property("focusReason").isValid())
        focused->setProperty("focusReason", int(Qt::TabFocusReason));
}

#include "ButtonKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

bool isReturn(const QKeyEvent &key)
{
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isButton(const QQuickItem *item)
{
    // Every Qt Quick Controls button (Button, ToolButton, CheckBox, MenuItem, ...) derives from it.
    // A list's row is one too, but Return on it does more than its click: the list answers it. A
    // box or switch is ticked with Space; Return goes on to the sheet, as in the desktop's dialogs.
    return item && item->isEnabled() && item->inherits("QQuickAbstractButton")
        && !item->inherits("QQuickItemDelegate") && !item->inherits("QQuickCheckBox")
        && !item->inherits("QQuickSwitch") && !item->inherits("QQuickRadioButton");
}

} // namespace

void ButtonKeys::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
    Q_EMIT windowChanged();
}

bool ButtonKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return false;
    const auto &key = static_cast<const QKeyEvent &>(*event);
    if (!isReturn(key))
        return false;

    if (event->type() == QEvent::KeyPress) {
        QQuickItem *focused = m_window->activeFocusItem();
        if (!isButton(focused))
            return false;
        if (!key.isAutoRepeat()) {
            m_pressed = focused;
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(focused, &space);
        }
        return true;
    }
    if (!m_pressed || key.isAutoRepeat())
        return false;
    QQuickItem *button = m_pressed;
    m_pressed = nullptr;
    QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(button, &space);
    return true;
}

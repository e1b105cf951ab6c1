#include "WindowMemory.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

namespace {

// Room for the title bar the desktop adds: a 1366 × 768 laptop at 125 % has 1093 × 614 points.
constexpr int kTitleBarRoom = 40;

constexpr Qt::WindowStates kNotNormal = Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized;

} // namespace

WindowMemory::WindowMemory(QObject *parent)
    : QObject(parent)
{
    const QSettings settings;
    QSize size = settings.value(kSizeKey).toSize();
    if (!size.isValid())
        size = kDefaultSize;
    // The screen may be smaller than the one the size was left on.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize free = screen->availableSize();
        size = size.boundedTo({ free.width(), free.height() - kTitleBarRoom });
    }
    m_openingSize = size;
    m_normalSize = size;
    m_opensMaximized = settings.value(kMaximizedKey).toBool();
}

void WindowMemory::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window) {
        disconnect(m_window, nullptr, this, nullptr);
        m_window->removeEventFilter(this);
    }
    m_window = window;
    if (m_window) {
        connect(m_window, &QWindow::widthChanged, this, &WindowMemory::follow);
        connect(m_window, &QWindow::heightChanged, this, &WindowMemory::follow);
        m_window->installEventFilter(this);
    }
    Q_EMIT windowChanged();
}

bool WindowMemory::eventFilter(QObject *watched, QEvent *event)
{
    // Also when a save still being written keeps the window open a moment longer.
    if (watched == m_window && event->type() == QEvent::Close)
        remember();
    return false;
}

void WindowMemory::follow()
{
    if (!(m_window->windowStates() & kNotNormal))
        m_normalSize = m_window->size();
}

void WindowMemory::remember() const
{
    const Qt::WindowStates states = m_window->windowStates();
    QSettings settings;
    settings.setValue(kSizeKey, states & kNotNormal ? m_normalSize : m_window->size());
    settings.setValue(kMaximizedKey, bool(states & Qt::WindowMaximized));
}

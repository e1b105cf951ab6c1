#pragma once

#include <QQuickStyle>
#include <QQuickWindow>

/// How Tolvo's windows are drawn, chosen once per process before the first QML loads: the Fusion
/// style, and text drawn by the platform's rasteriser. That text is hinted as the desktop's other
/// apps draw theirs, and its glyphs cost a fraction of the distance fields Qt draws by default,
/// which every card's new letters made before the first frame. No Tolvo text is scaled or turned.
inline void useWindowLook()
{
    QQuickStyle::setStyle(QStringLiteral("Fusion"));
    QQuickWindow::setTextRenderType(QQuickWindow::NativeTextRendering);
}

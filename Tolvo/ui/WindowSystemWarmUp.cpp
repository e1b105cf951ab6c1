#include "WindowSystemWarmUp.h"

#include <QFontDatabase>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

std::vector<std::jthread> warmUpWindowSystem()
{
    std::vector<std::jthread> threads;
    // All of QFontDatabase is thread-safe; the first call reads the fonts for every thread.
    threads.emplace_back([] { (void)QFontDatabase::families(); });
    // Only the driver the scene graph will use. A context made and dropped here, never current,
    // loads it; the window's own, made later, finds it loaded.
    if (QQuickWindow::graphicsApi() == QSGRendererInterface::OpenGL) {
        threads.emplace_back([] {
            QOpenGLContext context;
            (void)context.create();
        });
    }
    return threads;
}

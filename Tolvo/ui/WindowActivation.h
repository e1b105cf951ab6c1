#pragma once

#include <QQuickWindow>

/// Brings the main window to the front for a later start. A window waiting for its last save to
/// close stays open instead: the later start was told it is there.
void bringWindowForward(QQuickWindow *window);

#pragma once

#include <thread>
#include <vector>

/// Starts the two slow first steps of a Qt Quick window that need none of its QML, each on a thread
/// of its own: loading the OpenGL driver and reading the system's fonts. Without them the window's
/// thread loads its QML and then, making the window, waits for both in turn; so it loads the QML
/// while they run. The threads are joined when the list is destroyed, before the application is.
[[nodiscard]] std::vector<std::jthread> warmUpWindowSystem();

#pragma once

#include <QtGlobal>

/// Makes an open socket's sends and receives return at once with what they could do, its other
/// flags kept. False when the system refuses.
[[nodiscard]] bool makeSocketNonBlocking(qintptr socket);

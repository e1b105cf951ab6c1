#pragma once

#include <QObject>

/// Ends Tolvo for a logout, systemctl --user stop or kill: after the last save of the model in
/// window (at once without one), Tolvo's event loop ends. No one is there to answer a question, so
/// neither a save that fails again nor text typed into a sheet and not saved keeps it open.
void endUnattended(QObject *window);

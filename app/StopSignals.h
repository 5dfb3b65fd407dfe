#pragma once

#include <gtk/gtk.h>

#include <optional>

// SIGTERM, SIGINT and SIGHUP (a service or session manager, Ctrl+C, a closed
// terminal) close `window` the way its close command does, in the main loop:
// downloads under way are kept as unfinished, the sound is released and the
// engine shut down. Later ones, while it closes, change nothing.
void CloseOnStopSignals(GtkWidget* window);

// The first stop signal that arrived, if one did.
std::optional<int> StopSignalTaken();

#pragma once

#include <gtk/gtk.h>

// Carries out a window command (host/geometry/SystemCommands.h) on `window`:
// minimise, maximise, restore, close, and the move or resize that a press at
// screen point (x, y) starts. `state` is the window's current state, which
// restore undoes. Other commands do nothing.
void CarryOutWindowCommand(GtkWindow* window, unsigned command, int x, int y, GdkWindowState state);

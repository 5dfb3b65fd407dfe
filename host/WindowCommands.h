#pragma once

#include <gtk/gtk.h>

#include <string>

// Carries out a window command (host/geometry/SystemCommands.h) on `window`:
// minimise, maximise, restore, close, and the move or resize that a press at
// screen point (x, y) starts. `state` is the window's current state, which
// restore undoes. Other commands do nothing.
void CarryOutWindowCommand(GtkWindow* window, unsigned command, int x, int y, GdkWindowState state);

// Shows `window`, out of the taskbar if minimised, raised and focused, as far
// as the window system lets a program do that.
void PresentWindow(GtkWindow* window);

// Tells the window system about the realised host window before it is first
// shown: on X11 the instance guard's `mark`, on Wayland that it draws its own
// decorations.
void AnnounceHostWindow(GtkWidget* window, const std::string& mark);

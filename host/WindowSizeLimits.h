#pragma once

#include <gtk/gtk.h>

#include "host/geometry/SizeLimits.h"

// Gives the window system `window`'s minimum size for its state and the work
// area of its monitor (`fallbackWorkArea` while it has none) when it differs
// from `given`, the minimum given last, which it then becomes. `knownState`: the last
// state the window system told; `maximizing`: the host asked for maximised and
// the window is not yet.
void ApplyMinimumSize(GtkWidget* window, const Rect& fallbackWorkArea, GdkWindowState knownState,
                      bool maximizing, WindowSize& given);

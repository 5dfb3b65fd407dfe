#pragma once

#include <gtk/gtk.h>

// A new order sounded: a window the operator is not looking at asks for
// attention until it next has the focus.

// Ends the window's request for attention whenever it gets the focus.
void EndAttentionOnFocus(GtkWidget* window);

// Asks for attention unless `window` is shown and active; `iconic`: as the
// window system last told.
void AskAttentionForNewOrder(GtkWindow* window, bool iconic);

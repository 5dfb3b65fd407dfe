#pragma once

#include <gtk/gtk.h>

// A bar the host lays over part of the page (downloads, find): an event box in
// the layout, hidden until shown, styled by `css` whose rules name
// `styleClass`. The page draws into a window of its own, so the bar gets one
// too and is raised over it whenever it is shown.
GtkWidget* NewOverPageBar(GtkLayout* layout, const char* name, const char* styleClass,
                          const char* css);

// Puts `content` on `bar`, inside the bar's spacing (an event box lays its
// child over its whole area, whatever padding its style names).
void SetOverPageBarContent(GtkWidget* bar, GtkWidget* content);

// Shows `bar` above the page.
void ShowOverPage(GtkWidget* bar);

/*
 * Turns stop signals into an ordinary window close from the GLib main loop and remembers the first
 * signal taken.
 */
#include "app/StopSignals.h"

#include <glib-unix.h>
#include <signal.h>

#include "base/DebugTrace.h"

namespace {

GtkWidget* g_window = nullptr;
int g_taken = 0;

gboolean OnStopSignal(gpointer signal) {
    if (g_taken == 0) {
        g_taken = GPOINTER_TO_INT(signal);
        DebugTrace("Signal %d: closing the window\n", g_taken);
    }
    if (g_window != nullptr) gtk_window_close(GTK_WINDOW(g_window));
    return G_SOURCE_CONTINUE;
}

}  // namespace

void CloseOnStopSignals(GtkWidget* window) {
    g_window = window;
    // GObject sets g_window to null when the window is destroyed, so a signal arriving later finds
    // nothing to close instead of a dangling pointer.
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&g_window));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
        g_unix_signal_add(signal, &OnStopSignal, GINT_TO_POINTER(signal));
}

std::optional<int> StopSignalTaken() {
    if (g_taken == 0) return std::nullopt;
    return g_taken;
}

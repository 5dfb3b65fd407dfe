#include "host/NewOrderAttention.h"

namespace {

gboolean OnFocusIn(GtkWidget* widget, GdkEventFocus*, gpointer) {
    gtk_window_set_urgency_hint(GTK_WINDOW(widget), FALSE);
    return FALSE;
}

}  // namespace

void EndAttentionOnFocus(GtkWidget* window) {
    g_signal_connect(window, "focus-in-event", G_CALLBACK(&OnFocusIn), nullptr);
}

void AskAttentionForNewOrder(GtkWindow* window, bool iconic) {
    if (iconic || !gtk_window_is_active(window)) gtk_window_set_urgency_hint(window, TRUE);
}

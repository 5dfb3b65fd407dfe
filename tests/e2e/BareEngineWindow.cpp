// The reference for how pages look, move and cost: the smallest GTK +
// WebKitGTK program that shows a page, with the engine's defaults, its view the
// size of the host's (1020 x 749) so pages lay out alike.
// Usage: vh_bare_engine_window URL [--sandbox]
#include <webkit2/webkit2.h>

#include <cstring>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    gtk_init(&argc, &argv);
    if (argc > 2 && strcmp(argv[2], "--sandbox") == 0)
        webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Bare engine window");
    gtk_window_set_default_size(GTK_WINDOW(window), 1020, 749);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    GtkWidget* view = webkit_web_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}

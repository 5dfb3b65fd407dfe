// The reference for how pages look, move and cost: the smallest GTK +
// WebKitGTK program that shows a page, with the engine's defaults, its view the
// size of the host's (1020 x 749) so pages lay out alike.
// Usage: vh_bare_engine_window URL [--sandbox] [--forked]
// --forked runs the window in a child forked at the start of main, as the
// host's supervisor once started the host: the engine's static start ran in
// the parent, its threads did not come along.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <cstring>

namespace {

bool HasFlag(int argc, char** argv, const char* flag) {
    for (int i = 2; i < argc; ++i)
        if (strcmp(argv[i], flag) == 0) return true;
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    if (HasFlag(argc, argv, "--forked")) {
        const pid_t window = fork();
        if (window > 0) {
            int status = 0;
            waitpid(window, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
        }
        prctl(PR_SET_PDEATHSIG, SIGTERM);
    }
    gtk_init(&argc, &argv);
    if (HasFlag(argc, argv, "--sandbox"))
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

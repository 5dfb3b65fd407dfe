/*
 * Shows a page in a WebKitGTK window of this process and answers its script messages from the main
 * loop. RunScriptMessagePage builds the context, content manager, view and window, then spins the
 * default main context twice against one shared deadline: first until the window is mapped, then
 * until the caller's condition holds. AnswerAtOnce runs inside those iterations, so messages are
 * answered only while the loop turns. The window is torn down whether or not the wait succeeded.
 */
#include "bench/ScriptMessageReference.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/browser/WebRuntime.h"

namespace {

gboolean AnswerAtOnce(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                      gpointer) {
    JSCValue* answer = jsc_value_new_number(jsc_value_get_context(value), 1);
    webkit_script_message_reply_return_value(reply, answer);
    g_object_unref(answer);
    // TRUE tells WebKit that the reply is dealt with here.
    return TRUE;
}

// Runs the loop until `condition` holds or the deadline (monotonic µs) passes.
template <typename Condition>
bool Spin(Condition condition, gint64 deadline) {
    while (!condition()) {
        if (g_get_monotonic_time() >= deadline) return false;
        // This blocks until a source is ready, and the deadline is looked at only between
        // iterations, so a quiet loop needs a periodic source to wake it.
        g_main_context_iteration(nullptr, TRUE);
    }
    return true;
}

}  // namespace

bool RunScriptMessagePage(const std::string& url, const std::function<void()>& shown,
                          const std::function<bool()>& done, int timeoutMs) {
    // The static keeps the result of the first attempt, so later calls do not initialise GTK
    // again.
    static const bool toolkit = gtk_init_check(nullptr, nullptr);
    if (!toolkit) return false;
    // Widening before the multiplication keeps timeouts above 2,147,483 ms from overflowing an
    // int.
    const gint64 deadline = g_get_monotonic_time() + gint64{timeoutMs} * 1000;

    WebKitWebContext* context = webkit_web_context_new_ephemeral();
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, "x", nullptr);
    g_signal_connect(manager, "script-message-with-reply-received::x", G_CALLBACK(AnswerAtOnce),
                     nullptr);
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                              "user-content-manager", manager, nullptr));
    KeepTimersRunningWhileHidden(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), "Script message reference");
    gtk_window_set_default_size(GTK_WINDOW(window), 1024, 768);
    gtk_container_add(GTK_CONTAINER(window), view);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
    gtk_widget_show_all(window);

    // Wakes the loop now and then, so that `done` is asked while nothing happens.
    const guint tick = g_timeout_add(
        5, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    // If mapping times out, neither `shown` nor `done` is called.
    bool finished = Spin([&] { return gtk_widget_get_mapped(window); }, deadline);
    if (finished) {
        shown();
        finished = Spin(done, deadline);
    }
    g_source_remove(tick);

    gtk_widget_destroy(window);
    g_object_unref(manager);
    // The last reference ends the web process.
    g_object_unref(context);
    // Handles what the teardown left ready, without blocking for more.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    return finished;
}

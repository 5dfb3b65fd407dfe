/*
 * Prepares print operations with the last print's settings and a fresh output file name, then
 * keeps what the operator chose. The host's own command comes through PrintPage and an idle
 * callback, a page's request through the "print" signal; both meet in Prepare. The remembered
 * settings are one object for the process, shared by all views and lost when it ends.
 */
#include "host/printing/PagePrinter.h"

#include <string>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "host/downloads/FileNames.h"

namespace {

// The operator's choices of the last print, for the next dialog.
GtkPrintSettings* g_lastSettings = nullptr;

// The configured folder can be unset or name a directory that no longer exists; either case falls
// back to home.
std::string DocumentsFolder() {
    const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
    const bool exists = documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR);
    return exists ? documents : g_get_home_dir();
}

// Settings for a new print of `view`: the last choices, with an output file of
// its own in the Documents folder.
GtkPrintSettings* SettingsFor(WebKitWebView* view) {
    // A copy, so the output file set below for this print does not change the remembered choices.
    GtkPrintSettings* settings = g_lastSettings != nullptr ? gtk_print_settings_copy(g_lastSettings)
                                                           : gtk_print_settings_new();
    const char* format = gtk_print_settings_get(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
    // Follows the format chosen last time: after a print to "svg" a page titled Report is offered
    // as Report.svg, and without a choice as Report.pdf.
    const std::string extension = format != nullptr ? format : "pdf";
    const char* title = webkit_web_view_get_title(view);
    const std::string folder = DocumentsFolder();
    const std::string name = UniqueFileName(
        SafeFileName(title != nullptr ? title : "", "page") + "." + extension,
        [&](const std::string& candidate) {
            return g_file_test((folder + "/" + candidate).c_str(), G_FILE_TEST_EXISTS);
        });
    // The print setting takes a URI, so the path is converted, which also escapes characters such
    // as spaces.
    gchar* uri = g_filename_to_uri((folder + "/" + name).c_str(), nullptr, nullptr);
    if (uri != nullptr) gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    return settings;
}

void OnPrintFinished(WebKitPrintOperation* operation, gpointer) {
    GtkPrintSettings* settings = webkit_print_operation_get_print_settings(operation);
    if (settings == nullptr) return;
    // `settings` is never g_lastSettings itself, since SettingsFor hands out only copies or new
    // objects. Releasing the old one first therefore cannot free what is copied next.
    g_clear_object(&g_lastSettings);
    g_lastSettings = gtk_print_settings_copy(settings);
}

void OnPrintFailed(WebKitPrintOperation*, GError* error, gpointer) {
    DebugTrace("Print failed: %s\n", TraceText(error->message).c_str());
}

// Must run before the dialog opens, as the dialog starts from these settings. The operation holds
// its own reference to them.
void Prepare(WebKitPrintOperation* operation, WebKitWebView* view) {
    GtkPrintSettings* settings = SettingsFor(view);
    webkit_print_operation_set_print_settings(operation, settings);
    g_object_unref(settings);
    g_signal_connect(operation, "finished", G_CALLBACK(&OnPrintFinished), nullptr);
    g_signal_connect(operation, "failed", G_CALLBACK(&OnPrintFailed), nullptr);
    const char* uri = webkit_web_view_get_uri(view);
    DebugTrace("Print dialog for %s\n", TraceText(uri != nullptr ? uri : "").c_str());
}

gboolean RunPrintDialog(gpointer data) {
    auto* view = WEBKIT_WEB_VIEW(data);
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    // The view may have left its window, or the window may have been hidden, between the request
    // and this idle call; then no dialog opens.
    if (gtk_widget_is_toplevel(window) && gtk_widget_get_mapped(window)) {
        WebKitPrintOperation* operation = webkit_print_operation_new(view);
        Prepare(operation, view);
        webkit_print_operation_run_dialog(operation, GTK_WINDOW(window));
        g_object_unref(operation);
    }
    return G_SOURCE_REMOVE;
}

gboolean OnPrintRequested(WebKitWebView* view, WebKitPrintOperation* operation, gpointer) {
    Prepare(operation, view);
    return FALSE;  // the engine runs its dialog with these settings
}

}  // namespace

void PrintPage(WebKitWebView* view) {
    // The reference keeps the view alive until the callback has run, and GLib drops it when the
    // source is removed.
    g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, &RunPrintDialog, g_object_ref(view), g_object_unref);
}

void PrintWhenPageAsks(WebKitWebView* view) {
    g_signal_connect(view, "print", G_CALLBACK(&OnPrintRequested), nullptr);
}

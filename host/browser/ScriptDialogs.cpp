/*
 * Answers the engine's script dialog signal with a GTK message dialog whose buttons and text entry
 * depend on the kind of question. The handler runs the dialog to its end, writes the answer back
 * into the question object and only then destroys the dialog.
 */
#include "host/browser/ScriptDialogs.h"

#include "base/Messages.h"

namespace {

gboolean OnScriptDialog(WebKitWebView* view, WebKitScriptDialog* question, gpointer) {
    const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(question);
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    // For a view outside any window, the toplevel is merely the outermost widget, so the dialog
    // then gets no parent and an empty title.
    GtkWindow* window = GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
    const char* title = window != nullptr ? gtk_window_get_title(window) : nullptr;
    // The page's message goes in as an argument to "%s", so percent signs in it stay plain text.
    GtkWidget* dialog = gtk_message_dialog_new(
        window, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
        GTK_BUTTONS_NONE, "%s", webkit_script_dialog_get_message(question));
    gtk_window_set_title(GTK_WINDOW(dialog), title != nullptr ? title : "");
    if (type != WEBKIT_SCRIPT_DIALOG_ALERT)
        gtk_dialog_add_button(GTK_DIALOG(dialog), Tr("取消"), GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), Tr("确定"), GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    GtkWidget* entry = nullptr;
    if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
        entry = gtk_entry_new();
        gtk_entry_set_text(GTK_ENTRY(entry),
                           webkit_script_dialog_prompt_get_default_text(question));
        gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
        gtk_box_pack_end(GTK_BOX(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(dialog))),
                         entry, FALSE, FALSE, 0);
        gtk_widget_show(entry);
    }
    // The page waits for the answer, as it does for the engine's own dialog.
    const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
        webkit_script_dialog_confirm_set_confirmed(question, confirmed);
    // Null tells the page that the prompt was cancelled, while an empty string is still an answer.
    // The entry owns its text, so this must precede the destroy.
    if (entry != nullptr)
        webkit_script_dialog_prompt_set_text(
            question, confirmed ? gtk_entry_get_text(GTK_ENTRY(entry)) : nullptr);
    gtk_widget_destroy(dialog);
    // TRUE keeps the engine from showing its own dialog as well.
    return TRUE;
}

}  // namespace

void ShowScriptDialogsAsTheWindow(WebKitWebView* view) {
    g_signal_connect(view, "script-dialog", G_CALLBACK(&OnScriptDialog), nullptr);
}

/*
 * Words the message for a console that kept crashing at start and shows it in a blocking dialog,
 * or on standard error when no display can be opened.
 */
#include "app/StartFailureNotice.h"

#include <gtk/gtk.h>

#include <cstdio>

#include "app/Supervisor.h"
#include "base/Messages.h"

std::string StartFailureText(int signal) {
    return FillText(Tr("网页引擎在启动时连续 {1} 次以信号 {2} 结束了控制台程序，因此不再重试。"),
                    {std::to_string(CRelaunchPolicy::kFailuresAtStart), std::to_string(signal)}) +
           "\n" + Tr("从终端启动 varnholt 可以看到详细原因。");
}

void TellStartFailure(int signal) {
    const std::string text = StartFailureText(signal);
    // Unlike gtk_init, this returns false without a display instead of ending the process, which
    // leaves room for the fallback.
    if (!gtk_init_check(nullptr, nullptr)) {
        fprintf(stderr, "%s\n", text.c_str());
        return;
    }
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_CLOSE, "%s", Tr("Varnholt 无法启动"));
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), Tr("Varnholt 无法启动"));
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

/*
 * Builds a small GTK dialog with an icon beside two lines of text and one default button, runs it
 * in a nested main loop and destroys it afterwards. The owner and the icon are kept as plain
 * pointers without a reference, so both must still be alive when DoModal is called. Other events
 * go on being handled during the run, so the dialog may be gone by the time it returns.
 */
#include "host/AboutDlg.h"

#include "base/Messages.h"

CAboutDlg::CAboutDlg(GtkWindow* owner, GdkPixbuf* icon) : m_owner(owner), m_icon(icon) {}

void CAboutDlg::DoModal() {
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons(Tr("关于 Varnholt"), m_owner, GTK_DIALOG_MODAL, nullptr, nullptr);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
    GtkWidget* ok = gtk_dialog_add_button(GTK_DIALOG(dialog), Tr("确定"), GTK_RESPONSE_OK);
    gtk_widget_grab_default(ok);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 14);
    gtk_container_set_border_width(GTK_CONTAINER(row), 14);
    GtkWidget* icon = m_icon != nullptr ? gtk_image_new_from_pixbuf(m_icon) : gtk_image_new();
    gtk_widget_set_valign(icon, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(row), icon, FALSE, FALSE, 0);
    GtkWidget* texts = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    // Plain labels: no character of the version line is taken as a mnemonic.
    GtkWidget* version = gtk_label_new(Tr("Varnholt，版本 1.0"));
    GtkWidget* notice = gtk_label_new(Tr("版权所有 (C) 2026 Varnholt"));
    gtk_label_set_xalign(GTK_LABEL(version), 0);
    gtk_label_set_xalign(GTK_LABEL(notice), 0);
    gtk_box_pack_start(GTK_BOX(texts), version, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(texts), notice, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), texts, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE,
                       0);
    gtk_window_set_destroy_with_parent(GTK_WINDOW(dialog), TRUE);
    gtk_widget_show_all(dialog);

    // The owner may be destroyed while the box runs (the page's exit, a kill).
    g_object_ref(m_owner);
    // GObject sets this local to null if the dialog is destroyed during the run, for instance
    // along with its owner. The test after the run then skips a second destroy.
    g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&dialog));
    gtk_dialog_run(GTK_DIALOG(dialog));
    g_object_unref(m_owner);
    if (dialog != nullptr) {
        // Taken off first, because the weak pointer refers to a variable on this stack frame.
        g_object_remove_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&dialog));
        gtk_widget_destroy(dialog);
    }
}

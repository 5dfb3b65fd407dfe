#include "host/WindowMenu.h"

#include "host/geometry/SystemCommands.h"

namespace {
constexpr const char* kCommandKey = "varnholt-command";
}

CWindowMenu::CWindowMenu(std::function<void(unsigned)> onCommand)
    : m_onCommand(std::move(onCommand)), m_menu(gtk_menu_new()) {
    g_object_ref_sink(m_menu);
    m_restore = AddItem("还原(_R)", SC_RESTORE);
    AddItem("最小化(_N)", SC_MINIMIZE);
    m_maximize = AddItem("最大化(_X)", SC_MAXIMIZE);
    AddItem("关闭(_C)", SC_CLOSE);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), gtk_separator_menu_item_new());
    AddItem("关于 Varnholt(_A)...", 0x0010);
    gtk_widget_show_all(m_menu);
}

CWindowMenu::~CWindowMenu() {
    gtk_widget_destroy(m_menu);
    g_object_unref(m_menu);
}

GtkWidget* CWindowMenu::AddItem(const char* label, unsigned command) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
    g_object_set_data(G_OBJECT(item), kCommandKey, GUINT_TO_POINTER(command));
    g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer self) {
                         const unsigned command =
                             GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(activated), kCommandKey));
                         static_cast<CWindowMenu*>(self)->m_onCommand(command);
                     }),
                     this);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), item);
    return item;
}

void CWindowMenu::Popup(GtkWidget* window, const GdkEvent* trigger, bool maximised) {
    gtk_widget_set_sensitive(m_restore, maximised);
    gtk_widget_set_sensitive(m_maximize, !maximised);
    if (gtk_menu_get_attach_widget(GTK_MENU(m_menu)) != window)
        gtk_menu_attach_to_widget(GTK_MENU(m_menu), window, nullptr);
    if (trigger != nullptr && trigger->type == GDK_BUTTON_PRESS) {
        gtk_menu_popup_at_pointer(GTK_MENU(m_menu), trigger);
    } else {
        const GdkRectangle corner{1, 1, 1, 15};
        gtk_menu_popup_at_rect(GTK_MENU(m_menu), gtk_widget_get_window(window), &corner,
                               GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
    }
}

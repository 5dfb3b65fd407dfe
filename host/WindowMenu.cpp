/*
 * Builds one GTK menu up front and reuses it for every popup. Each command item carries its
 * command or browser key as object data, and its activate handler reads that back and passes it to
 * the matching callback. Popup refreshes the items that depend on window or history state just
 * before showing the menu, so nothing has to be updated in between.
 */
#include "host/WindowMenu.h"

#include <utility>

#include "base/Messages.h"
#include "host/geometry/SystemCommands.h"

namespace {

constexpr const char* kCommandKey = "varnholt-command";
constexpr const char* kBrowserKey = "varnholt-browser-key";

// The super modifier has no mapping here, as ShownChordFor never sets it.
GdkModifierType Modifiers(const KeyChord& chord) {
    return GdkModifierType((chord.ctrl ? GDK_CONTROL_MASK : 0) |
                           (chord.shift ? GDK_SHIFT_MASK : 0) | (chord.alt ? GDK_MOD1_MASK : 0));
}

}  // namespace

CWindowMenu::CWindowMenu(std::function<void(unsigned)> onCommand,
                         std::function<void(BrowserKey)> onBrowserKey)
    : m_onCommand(std::move(onCommand)),
      m_onBrowserKey(std::move(onBrowserKey)),
      m_menu(gtk_menu_new()) {
    // Takes over the new menu's floating reference, which the destructor releases.
    g_object_ref_sink(m_menu);
    m_restore = AddItem(Tr("还原(_R)"), SC_RESTORE);
    AddItem(Tr("最小化(_N)"), SC_MINIMIZE);
    m_maximize = AddItem(Tr("最大化(_X)"), SC_MAXIMIZE);
    AddItem(Tr("关闭(_C)"), SC_CLOSE);
    AddSeparator();
    m_back = AddItem(Tr("后退(_B)"), BrowserKey::Back);
    m_forward = AddItem(Tr("前进(_F)"), BrowserKey::Forward);
    // R is Restore's, as in every window menu.
    AddItem(Tr("重新加载(_L)"), BrowserKey::Reload);
    AddItem(Tr("重置缩放(_Z)"), BrowserKey::ZoomReset);
    AddSeparator();
    AddItem(Tr("关于 Varnholt(_A)..."), IDM_ABOUTBOX);
    // For a GtkMenu this shows the items, not the menu itself; that waits for Popup.
    gtk_widget_show_all(m_menu);
}

CWindowMenu::~CWindowMenu() {
    // Destroying takes the items and their handlers, which hold this object's address, down with
    // the menu; the unref then drops the reference taken in the constructor.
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

GtkWidget* CWindowMenu::AddItem(const char* label, BrowserKey key) {
    GtkWidget* item = gtk_menu_item_new_with_mnemonic(label);
    // Shown only: the key itself reaches the page first, which may keep it.
    const KeyChord chord = ShownChordFor(key);
    gtk_accel_label_set_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), chord.keyval,
                              Modifiers(chord));
    g_object_set_data(G_OBJECT(item), kBrowserKey, GINT_TO_POINTER(static_cast<int>(key)));
    g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem* activated, gpointer self) {
                         const auto key = static_cast<BrowserKey>(
                             GPOINTER_TO_INT(g_object_get_data(G_OBJECT(activated), kBrowserKey)));
                         static_cast<CWindowMenu*>(self)->m_onBrowserKey(key);
                     }),
                     this);
    gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), item);
    return item;
}

void CWindowMenu::AddSeparator() {
    gtk_menu_shell_append(GTK_MENU_SHELL(m_menu), gtk_separator_menu_item_new());
}

void CWindowMenu::Popup(GtkWidget* window, const GdkEvent* trigger, const State& state) {
    gtk_widget_set_sensitive(m_restore, state.maximised);
    gtk_widget_set_sensitive(m_maximize, !state.maximised);
    gtk_widget_set_sensitive(m_back, state.canGoBack);
    gtk_widget_set_sensitive(m_forward, state.canGoForward);
    // The menu stays attached between popups, so it is attached again only when the window
    // differs.
    if (gtk_menu_get_attach_widget(GTK_MENU(m_menu)) != window)
        gtk_menu_attach_to_widget(GTK_MENU(m_menu), window, nullptr);
    if (trigger != nullptr && trigger->type == GDK_BUTTON_PRESS) {
        gtk_menu_popup_at_pointer(GTK_MENU(m_menu), trigger);
    } else {
        // Covers the caption strip's height inside the one-pixel border. The menu's top-left
        // corner goes to this rectangle's bottom-left, at (1, 16), just under the strip. The
        // figures match the dialog's initial border width and caption height but are not read from
        // there.
        const GdkRectangle corner{1, 1, 1, 15};
        gtk_menu_popup_at_rect(GTK_MENU(m_menu), gtk_widget_get_window(window), &corner,
                               GDK_GRAVITY_SOUTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger);
    }
}

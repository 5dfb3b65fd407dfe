/*
 * Opens the window menu on a real GTK window, reads its items back from the widgets and then
 * activates them. The menu reports through two callbacks, one for window commands and one for
 * browser keys, and the test collects both in vectors. The State passed to Popup decides which
 * items are greyed.
 */
#include <gtest/gtest.h>
// Xlib after gtest.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "host/WindowMenu.h"
#include "host/geometry/SystemCommands.h"

namespace {

struct ShownItem {
    std::string label;
    unsigned key = 0;
    GdkModifierType modifiers = GdkModifierType(0);
    bool sensitive = false;
};

std::vector<ShownItem> ItemsOf(GtkWidget* menu) {
    std::vector<ShownItem> items;
    // GTK hands over the list but not the widgets in it, so only the list itself is freed below.
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* child = children; child != nullptr; child = child->next) {
        GtkWidget* item = GTK_WIDGET(child->data);
        if (GTK_IS_SEPARATOR_MENU_ITEM(item)) continue;
        ShownItem shown;
        shown.label = gtk_menu_item_get_label(GTK_MENU_ITEM(item));
        // Reads the key that the accel label displays, which says nothing about whether an
        // accelerator is installed for it.
        gtk_accel_label_get_accel(GTK_ACCEL_LABEL(gtk_bin_get_child(GTK_BIN(item))), &shown.key,
                                  &shown.modifiers);
        shown.sensitive = gtk_widget_get_sensitive(item);
        items.push_back(shown);
    }
    g_list_free(children);
    return items;
}

TEST(WindowMenu, PageItemsShowTheirKeysFollowTheHistoryAndHandOnTheirBrowserKey) {
    // Unlike gtk_init, this returns false when no display can be opened, so the test fails instead
    // of ending the whole program.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    std::vector<unsigned> commands;
    std::vector<BrowserKey> keys;
    // The callbacks write to the vectors by reference, so the vectors are declared first and
    // outlive the menu.
    CWindowMenu menu([&](unsigned command) { commands.push_back(command); },
                     [&](BrowserKey key) { keys.push_back(key); });
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_show(window);

    CWindowMenu::State state;
    // Only going back is possible in this state, so the back item has to be active and the forward
    // item greyed.
    state.canGoBack = true;
    menu.Popup(window, nullptr, state);
    // The popup is found through the window it is attached to. This list belongs to GTK and is not
    // freed here.
    GList* menus = gtk_menu_get_for_attach_widget(window);
    ASSERT_NE(menus, nullptr);
    GtkWidget* shell = GTK_WIDGET(menus->data);
    const std::vector<ShownItem> items = ItemsOf(shell);
    struct Expected {
        const char* label;
        unsigned key;
        GdkModifierType modifiers;
        bool sensitive;
    } expected[] = {
        {"还原(_R)", 0, GdkModifierType(0), false},
        {"最小化(_N)", 0, GdkModifierType(0), true},
        {"最大化(_X)", 0, GdkModifierType(0), true},
        {"关闭(_C)", 0, GdkModifierType(0), true},
        {"后退(_B)", GDK_KEY_Left, GDK_MOD1_MASK, true},
        {"前进(_F)", GDK_KEY_Right, GDK_MOD1_MASK, false},
        {"重新加载(_L)", GDK_KEY_F5, GdkModifierType(0), true},
        {"重置缩放(_Z)", GDK_KEY_0, GDK_CONTROL_MASK, true},
        {"关于 Varnholt(_A)...", 0, GdkModifierType(0), true},
    };
    // Stops the test on a different count, because the loop below indexes both sequences with the
    // same `i`.
    ASSERT_EQ(items.size(), std::size(expected));
    for (size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].label, expected[i].label);
        EXPECT_EQ(items[i].key, expected[i].key) << expected[i].label;
        EXPECT_EQ(items[i].modifiers, expected[i].modifiers) << expected[i].label;
        EXPECT_EQ(items[i].sensitive, expected[i].sensitive) << expected[i].label;
    }

    // Each item hands on what it stands for.
    GList* children = gtk_container_get_children(GTK_CONTAINER(shell));
    // Activating an item this way works on greyed ones too, so restore and forward are expected in
    // the results although they are insensitive. The nine items split into five commands and four
    // browser keys, each group in menu order.
    for (GList* child = children; child != nullptr; child = child->next)
        if (!GTK_IS_SEPARATOR_MENU_ITEM(child->data))
            gtk_menu_item_activate(GTK_MENU_ITEM(child->data));
    g_list_free(children);
    EXPECT_EQ(commands, (std::vector<unsigned>{SC_RESTORE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE,
                                               IDM_ABOUTBOX}));
    EXPECT_EQ(keys, (std::vector<BrowserKey>{BrowserKey::Back, BrowserKey::Forward,
                                             BrowserKey::Reload, BrowserKey::ZoomReset}));
    gtk_widget_destroy(window);
}

}  // namespace

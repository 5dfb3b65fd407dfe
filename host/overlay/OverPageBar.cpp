#include "host/overlay/OverPageBar.h"

namespace {

// Between the bar's edges and what it holds, in logical pixels.
constexpr int kSideSpacing = 10, kEndSpacing = 4;

void OnRealize(GtkWidget* bar, gpointer) {
    gdk_window_ensure_native(gtk_widget_get_window(bar));
}

}  // namespace

GtkWidget* NewOverPageBar(GtkLayout* layout, const char* name, const char* styleClass,
                          const char* css) {
    GtkWidget* bar = gtk_event_box_new();
    gtk_widget_set_name(bar, name);
    gtk_style_context_add_class(gtk_widget_get_style_context(bar), styleClass);
    // For the screen, so the rules reach the bar's children as well; each
    // names the bar's class, so nothing else on the screen changes.
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(layout));
    if (g_object_get_data(G_OBJECT(screen), styleClass) == nullptr) {
        GtkCssProvider* provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(provider, css, -1, nullptr);
        gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider),
                                                  GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
        g_object_set_data_full(G_OBJECT(screen), styleClass, provider, g_object_unref);
    }
    gtk_widget_set_no_show_all(bar, TRUE);
    g_signal_connect(bar, "realize", G_CALLBACK(&OnRealize), nullptr);
    gtk_layout_put(layout, bar, 0, 0);
    return bar;
}

void SetOverPageBarContent(GtkWidget* bar, GtkWidget* content) {
    gtk_widget_set_margin_start(content, kSideSpacing);
    gtk_widget_set_margin_end(content, kSideSpacing);
    gtk_widget_set_margin_top(content, kEndSpacing);
    gtk_widget_set_margin_bottom(content, kEndSpacing);
    gtk_container_add(GTK_CONTAINER(bar), content);
    gtk_widget_show_all(content);
}

void ShowOverPage(GtkWidget* bar) {
    gtk_widget_show(bar);
    if (GdkWindow* window = gtk_widget_get_window(bar)) gdk_window_raise(window);
}

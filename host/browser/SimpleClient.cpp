#include "host/browser/SimpleClient.h"

CSimpleClient::~CSimpleClient() {
    if (m_browser != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(m_browser), reinterpret_cast<gpointer*>(&m_browser));
}

void CSimpleClient::OnAfterCreated(WebKitWebView* view) {
    // The size handler places the host's view; a pop-up must not take its place.
    if (m_browser == nullptr) {
        m_browser = view;
        g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&m_browser));
    }
    g_signal_connect(view, "create", G_CALLBACK(&CSimpleClient::OnCreatePopup), this);
}

GtkWidget* CSimpleClient::OnCreatePopup(WebKitWebView* opener, WebKitNavigationAction*,
                                        gpointer self) {
    // A related view shares the opener's web process, so window.open() keeps its
    // opener and the page's script context rules.
    GtkWidget* view = webkit_web_view_new_with_related_view(opener);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect_swapped(view, "ready-to-show", G_CALLBACK(gtk_widget_show_all), window);
    g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
    g_object_bind_property(view, "title", window, "title", G_BINDING_DEFAULT);
    static_cast<CSimpleClient*>(self)->OnAfterCreated(WEBKIT_WEB_VIEW(view));
    return view;
}

#include "host/browser/WebProcessWarmUp.h"

namespace {

GtkWidget* NewViewWith(WebKitWebContext* context, WebKitSettings* settings) {
    return GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings, nullptr));
}

}  // namespace

CWebProcessWarmUp::CWebProcessWarmUp(WebKitWebContext* context, WebKitSettings* settings)
    : m_context(WEBKIT_WEB_CONTEXT(g_object_ref(context))),
      m_settings(WEBKIT_SETTINGS(g_object_ref(settings))) {
    // With the console's settings from the start: the process's first page
    // sets up its painting by them.
    m_hidden = NewViewWith(context, settings);
    g_object_ref_sink(m_hidden);
    // The engine starts a web process with a view's first load, not with the view.
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_hidden), "about:blank");
}

CWebProcessWarmUp::~CWebProcessWarmUp() {
    Release();
    g_object_unref(m_settings);
    g_object_unref(m_context);
}

GtkWidget* CWebProcessWarmUp::NewView() {
    if (m_hidden == nullptr || m_handedOut) return NewViewWith(m_context, m_settings);
    // A related view shares the hidden view's process, settings and content
    // manager, and starts with an empty history.
    GtkWidget* view = webkit_web_view_new_with_related_view(WEBKIT_WEB_VIEW(m_hidden));
    m_handedOut = true;
    m_taker = WEBKIT_WEB_VIEW(view);
    g_object_add_weak_pointer(G_OBJECT(m_taker), reinterpret_cast<gpointer*>(&m_taker));
    m_handler =
        g_signal_connect(view, "load-changed", G_CALLBACK(&CWebProcessWarmUp::OnLoadChanged), this);
    return view;
}

void CWebProcessWarmUp::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
    if (event == WEBKIT_LOAD_STARTED) static_cast<CWebProcessWarmUp*>(self)->Release();
}

void CWebProcessWarmUp::Release() {
    if (m_taker != nullptr) {
        g_signal_handler_disconnect(m_taker, m_handler);
        g_object_remove_weak_pointer(G_OBJECT(m_taker), reinterpret_cast<gpointer*>(&m_taker));
        m_taker = nullptr;
    }
    if (m_hidden == nullptr) return;
    gtk_widget_destroy(m_hidden);
    g_clear_object(&m_hidden);
}

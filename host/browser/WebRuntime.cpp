#include "host/browser/WebRuntime.h"

#include <algorithm>

#include "host/browser/SimpleClient.h"

CWebRuntime::CWebRuntime(const std::string& exeDir, const std::string& intranetUrl,
                         const std::string& publicUrl)
    : m_context(webkit_web_context_new()) {
    // The web process loads every library in this folder, so it holds only ours.
    webkit_web_context_set_web_extensions_directory(m_context, (exeDir + "/web-extension").c_str());
    webkit_web_context_set_web_extensions_initialization_user_data(
        m_context, g_variant_new("(sss)", exeDir.c_str(), intranetUrl.c_str(), publicUrl.c_str()));
}

CWebRuntime::~CWebRuntime() {
    Shutdown();
}

void CWebRuntime::CreateBrowser(GtkLayout* parent, const GdkRectangle& bounds,
                                const std::shared_ptr<CSimpleClient>& client,
                                const std::string& url) {
    if (m_context == nullptr) return;
    GtkWidget* view = webkit_web_view_new_with_context(m_context);
    gtk_layout_put(parent, view, 0, 0);
    PlaceBrowser(parent, view, bounds);
    client->OnAfterCreated(WEBKIT_WEB_VIEW(view));
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url.c_str());
    gtk_widget_show(view);
}

void CWebRuntime::Shutdown() {
    if (m_context == nullptr) return;
    // Dropping the last reference to the context ends its web processes.
    g_clear_object(&m_context);
}

void PlaceBrowser(GtkLayout* parent, GtkWidget* view, const GdkRectangle& bounds) {
    gtk_layout_move(parent, view, bounds.x, bounds.y);
    gtk_widget_set_size_request(view, std::max(bounds.width, 0), std::max(bounds.height, 0));
}

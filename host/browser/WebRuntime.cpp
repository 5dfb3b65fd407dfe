#include "host/browser/WebRuntime.h"

#include <algorithm>
#include <utility>

#include "host/browser/SimpleClient.h"

namespace {

// An operator keeps the console minimised or behind other windows and still
// relies on its timers (order polling, alerts): no hidden-page slowdown.
void KeepTimersRunningWhileHidden(WebKitSettings* settings) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        const char* id = webkit_feature_get_identifier(feature);
        if (g_str_equal(id, "HiddenPageDOMTimerThrottling") ||
            g_str_equal(id, "PageVisibilityBasedProcessSuppression"))
            webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
    webkit_feature_list_unref(features);
}

}  // namespace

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
    KeepTimersRunningWhileHidden(webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view)));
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

void CWebRuntime::OnMessage(std::function<void(const std::string& name)> handler) {
    if (m_context == nullptr) return;
    if (!m_messageHandler)
        g_signal_connect(m_context, "user-message-received",
                         G_CALLBACK(&CWebRuntime::OnUserMessage), this);
    m_messageHandler = std::move(handler);
}

gboolean CWebRuntime::OnUserMessage(WebKitWebContext*, WebKitUserMessage* message, gpointer self) {
    auto* runtime = static_cast<CWebRuntime*>(self);
    runtime->m_messageHandler(webkit_user_message_get_name(message));
    return TRUE;
}

void PlaceBrowser(GtkLayout* parent, GtkWidget* view, const GdkRectangle& bounds) {
    gtk_layout_move(parent, view, bounds.x, bounds.y);
    gtk_widget_set_size_request(view, std::max(bounds.width, 0), std::max(bounds.height, 0));
}

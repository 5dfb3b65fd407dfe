#include "host/browser/WebRuntime.h"

#include <gio/gunixfdlist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "base/DebugTrace.h"
#include "base/Messages.h"
#include "base/TraceText.h"
#include "host/browser/SandboxProbe.h"
#include "host/browser/SimpleClient.h"
#include "host/browser/SoundServerFolder.h"
#include "host/browser/WebOrigin.h"
#include "host/browser/WebProcessWarmUp.h"
#include "platform/Supervision.h"
#include "protocol/HostMessages.h"

namespace {

// A console page kept for Back still has its b2c, but the handler behind it
// ended with the next document, so every call would do nothing. Without the
// cache, Back loads the page again and it is bound like any new document; the
// operator also sees the orders of now, not those of the moment of leaving.
void LoadPagesAgainOnBack(WebKitSettings* settings) {
    webkit_settings_set_enable_page_cache(settings, FALSE);
}

// The sound server's socket folder, so that a restarted or later started
// server is reached; empty when the engine's own binding is all there is, or
// when the folder is one every user writes to (/tmp), which the sandbox must
// not show.
std::string SoundServerFolderInSandbox() {
    const char* server = g_getenv("PULSE_SERVER");
    const char* runtime = g_getenv("XDG_RUNTIME_DIR");
    const std::optional<SoundServerFolder> folder =
        SoundServerFolderToBind(server != nullptr ? server : "", runtime != nullptr ? runtime : "");
    if (!folder) return "";
    // As private as the server makes it, which then takes it as it is.
    if (folder->makeWhenMissing) mkdir(folder->path.c_str(), 0700);
    struct stat info {};
    if (stat(folder->path.c_str(), &info) != 0 || (info.st_mode & S_IWOTH) != 0) return "";
    // Where the engine's own binding of the socket would then fail, every web
    // process would die at start: the sound reaches the server it started
    // with, not one restarted after.
    const std::string socket =
        server != nullptr && g_str_has_prefix(server, "unix:") ? server + std::strlen("unix:") : "";
    const std::optional<std::string> fault =
        !socket.empty() && g_file_test(socket.c_str(), G_FILE_TEST_EXISTS)
            ? SocketInFolderBindFault(folder->path, socket)
            : std::nullopt;
    if (fault) {
        DebugTrace("Sound server folder %s not in the sandbox: %s\n", TraceText(folder->path).c_str(),
                   TraceText(*fault).c_str());
        return "";
    }
    return folder->path;
}

// Web processes run what pages send, so they run in the engine's sandbox
// wherever it starts; where it cannot, they run unconfined rather than not at
// all. Beyond the system's files they need the extension and the unpacked
// resources (the new-order sound), which the engine only binds once they exist.
void SandboxWebProcesses(WebKitWebContext* context, const std::string& extensionFolder,
                         const std::string& resourceFolder) {
    if (const std::optional<std::string> reason = SandboxUnavailableReason()) {
        DebugTrace("Web process sandbox off: %s\n", TraceText(*reason).c_str());
        return;
    }
    const std::string resources = resourceFolder.empty() ? "" : resourceFolder + "/ZURizOdo";
    for (const std::string& folder : {extensionFolder, resources, SoundServerFolderInSandbox()}) {
        if (g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR))
            webkit_web_context_add_path_to_sandbox(context, folder.c_str(), TRUE);
    }
    webkit_web_context_set_sandbox_enabled(context, TRUE);
    DebugTrace("Web process sandbox on\n");
}

// Builds for page authors (VARNHOLT_DEVTOOLS) add Inspect Element to the
// page's context menu; the product leaves the web inspector out.
void OfferInspectorToPageAuthors(WebKitSettings* settings) {
#ifdef VARNHOLT_DEVTOOLS
    webkit_settings_set_enable_developer_extras(settings, TRUE);
#else
    (void)settings;
#endif
}

WebKitSettings* ConsoleViewSettings() {
    WebKitSettings* settings = webkit_settings_new();
    KeepTimersRunningWhileHidden(settings);
    LoadPagesAgainOnBack(settings);
    OfferInspectorToPageAuthors(settings);
    return settings;
}

// A page committed: a web process runs, so the host started; a crash from now
// on is not a failure to start.
void OnFirstCommit(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_COMMITTED) return;
    AnnounceConsoleShown();
    g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(&OnFirstCommit), nullptr);
}

}  // namespace

CWebRuntime::CWebRuntime(const std::string& extensionFolder, const std::string& resourceFolder,
                         const std::string& intranetUrl, const std::string& publicUrl)
    : m_context(webkit_web_context_new()), m_settings(ConsoleViewSettings()) {
    // Before anything starts a web process.
    SandboxWebProcesses(m_context, extensionFolder, resourceFolder);
    // The web process loads every library in this folder, so it holds only ours.
    webkit_web_context_set_web_extensions_directory(m_context, extensionFolder.c_str());
    // The web process compares its documents' self.origin with the endpoints'
    // origins as this engine computes them, so it reads no URL itself.
    const std::string intranetOrigin = WebOrigin(intranetUrl).value_or(std::string());
    const std::string publicOrigin = WebOrigin(publicUrl).value_or(std::string());
    webkit_web_context_set_web_extensions_initialization_user_data(
        m_context, g_variant_new("(sss)", resourceFolder.c_str(), intranetOrigin.c_str(),
                                 publicOrigin.c_str()));
    g_signal_connect(m_context, "user-message-received", G_CALLBACK(&CWebRuntime::OnUserMessage),
                     this);
    // The pages (navigator.language, Accept-Language) and the engine's own
    // texts speak the host's language.
    const std::string language = SessionLanguageTag();
    const gchar* languages[] = {language.c_str(), nullptr};
    webkit_web_context_set_preferred_languages(m_context, languages);
}

CWebRuntime::~CWebRuntime() {
    Shutdown();
}

void CWebRuntime::StartWebProcess() {
    if (m_context != nullptr && m_warmUp == nullptr)
        m_warmUp = std::make_unique<CWebProcessWarmUp>(m_context, m_settings);
}

void CWebRuntime::CreateBrowser(GtkLayout* parent, const GdkRectangle& bounds,
                                const std::shared_ptr<CSimpleClient>& client) {
    if (m_context == nullptr) return;
    StartWebProcess();
    GtkWidget* view = m_warmUp->NewView();
    gtk_layout_put(parent, view, 0, 0);
    PlaceBrowser(parent, view, bounds);
    g_signal_connect(view, "load-changed", G_CALLBACK(&OnFirstCommit), nullptr);
    client->OnAfterCreated(WEBKIT_WEB_VIEW(view));
    gtk_widget_show(view);
}

void CWebRuntime::Shutdown() {
    m_warmUp.reset();
    g_clear_object(&m_settings);
    if (m_context == nullptr) return;
    // Dropping the last reference to the context ends its web processes.
    g_clear_object(&m_context);
}

void CWebRuntime::OnMessage(std::function<void(const std::string& name)> handler) {
    m_messageHandler = std::move(handler);
}

void CWebRuntime::OnBridgeChannel(std::function<void(int fd)> handler) {
    m_channelHandler = std::move(handler);
}

gboolean CWebRuntime::OnUserMessage(WebKitWebContext*, WebKitUserMessage* message, gpointer self) {
    auto* runtime = static_cast<CWebRuntime*>(self);
    const char* name = webkit_user_message_get_name(message);
    if (g_strcmp0(name, kBridgeChannelMessage) != 0) {
        if (runtime->m_messageHandler) runtime->m_messageHandler(name);
        return TRUE;
    }
    GUnixFDList* descriptors = webkit_user_message_get_fd_list(message);
    gint count = 0;
    gint* fds = descriptors != nullptr ? g_unix_fd_list_steal_fds(descriptors, &count) : nullptr;
    for (gint i = 0; i < count; ++i) {
        if (runtime->m_channelHandler)
            runtime->m_channelHandler(fds[i]);
        else
            close(fds[i]);
    }
    g_free(fds);
    return TRUE;
}

void CWebRuntime::AllowNotificationsFrom(std::vector<std::string> origins) {
    if (m_context == nullptr) return;
    if (m_notificationHandler == 0)
        m_notificationHandler =
            g_signal_connect(m_context, "initialize-notification-permissions",
                             G_CALLBACK(&CWebRuntime::OnInitializeNotificationPermissions), this);
    m_notificationOrigins = std::move(origins);
}

void CWebRuntime::OnInitializeNotificationPermissions(WebKitWebContext* context, gpointer self) {
    // Every other origin stays undecided, and its requests are answered per page.
    GList* allowed = nullptr;
    for (const std::string& origin : static_cast<CWebRuntime*>(self)->m_notificationOrigins)
        allowed = g_list_prepend(allowed, webkit_security_origin_new_for_uri(origin.c_str()));
    webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
    g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

void PlaceBrowser(GtkLayout* parent, GtkWidget* view, const GdkRectangle& bounds) {
    gtk_layout_move(parent, view, bounds.x, bounds.y);
    gtk_widget_set_size_request(view, std::max(bounds.width, 0), std::max(bounds.height, 0));
}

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

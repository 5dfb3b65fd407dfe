#include "host/ConsoleKeeper.h"

#include <gio/gio.h>

#include <optional>
#include <utility>

#include "base/DebugTrace.h"
#include "base/Messages.h"
#include "base/TraceText.h"
#include "host/StartupSteps.h"
#include "host/browser/WebOrigin.h"
#include "host/net/CaFileVerification.h"
#include "host/recovery/CertificateTrouble.h"
#include "host/recovery/ConsoleHealth.h"
#include "host/recovery/ErrorPage.h"
#include "host/recovery/LoadErrorText.h"
#include "protocol/ProbeTarget.h"

// Generated from host/resources.
extern "C" GResource* vh_host_resources_get_resource(void);

namespace {

// The error page's retry button; never leaves the host.
constexpr const char* kRetryScheme = "varnholt-retry";

const char* TerminationText(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED: return "crashed";
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return "exceeded its memory limit";
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return "was ended by the host";
    }
    return "ended";
}

// The same, for the operator.
const char* TerminationReasonText(WebKitWebProcessTerminationReason reason) {
    switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED: return Tr("崩溃");
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT: return Tr("超出内存限制");
        case WEBKIT_WEB_PROCESS_TERMINATED_BY_API: return Tr("被主机结束");
    }
    return Tr("已结束");
}

// Failures that mean the console is not there; a cancelled load (another one
// replaced it) or a policy decision (a download) is no failure of the console.
bool MeansUnreachable(const GError* error) {
    if (error->domain == WEBKIT_NETWORK_ERROR) return error->code != WEBKIT_NETWORK_ERROR_CANCELLED;
    return error->domain != WEBKIT_POLICY_ERROR && error->domain != WEBKIT_PLUGIN_ERROR &&
           error->domain != WEBKIT_DOWNLOAD_ERROR;
}

std::string ErrorPageTemplate() {
    GBytes* bytes = g_resource_lookup_data(vh_host_resources_get_resource(),
                                           "/org/varnholt/host/error-page.html",
                                           G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    if (bytes == nullptr) return "<p>{{URL}}</p><p>{{REASON}}</p>";
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string text(data, size);
    g_bytes_unref(bytes);
    return text;
}

// Where an administrator would name a CA file: the settings file in the most
// important system configuration folder.
std::string SettingsFileForAdvice() {
    const gchar* const* folders = g_get_system_config_dirs();
    gchar* path =
        g_build_filename(folders[0] != nullptr ? folders[0] : "/etc/xdg", kSettingsFile, nullptr);
    std::string text = path;
    g_free(path);
    return text;
}

}  // namespace

CConsoleKeeper::CConsoleKeeper(WebKitWebView* view, const ServiceEndpoints& endpoints,
                               std::string startUrl)
    : m_view(view), m_endpoints(endpoints), m_consoleUrl(std::move(startUrl)) {
    for (const std::string& url : {m_endpoints.intranetUrl, m_endpoints.publicUrl}) {
        if (auto origin = WebOrigin(url)) m_origins.push_back(*origin);
    }
    g_object_add_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
    g_signal_connect(m_view, "load-failed", G_CALLBACK(&CConsoleKeeper::OnLoadFailed), this);
    g_signal_connect(m_view, "load-failed-with-tls-errors",
                     G_CALLBACK(&CConsoleKeeper::OnTlsErrors), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(&CConsoleKeeper::OnLoadChanged), this);
    g_signal_connect(m_view, "web-process-terminated",
                     G_CALLBACK(&CConsoleKeeper::OnWebProcessTerminated), this);
    g_signal_connect(m_view, "decide-policy", G_CALLBACK(&CConsoleKeeper::OnDecidePolicy), this);
}

CConsoleKeeper::~CConsoleKeeper() {
    StopRetrying();
    StopDeadline();
    StopStableTimer();
    for (auto& [host, certificate] : m_allowed) g_object_unref(certificate);
    if (m_view == nullptr) return;
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
}

bool CConsoleKeeper::IsConsoleUrl(const char* uri) const {
    if (uri == nullptr) return false;
    const auto origin = WebOrigin(uri);
    if (!origin) return false;
    for (const std::string& console : m_origins) {
        if (*origin == console) return true;
    }
    return false;
}

gboolean CConsoleKeeper::OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                      gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    keeper->StopDeadline();
    if (!(keeper->m_loadAtConsole || keeper->IsConsoleUrl(uri)) || !MeansUnreachable(error))
        return FALSE;
    keeper->m_loadFailed = true;
    DebugTrace("Console load failed: %s %d %s\n", g_quark_to_string(error->domain), error->code,
               TraceText(error->message).c_str());
    keeper->ShowUnreachable(
        uri, LoadErrorText(g_quark_to_string(error->domain), error->code, error->message));
    return TRUE;
}

gboolean CConsoleKeeper::OnTlsErrors(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate,
                                     GTlsCertificateFlags errors, gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    // The failing address itself, not where its load started: a console
    // link or redirect to another host gets no say from the CA file, and
    // neither does a load that began elsewhere (the engine then fails it).
    if (!keeper->IsConsoleUrl(uri)) return FALSE;
    keeper->StopDeadline();
    keeper->m_loadFailed = true;
    const std::optional<ProbeTarget> server = ProbeTargetOf(uri != nullptr ? uri : "");
    const std::string host = server ? server->host : "";
    const std::string& caFile = keeper->m_endpoints.caFile;
    GTlsCertificateFlags problems = errors;
    if (!caFile.empty()) {
        const CaFileVerdict verdict = VerifyWithCaFile(caFile, certificate, host);
        // Traced once, in the page's own line.
        if (verdict.fault != CaFileFault::None) {
            const CertificateExplanation explanation =
                ExplainCaFileFault(verdict.fault, caFile, verdict.reason, SettingsFileForAdvice());
            keeper->ShowUnreachable(uri, explanation.reason, explanation.advice);
            return TRUE;
        }
        if (verdict.problems == 0 && !keeper->AllowedBefore(certificate, host)) {
            webkit_web_context_allow_tls_certificate_for_host(webkit_web_view_get_context(view),
                                                              certificate, host.c_str());
            keeper->m_allowed.emplace_back(host, G_TLS_CERTIFICATE(g_object_ref(certificate)));
            DebugTrace("Certificate of %s verified by %s; loading again\n", TraceText(host).c_str(),
                       TraceText(caFile).c_str());
            webkit_web_view_load_uri(view, uri);
            return TRUE;
        } else if (verdict.problems != 0) {
            problems = verdict.problems;
        }
    }
    DebugTrace("Certificate of %s not trusted: flags 0x%x\n", TraceText(host).c_str(),
               static_cast<unsigned>(problems));
    const CertificateExplanation explanation =
        ExplainCertificate(problems, host, caFile, SettingsFileForAdvice());
    keeper->ShowUnreachable(uri, explanation.reason, explanation.advice);
    return TRUE;
}

bool CConsoleKeeper::AllowedBefore(GTlsCertificate* certificate, const std::string& host) const {
    for (const auto& [allowedHost, allowed] : m_allowed) {
        if (allowedHost == host && g_tls_certificate_is_same(allowed, certificate)) return true;
    }
    return false;
}

void CConsoleKeeper::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    if (event == WEBKIT_LOAD_STARTED) {
        keeper->m_loadFailed = false;
        keeper->m_loadAtConsole = keeper->IsConsoleUrl(webkit_web_view_get_uri(view));
        keeper->StopDeadline();
        if (keeper->m_loadAtConsole)
            keeper->m_deadline =
                g_timeout_add_seconds(kConsoleLoadDeadlineSeconds, &OnLoadDeadline, keeper);
    }
    if (event != WEBKIT_LOAD_FINISHED || keeper->m_loadFailed) return;
    keeper->StopDeadline();
    const char* uri = webkit_web_view_get_uri(view);
    WebKitWebResource* page = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response =
        page != nullptr ? webkit_web_resource_get_response(page) : nullptr;
    const int status =
        response != nullptr ? static_cast<int>(webkit_uri_response_get_status_code(response)) : 0;
    if (const auto problem =
            ConsoleLoadProblem(keeper->m_loadAtConsole, status, uri != nullptr ? uri : "")) {
        keeper->ShowUnreachable(uri != nullptr && *uri != '\0' ? uri : keeper->m_consoleUrl,
                                *problem);
        return;
    }
    if (!keeper->IsConsoleUrl(uri)) return;
    keeper->m_consoleUrl = uri;
    if (keeper->m_unreachable) DebugTrace("Console back at %s\n", TraceText(uri).c_str());
    keeper->m_unreachable = false;
    keeper->StopRetrying();
    // The back-off starts again only once the console has stayed up as long
    // as the reload budget looks back.
    keeper->StopStableTimer();
    keeper->m_stable = g_timeout_add(static_cast<guint>(ReloadBudget::kWindowMs),
                                     &CConsoleKeeper::OnStable, keeper);
}

void CConsoleKeeper::OnWebProcessTerminated(WebKitWebView* view,
                                            WebKitWebProcessTerminationReason reason,
                                            gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    // The host ends its own web processes only when it closes.
    if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
    const char* why = TerminationText(reason);
    // The console did not stay up, whenever it went.
    keeper->StopStableTimer();
    const char* current = webkit_web_view_get_uri(view);
    if (!keeper->m_unreachable && keeper->IsConsoleUrl(current)) keeper->m_consoleUrl = current;
    // Every reload after a death counts, whatever was on screen: a process
    // that dies while loading or on the host's own page must not loop either.
    if (keeper->m_reloads.Allow(g_get_monotonic_time() / 1000)) {
        if (keeper->m_unreachable) {
            DebugTrace("Web process %s; retrying\n", why);
            keeper->RetryNow();
            return;
        }
        DebugTrace("Web process %s; reloading %s\n", why, TraceText(keeper->m_consoleUrl).c_str());
        webkit_web_view_load_uri(view, keeper->m_consoleUrl.c_str());
        return;
    }
    DebugTrace("Web process %s again; no reload\n", why);
    keeper->ShowUnreachable(keeper->m_consoleUrl, FillText(Tr("网页进程反复意外结束（{1}）"),
                                                           {TerminationReasonText(reason)}));
}

gboolean CConsoleKeeper::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    gchar* scheme = g_uri_parse_scheme(uri);
    const bool retry = scheme != nullptr && g_ascii_strcasecmp(scheme, kRetryScheme) == 0;
    g_free(scheme);
    if (!retry) return FALSE;
    webkit_policy_decision_ignore(decision);
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    // Only the host's own page offers the button; a console page cannot use it.
    if (keeper->m_unreachable) keeper->RetryNow();
    return TRUE;
}

void CConsoleKeeper::ShowUnreachable(const std::string& url, const std::string& reason,
                                     const std::string& advice) {
    StopRetrying();
    StopStableTimer();
    m_unreachable = true;
    const int seconds = RetryDelaySeconds(m_attempt++);
    DebugTrace("Console unreachable at %s: %s; retry in %d s\n", TraceText(url).c_str(),
               TraceText(reason).c_str(), seconds);
    // A page of its own origin (about:blank), so it never gets the bridge.
    const std::string page = FillErrorPage(ErrorPageTemplate(), {url, reason, advice, seconds});
    if (m_view != nullptr) webkit_web_view_load_html(m_view, page.c_str(), "about:blank");
    m_retryTimer = g_timeout_add_seconds(static_cast<guint>(seconds), &OnRetryTimer, this);
}

gboolean CConsoleKeeper::OnLoadDeadline(gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    keeper->m_deadline = 0;
    if (keeper->m_view == nullptr) return G_SOURCE_REMOVE;
    const char* uri = webkit_web_view_get_uri(keeper->m_view);
    const std::string url = uri != nullptr && *uri != '\0' ? uri : keeper->m_consoleUrl;
    // Stopping reports the load as cancelled, which is no failure of its own.
    keeper->m_loadAtConsole = false;
    webkit_web_view_stop_loading(keeper->m_view);
    keeper->ShowUnreachable(url, FillText(Tr("控制台 {1} 秒内没有应答"),
                                          {std::to_string(kConsoleLoadDeadlineSeconds)}));
    return G_SOURCE_REMOVE;
}

gboolean CConsoleKeeper::OnRetryTimer(gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    keeper->m_retryTimer = 0;
    keeper->RetryNow();
    return G_SOURCE_REMOVE;
}

void CConsoleKeeper::RetryNow() {
    StopRetrying();
    // The probe may wait up to its deadlines; the window stays responsive.
    // Cancelled with the keeper, so the answer never reaches a keeper that is gone.
    m_choice = g_cancellable_new();
    ProbeIntranetEndpointInBackground(m_endpoints.intranetUrl, m_choice,
                                      [this](bool intranet) { OnEndpointChosen(intranet); });
}

void CConsoleKeeper::OnEndpointChosen(bool intranet) {
    g_clear_object(&m_choice);
    const std::string& url = StartUrl(m_endpoints, intranet);
    DebugTrace("Retrying %s\n", TraceText(url).c_str());
    if (m_view != nullptr) webkit_web_view_load_uri(m_view, url.c_str());
}

gboolean CConsoleKeeper::OnStable(gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    keeper->m_stable = 0;
    keeper->m_attempt = 0;
    return G_SOURCE_REMOVE;
}

void CConsoleKeeper::StopStableTimer() {
    if (m_stable != 0) g_source_remove(m_stable);
    m_stable = 0;
}

void CConsoleKeeper::StopDeadline() {
    if (m_deadline != 0) g_source_remove(m_deadline);
    m_deadline = 0;
}

void CConsoleKeeper::StopRetrying() {
    if (m_retryTimer != 0) g_source_remove(m_retryTimer);
    m_retryTimer = 0;
    if (m_choice != nullptr) {
        g_cancellable_cancel(m_choice);
        g_clear_object(&m_choice);
    }
}

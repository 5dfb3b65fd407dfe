#include "host/ConsoleKeeper.h"

#include <gio/gio.h>
#include <libsoup/soup.h>

#include <optional>
#include <utility>

#include "base/DebugTrace.h"
#include "base/Messages.h"
#include "base/TraceText.h"
#include "host/StartupSteps.h"
#include "host/browser/WebOrigin.h"
#include "host/net/CaFileVerification.h"
#include "host/net/HeadRequest.h"
#include "host/recovery/CertificateTrouble.h"
#include "host/recovery/ConsoleHealth.h"
#include "host/recovery/ErrorPage.h"
#include "host/recovery/LoadErrorText.h"
#include "host/recovery/RetryAfter.h"
#include "protocol/ProbeTarget.h"

// Generated from host/resources.
extern "C" GResource* vh_host_resources_get_resource(void);

namespace {

// The error page's retry button; never leaves the host.
constexpr const char* kRetryScheme = "varnholt-retry";

// A HEAD that takes longer says as little as none.
constexpr int kHeadTimeoutSeconds = 2;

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
    // Within WebKit's network domain everything but a cancellation counts. Outside it, the three
    // domains below are left out, so an error from any other domain, such as GIO's, counts as
    // unreachable.
    if (error->domain == WEBKIT_NETWORK_ERROR) return error->code != WEBKIT_NETWORK_ERROR_CANCELLED;
    return error->domain != WEBKIT_POLICY_ERROR && error->domain != WEBKIT_PLUGIN_ERROR &&
           error->domain != WEBKIT_DOWNLOAD_ERROR;
}

int MainStatus(WebKitWebView* view) {
    WebKitWebResource* page = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response =
        page != nullptr ? webkit_web_resource_get_response(page) : nullptr;
    return response != nullptr ? static_cast<int>(webkit_uri_response_get_status_code(response))
                               : 0;
}

std::optional<int> MainRetryAfter(WebKitWebView* view) {
    WebKitWebResource* page = webkit_web_view_get_main_resource(view);
    WebKitURIResponse* response =
        page != nullptr ? webkit_web_resource_get_response(page) : nullptr;
    SoupMessageHeaders* headers =
        response != nullptr ? webkit_uri_response_get_http_headers(response) : nullptr;
    const char* value =
        headers != nullptr ? soup_message_headers_get_one(headers, "Retry-After") : nullptr;
    if (value == nullptr) return std::nullopt;
    return RetryAfterSeconds(value, g_get_real_time() / G_USEC_PER_SEC);
}

std::string ErrorPageTemplate() {
    GBytes* bytes = g_resource_lookup_data(vh_host_resources_get_resource(),
                                           "/org/varnholt/host/error-page.html",
                                           G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
    // The fallback keeps the placeholders for the address and the reason but has no button; the
    // retry timer runs all the same.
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
    : m_view(view),
      m_endpoints(endpoints),
      m_consoleUrl(std::move(startUrl)),
      m_deadlineSeconds(LoadDeadlineSeconds(endpoints.loadDeadlineSeconds)) {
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
    g_signal_connect(m_view, "authenticate", G_CALLBACK(&CConsoleKeeper::OnAuthenticate), this);
    Load(m_consoleUrl);
}

CConsoleKeeper::~CConsoleKeeper() {
    StopRetrying();
    StopDeadline();
    StopStableTimer();
    StopBodyCheck();
    for (auto& [host, certificate] : m_allowed) g_object_unref(certificate);
    if (m_view == nullptr) return;
    g_signal_handlers_disconnect_by_data(m_view, this);
    g_object_remove_weak_pointer(G_OBJECT(m_view), reinterpret_cast<gpointer*>(&m_view));
}

// Compares origins and not whole addresses, so any path on either endpoint's origin counts. A null
// address gives false, which lets callers pass WebKit's result straight in.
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
    const char* domain = g_quark_to_string(error->domain);
    DebugTrace("Console load failed: %s %d %s\n", domain, error->code,
               TraceText(error->message).c_str());
    keeper->ShowUnreachable(
        {uri, LoadErrorText(domain, error->code, error->message), "", std::nullopt,
         ConnectCheckFindsReturn(domain, error->code) ? ReturnWatch::Connect : ReturnWatch::RetriesOnly});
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
            // A load of the host's own, timed like any other.
            keeper->Load(uri);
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
        // Host and certificate must both match, so a renewed certificate on the same host gets its
        // own check and reload.
        if (allowedHost == host && g_tls_certificate_is_same(allowed, certificate)) return true;
    }
    return false;
}

void CConsoleKeeper::OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    switch (event) {
        case WEBKIT_LOAD_STARTED: {
            const char* uri = webkit_web_view_get_uri(view);
            keeper->m_hostLoad = keeper->m_hostLoadNext;
            keeper->m_hostLoadNext = false;
            keeper->m_loadFailed = false;
            keeper->m_loadAtConsole = keeper->IsConsoleUrl(uri);
            keeper->m_loadUrl = uri != nullptr ? uri : "";
            keeper->StopBodyCheck();
            keeper->StopDeadline();
            keeper->TimeLoad(LoadStep::Started);
            return;
        }
        case WEBKIT_LOAD_REDIRECTED: return;
        case WEBKIT_LOAD_COMMITTED:
            keeper->TimeLoad(LoadStep::FirstResponse);
            keeper->OnFirstResponse(view);
            return;
        case WEBKIT_LOAD_FINISHED:
            keeper->TimeLoad(LoadStep::Ended);
            if (!keeper->m_loadFailed) keeper->OnFinished(view);
            return;
    }
}

gboolean CConsoleKeeper::OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest*,
                                        gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    if (keeper->m_deadline != 0)
        DebugTrace("Console asks the operator to sign in; no deadline while the engine waits\n");
    keeper->TimeLoad(LoadStep::OperatorAsked);
    // The engine's own dialog asks.
    return FALSE;
}

void CConsoleKeeper::TimeLoad(LoadStep step) {
    if (!DeadlineRunsAfter(step, m_hostLoad)) {
        StopDeadline();
    } else if (m_deadline == 0) {
        m_deadline =
            g_timeout_add_seconds(static_cast<guint>(m_deadlineSeconds), &OnLoadDeadline, this);
    }
}

std::string CConsoleKeeper::PageUrl(const char* uri) const {
    if (uri != nullptr && *uri != '\0' && g_strcmp0(uri, "about:blank") != 0) return uri;
    return m_loadUrl.empty() ? m_consoleUrl : m_loadUrl;
}

void CConsoleKeeper::OnFirstResponse(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    const int status = MainStatus(view);
    if (const auto problem =
            ConsoleLoadProblem(m_loadAtConsole, status, uri != nullptr ? uri : "", std::nullopt)) {
        const std::optional<int> retryAfter = MainRetryAfter(view);
        ShowUnreachable({PageUrl(uri), *problem, "", retryAfter,
                         HeadCheckWatches(status, retryAfter.has_value()) ? ReturnWatch::Head
                                                                          : ReturnWatch::RetriesOnly});
        return;
    }
    if (IsConsoleUrl(uri)) ConsoleShown(uri);
}

void CConsoleKeeper::OnFinished(WebKitWebView* view) {
    if (!m_loadAtConsole) return;
    const char* uri = webkit_web_view_get_uri(view);
    WebKitWebResource* page = webkit_web_view_get_main_resource(view);
    if (uri == nullptr || *uri == '\0' || g_strcmp0(uri, "about:blank") == 0 || page == nullptr) {
        // Nothing replaced the page before it (a 204): the address is the one asked for.
        ShowUnreachable(PageUrl(uri),
                        *ConsoleLoadProblem(true, MainStatus(view), "", std::nullopt));
        return;
    }
    m_bodyCheck = g_cancellable_new();
    webkit_web_resource_get_data(page, m_bodyCheck, &CConsoleKeeper::OnBodyArrived, this);
}

void CConsoleKeeper::OnBodyArrived(GObject* page, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    gsize length = 0;
    guchar* data =
        webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(page), result, &length, &error);
    // The engine hands an empty page over as one NUL byte.
    if (length == 1 && data[0] == '\0') length = 0;
    g_free(data);
    // Cancelled: another load began, or the keeper is gone.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(error);
        return;
    }
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    g_clear_object(&keeper->m_bodyCheck);
    // Unknown, so the page stays.
    if (error != nullptr) {
        DebugTrace("Console page body unread: %s\n", TraceText(error->message).c_str());
        g_error_free(error);
        return;
    }
    if (keeper->m_view == nullptr) return;
    const char* uri = webkit_web_view_get_uri(keeper->m_view);
    if (const auto problem =
            ConsoleLoadProblem(true, MainStatus(keeper->m_view), uri != nullptr ? uri : "", length))
        keeper->ShowUnreachable(keeper->PageUrl(uri), *problem);
}

void CConsoleKeeper::ConsoleShown(const char* uri) {
    m_consoleUrl = uri;
    if (m_unreachable) DebugTrace("Console back at %s\n", TraceText(uri).c_str());
    m_unreachable = false;
    StopRetrying();
    // The back-off starts again only once the console has stayed up as long
    // as the reload budget looks back.
    StopStableTimer();
    m_stable =
        g_timeout_add(static_cast<guint>(ReloadBudget::kWindowMs), &CConsoleKeeper::OnStable, this);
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
        keeper->Load(keeper->m_consoleUrl);
        return;
    }
    DebugTrace("Web process %s again; no reload\n", why);
    keeper->ShowUnreachable(keeper->m_consoleUrl, FillText(Tr("网页进程反复意外结束（{1}）"),
                                                           {TerminationReasonText(reason)}));
}

gboolean CConsoleKeeper::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self) {
    // Other decisions, such as those on new windows and responses, keep WebKit's default handling.
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    gchar* scheme = g_uri_parse_scheme(uri);
    const bool retry = scheme != nullptr && g_ascii_strcasecmp(scheme, kRetryScheme) == 0;
    g_free(scheme);
    if (!retry) return FALSE;
    // The scheme is the host's own signal and no address to load, so the navigation is dropped
    // whether or not a retry follows.
    webkit_policy_decision_ignore(decision);
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    // Only the host's own page offers the button; a console page cannot use it.
    if (keeper->m_unreachable) keeper->RetryNow();
    return TRUE;
}

void CConsoleKeeper::ShowUnreachable(const std::string& url, const std::string& reason,
                                     const std::string& advice) {
    ShowUnreachable(Outage{url, reason, advice, std::nullopt, ReturnWatch::RetriesOnly});
}

void CConsoleKeeper::ShowUnreachable(const Outage& outage) {
    StopRetrying();
    StopStableTimer();
    StopBodyCheck();
    // Judged once: the end of the load it replaces says nothing more.
    m_loadFailed = true;
    m_unreachable = true;
    // The host's own page is never timed.
    m_hostLoadNext = false;
    const int seconds = NextRetrySeconds(m_attempt++, outage.retryAfter);
    std::string advice = outage.advice;
    if (outage.retryAfter) {
        DebugTrace("Console asks for %d s before a retry\n", *outage.retryAfter);
        advice = RetryAfterAdvice(*outage.retryAfter, seconds);
    }
    DebugTrace("Console unreachable at %s: %s; retry in %d s\n", TraceText(outage.url).c_str(),
               TraceText(outage.reason).c_str(), seconds);
    // A page of its own origin (about:blank), so it never gets the bridge.
    const std::string page =
        FillErrorPage(ErrorPageTemplate(), {outage.url, outage.reason, advice, seconds});
    if (m_view != nullptr) webkit_web_view_load_html(m_view, page.c_str(), "about:blank");
    m_retryTimer = g_timeout_add_seconds(static_cast<guint>(seconds), &OnRetryTimer, this);
    m_watch = outage.watch;
    m_watchUrl = outage.url;
    if (m_watch != ReturnWatch::RetriesOnly) NextReturnCheck();
}

void CConsoleKeeper::NextReturnCheck() {
    m_returnCheckTimer =
        g_timeout_add(static_cast<guint>(kReturnCheckIntervalMs), &OnReturnCheckTimer, this);
}

gboolean CConsoleKeeper::OnReturnCheckTimer(gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    keeper->m_returnCheckTimer = 0;
    keeper->CheckForReturn(0);
    return G_SOURCE_REMOVE;
}

void CConsoleKeeper::CheckForReturn(size_t index) {
    // Cancelled with the retries, so the answer never reaches a keeper that is gone.
    m_returnCheck = g_cancellable_new();
    if (m_watch == ReturnWatch::Head) {
        HeadStatusInBackground(
            m_watchUrl, m_endpoints.caFile, kHeadTimeoutSeconds, m_returnCheck, [this](int status) {
                g_clear_object(&m_returnCheck);
                if (!HeadAnswerShowsReturn(status)) return NextReturnCheck();
                DebugTrace("Console at %s answers HEAD with %d; loading it again\n",
                           TraceText(m_watchUrl).c_str(), status);
                RetryNow();
            });
        return;
    }
    const std::string& url = index == 0 ? m_endpoints.intranetUrl : m_endpoints.publicUrl;
    ProbeIntranetEndpointInBackground(url, m_returnCheck, [this, index, url](bool answers) {
        g_clear_object(&m_returnCheck);
        if (answers) {
            DebugTrace("Console endpoint %s answers; loading it again\n", TraceText(url).c_str());
            RetryNow();
        } else if (index == 0 && m_endpoints.publicUrl != m_endpoints.intranetUrl) {
            CheckForReturn(1);
        } else {
            NextReturnCheck();
        }
    });
}

gboolean CConsoleKeeper::OnLoadDeadline(gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    keeper->m_deadline = 0;
    if (keeper->m_view == nullptr) return G_SOURCE_REMOVE;
    const std::string url = keeper->PageUrl(webkit_web_view_get_uri(keeper->m_view));
    // Stopping reports the load as cancelled, which is no failure of its own.
    keeper->m_loadAtConsole = false;
    webkit_web_view_stop_loading(keeper->m_view);
    keeper->ShowUnreachable(
        url, FillText(Tr("控制台 {1} 秒内没有应答"), {std::to_string(keeper->m_deadlineSeconds)}));
    return G_SOURCE_REMOVE;
}

gboolean CConsoleKeeper::OnRetryTimer(gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    // Cleared before RetryNow, whose StopRetrying would otherwise remove the very source that is
    // running.
    keeper->m_retryTimer = 0;
    keeper->RetryNow();
    return G_SOURCE_REMOVE;
}

// Reached from the timer, the page's button and a death of the web process. It first cancels a
// probe still under way, so that a second request replaces the first.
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
    Load(url);
}

void CConsoleKeeper::Load(const std::string& url) {
    if (m_view == nullptr) return;
    m_hostLoadNext = true;
    webkit_web_view_load_uri(m_view, url.c_str());
}

gboolean CConsoleKeeper::OnStable(gpointer self) {
    auto* keeper = static_cast<CConsoleKeeper*>(self);
    keeper->m_stable = 0;
    // The next failure starts again at the first delay.
    keeper->m_attempt = 0;
    return G_SOURCE_REMOVE;
}

// Like the two methods below, it may be called at any time: an id of 0 means that nothing is
// running.
void CConsoleKeeper::StopStableTimer() {
    if (m_stable != 0) g_source_remove(m_stable);
    m_stable = 0;
}

void CConsoleKeeper::StopDeadline() {
    if (m_deadline != 0) g_source_remove(m_deadline);
    m_deadline = 0;
}

void CConsoleKeeper::StopBodyCheck() {
    if (m_bodyCheck == nullptr) return;
    g_cancellable_cancel(m_bodyCheck);
    g_clear_object(&m_bodyCheck);
}

void CConsoleKeeper::StopRetrying() {
    if (m_retryTimer != 0) g_source_remove(m_retryTimer);
    m_retryTimer = 0;
    if (m_returnCheckTimer != 0) g_source_remove(m_returnCheckTimer);
    m_returnCheckTimer = 0;
    for (GCancellable** asked : {&m_choice, &m_returnCheck}) {
        if (*asked == nullptr) continue;
        g_cancellable_cancel(*asked);
        g_clear_object(asked);
    }
}

#pragma once

#include <webkit2/webkit2.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/ServiceEndpoints.h"
#include "host/recovery/LoadDeadline.h"
#include "host/recovery/RetrySchedule.h"
#include "host/recovery/ReturnCheck.h"

// Keeps the console on screen without the operator's help: a dead web process
// is replaced by a reload (within a budget), and a console that cannot be
// reached gets the host's own page, which retries with back-off (or when the
// server's Retry-After says) and, while no connection could be made, checks
// the endpoints every few seconds and loads the console as soon as one
// answers. Every retry chooses the endpoint again, so a console back on either
// one is found. A console load counts as failed by what happened to it (an
// engine error, a 5xx answer, an empty page, no first response within the
// deadline), judged by where it started, not where its redirects led. Only
// the loads the host starts are timed, and only until the console answers or
// the engine asks the operator. A certificate that the system does not trust,
// on a console origin itself (scheme, host and port of an endpoint; the
// address that failed, redirects included), is checked against the
// administrator's CA file and, when that vouches for it, allowed for its host.
class CConsoleKeeper {
public:
    // `view` shows the console; the keeper starts loading `startUrl` in it.
    CConsoleKeeper(WebKitWebView* view, const ServiceEndpoints& endpoints, std::string startUrl);
    ~CConsoleKeeper();
    CConsoleKeeper(const CConsoleKeeper&) = delete;
    CConsoleKeeper& operator=(const CConsoleKeeper&) = delete;

private:
    static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error,
                                 gpointer self);
    static gboolean OnTlsErrors(WebKitWebView* view, gchar* uri, GTlsCertificate* certificate,
                                GTlsCertificateFlags errors, gpointer self);
    static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self);
    static gboolean OnAuthenticate(WebKitWebView*, WebKitAuthenticationRequest*, gpointer self);
    static void OnBodyArrived(GObject* page, GAsyncResult* result, gpointer self);
    static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                       gpointer self);
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
    static gboolean OnRetryTimer(gpointer self);
    static gboolean OnLoadDeadline(gpointer self);
    static gboolean OnStable(gpointer self);
    static gboolean OnReturnCheckTimer(gpointer self);

    // Why the console cannot be shown, and how the host's page finds it again.
    struct Outage {
        std::string url;
        std::string reason;
        std::string advice;
        std::optional<int> retryAfter;  // seconds the server asked for
        ReturnWatch watch = ReturnWatch::RetriesOnly;
    };

    bool IsConsoleUrl(const char* uri) const;
    // A load of the host's own: timed until the console answers.
    void Load(const std::string& url);
    // Judges the main document once it has answered and once it has all arrived.
    void OnFirstResponse(WebKitWebView* view);
    void OnFinished(WebKitWebView* view);
    void ConsoleShown(const char* uri);
    // Starts or stops the deadline for what just happened to the load under way.
    void TimeLoad(LoadStep step);
    // `uri` when it is a page, else the address the load under way asked for.
    std::string PageUrl(const char* uri) const;
    // Shows the host's page for `url` and retries on its own after the next delay.
    void ShowUnreachable(const std::string& url, const std::string& reason,
                         const std::string& advice = "");
    void ShowUnreachable(const Outage& outage);
    // Connects to endpoint `index` (intranet, then public), then the next, or
    // asks for the console with HEAD; then waits for the next check.
    void CheckForReturn(size_t index);
    void NextReturnCheck();
    // Whether `certificate` was already allowed for `host` and still failed.
    bool AllowedBefore(GTlsCertificate* certificate, const std::string& host) const;
    void RetryNow();
    void OnEndpointChosen(bool intranet);
    void StopRetrying();
    void StopDeadline();
    void StopStableTimer();
    void StopBodyCheck();

    WebKitWebView* m_view;  // weak: cleared when the view goes
    const ServiceEndpoints m_endpoints;
    std::vector<std::string> m_origins;
    std::string m_consoleUrl;  // what a reload brings back
    ReloadBudget m_reloads;
    int m_attempt = 0;
    guint m_retryTimer = 0;
    GCancellable* m_choice = nullptr;  // the endpoint choice under way
    bool m_loadFailed = false;
    bool m_unreachable = false;
    // The load under way began at a console URL, wherever its redirects lead.
    bool m_loadAtConsole = false;
    std::string m_loadUrl;        // where it began
    bool m_hostLoadNext = false;  // the next load to start is the host's own
    bool m_hostLoad = false;      // the load under way is
    const int m_deadlineSeconds;
    guint m_deadline = 0;
    GCancellable* m_bodyCheck = nullptr;  // the finished page's body, being read
    ReturnWatch m_watch = ReturnWatch::RetriesOnly;
    std::string m_watchUrl;  // the console's URL a HEAD asks for
    guint m_returnCheckTimer = 0;
    GCancellable* m_returnCheck = nullptr;  // the connect check under way
    guint m_stable = 0;                     // runs while the console has not yet stayed up long
    // Certificates the CA file vouched for, by host, which the engine now allows.
    std::vector<std::pair<std::string, GTlsCertificate*>> m_allowed;
};

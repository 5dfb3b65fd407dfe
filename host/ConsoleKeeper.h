#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <utility>
#include <vector>

#include "host/ServiceEndpoints.h"
#include "host/recovery/RetrySchedule.h"

// Keeps the console on screen without the operator's help: a dead web process
// is replaced by a reload (within a budget), and a console that cannot be
// reached gets the host's own page, which retries with back-off. Every retry
// chooses the endpoint again, so a console back on either one is found. A
// console load counts as failed by what happened to it (an engine error, a
// 5xx answer, an empty page, no end within the deadline), judged by where it
// started, not where its redirects led. A certificate that the system does
// not trust, on a console origin itself (scheme, host and port of an
// endpoint; the address that failed, redirects included), is checked against
// the administrator's CA file and, when that vouches for it, allowed for its
// host.
class CConsoleKeeper {
public:
    // `view` shows the console, which starts loading `startUrl`.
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
    static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                       gpointer self);
    static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
    static gboolean OnRetryTimer(gpointer self);
    static gboolean OnLoadDeadline(gpointer self);
    static gboolean OnStable(gpointer self);

    bool IsConsoleUrl(const char* uri) const;
    // Shows the host's page for `url` and retries on its own after the next delay.
    void ShowUnreachable(const std::string& url, const std::string& reason,
                         const std::string& advice = "");
    // Whether `certificate` was already allowed for `host` and still failed.
    bool AllowedBefore(GTlsCertificate* certificate, const std::string& host) const;
    void RetryNow();
    void OnEndpointChosen(bool intranet);
    void StopRetrying();
    void StopDeadline();
    void StopStableTimer();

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
    guint m_deadline = 0;
    guint m_stable = 0;  // runs while the console has not yet stayed up long
    // Certificates the CA file vouched for, by host, which the engine now allows.
    std::vector<std::pair<std::string, GTlsCertificate*>> m_allowed;
};

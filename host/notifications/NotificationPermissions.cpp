/*
 * Answers a web view's notification permission requests at once with a caller's function, which is
 * kept on the heap for as long as the signal handler is connected.
 */
#include "host/notifications/NotificationPermissions.h"

#include <utility>

#include "base/DebugTrace.h"
#include "base/TraceText.h"

namespace {

using Decider = std::function<bool(const std::string&)>;

gboolean OnPermissionRequest(WebKitWebView* view, WebKitPermissionRequest* request,
                             gpointer decider) {
    // FALSE passes the request on to other handlers and the engine's default.
    if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
    const char* uri = webkit_web_view_get_uri(view);
    // A view without an address is asked about as an empty string, so `mayNotify` must cope with
    // one.
    const std::string page = uri != nullptr ? uri : "";
    const bool granted = (*static_cast<Decider*>(decider))(page);
    DebugTrace("Notification permission %s for %s\n", granted ? "granted" : "denied",
               TraceText(page).c_str());
    if (granted)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
}

}  // namespace

void DecideNotificationPermissions(WebKitWebView* view,
                                   std::function<bool(const std::string& pageUrl)> mayNotify) {
    // GLib runs the deleter when the handler is disconnected, at the latest with the view, so the
    // function object needs no other owner.
    g_signal_connect_data(
        view, "permission-request", G_CALLBACK(&OnPermissionRequest),
        new Decider(std::move(mayNotify)),
        +[](gpointer decider, GClosure*) { delete static_cast<Decider*>(decider); },
        GConnectFlags(0));
}

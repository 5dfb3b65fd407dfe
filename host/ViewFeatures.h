#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "host/ServiceEndpoints.h"
#include "host/notifications/DesktopNotifications.h"
#include "host/zoom/ZoomMemory.h"

// What every view of the console gets, pop-ups included: desktop
// notifications for the endpoints' pages only, the zoom memory, the trace of
// a foreign server's untrusted certificate, and the downloads' gate.
class CViewFeatures {
public:
    // `window`'s application names the desktop entry of the notifications;
    // `present` brings the window forward when the operator clicks one.
    CViewFeatures(GtkWindow* window, ServiceEndpoints endpoints, std::function<void()> present);
    CViewFeatures(const CViewFeatures&) = delete;
    CViewFeatures& operator=(const CViewFeatures&) = delete;

    void Attach(WebKitWebView* view);

private:
    const ServiceEndpoints m_endpoints;
    CDesktopNotifications m_notifications;
    CZoomMemory m_zoom;  // of every view
};

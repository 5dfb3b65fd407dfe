/*
 * Gives each web view it is handed the same set of features. The constructor builds the
 * notification and zoom objects once, so attached views share them, while Attach connects a view
 * to both and to the permission, certificate and download handling.
 */
#include "host/ViewFeatures.h"

#include <utility>
#include <vector>

#include "host/ForeignCertificates.h"
#include "host/NotificationOrigins.h"
#include "host/downloads/Downloads.h"
#include "host/notifications/NotificationPermissions.h"
#include "protocol/HostWindowTitle.h"

namespace {

// The application id is the desktop entry's name.
std::string DesktopEntryOf(GtkWindow* window) {
    GtkApplication* application = gtk_window_get_application(window);
    const char* applicationId = application != nullptr
                                    ? g_application_get_application_id(G_APPLICATION(application))
                                    : nullptr;
    return applicationId != nullptr ? applicationId : "";
}

}  // namespace

// m_endpoints is initialised first, by declaration order: the zoom memory's list is built from it,
// as the parameter has been moved from by then.
CViewFeatures::CViewFeatures(GtkWindow* window, ServiceEndpoints endpoints,
                             std::function<void()> present)
    : m_endpoints(std::move(endpoints)),
      m_notifications(kHostWindowTitle, DesktopEntryOf(window), std::move(present)),
      m_zoom(ZoomLevelsFile(),
             std::vector<std::string>{m_endpoints.intranetUrl, m_endpoints.publicUrl}) {}

void CViewFeatures::Attach(WebKitWebView* view) {
    // The lambda holds its own copy of the endpoints, so its answers do not depend on this
    // object's lifetime.
    DecideNotificationPermissions(view, [endpoints = m_endpoints](const std::string& page) {
        return MayShowNotifications(page, endpoints);
    });
    m_notifications.Attach(view);
    m_zoom.Attach(view);
    TraceForeignCertificateFailures(view, m_endpoints);
    CDownloads::Attach(view);
}

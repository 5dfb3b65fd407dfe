#include "app/HostClaim.h"

#include <gdk/gdkx.h>

#include "app/SessionBus.h"
#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "platform/HostSelection.h"
#include "platform/RuntimeLock.h"
#include "protocol/HostWindowTitle.h"

namespace {

std::string LockPath(GdkDisplay* display) {
    // `wayland-1` gives `varnholt-wayland-1.lock`; a display named by a path, `/run/w-1`, gives
    // `varnholt-_run_w-1.lock`.
    const std::string name = display != nullptr ? gdk_display_get_name(display) : "";
    gchar* file = g_strdup_printf("varnholt-%s.lock", name.c_str());
    // A display name is no path: its separators are kept out of the file name.
    g_strdelimit(file, "/", '_');
    gchar* path = g_build_filename(g_get_user_runtime_dir(), file, nullptr);
    std::string result = path;
    g_free(path);
    g_free(file);
    return result;
}

}  // namespace

CHostClaim::CHostClaim(GApplication* application) : m_application(application) {}

// Defined here because the header only forward-declares the classes that the unique_ptr members
// delete.
CHostClaim::~CHostClaim() = default;

bool CHostClaim::HeldByAnother() {
    if (HasDesktopSessionBus()) {
        GError* error = nullptr;
        if (g_application_register(m_application, nullptr, &error)) {
            m_onBus = true;
            return g_application_get_is_remote(m_application);
        }
        DebugTrace("Session bus unusable: %s\n", TraceText(error->message).c_str());
        g_clear_error(&error);
    }
    GdkDisplay* display = gdk_display_get_default();
    if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
        m_selection = std::make_unique<HostSelection>();
        return m_selection->Take() == HostSelection::Claim::HeldByAnother;
    }
    m_lock = std::make_unique<RuntimeLock>(LockPath(display));
    return !m_lock->Take();
}

void CHostClaim::HandOver() {
    if (m_onBus) {
        // On a start that lost, running the application activates the running
        // one, waits until the request has gone out and leaves the bus, which
        // an application must before it is destroyed.
        g_application_run(m_application, 0, nullptr);
    } else if (m_selection != nullptr) {
        m_selection->BringOwnerForward(kHostWindowTitle);
    }
}

void CHostClaim::PublishMainWindow(GtkWidget* window) {
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    if (m_selection != nullptr && gdkWindow != nullptr && GDK_IS_X11_WINDOW(gdkWindow))
        m_selection->PublishHostWindow(GDK_WINDOW_XID(gdkWindow));
}

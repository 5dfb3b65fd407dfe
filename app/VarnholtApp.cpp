#include "app/VarnholtApp.h"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/HostClaim.h"
#include "app/InstanceGuard.h"
#include "app/StopSignals.h"
#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "host/StartupSteps.h"
#include "host/VarnholtDlg.h"
#include "platform/ProcessInfo.h"
#include "platform/Supervision.h"

CVarnholtApp& CVarnholtApp::Instance() {
    static CVarnholtApp theApp;
    return theApp;
}

CVarnholtApp::CVarnholtApp() = default;

CVarnholtApp::~CVarnholtApp() {
    m_claim.reset();
    if (m_application != nullptr) g_object_unref(m_application);
}

void CVarnholtApp::RunInstanceGuard() {
    std::string own, parent;
    uint32_t parentId = GetParentProcessId(static_cast<uint32_t>(getpid()));
    // The supervisor and its host are one host: the father is whoever started the pair.
    if (IsSupervised()) parentId = GetParentProcessId(parentId);
    GetProcessExePath(static_cast<uint32_t>(getpid()), own);
    GetProcessExePath(parentId, parent);
    // Paths are whatever the file system holds; traced escaped, one line each.
    const std::string ownText = TraceText(own), parentText = TraceText(parent);
    DebugTrace("Me:%s;Father:%s\n", ownText.c_str(), parentText.c_str());
    m_application = gtk_application_new(kApplicationId, G_APPLICATION_FLAGS_NONE);
    m_claim = std::make_unique<CHostClaim>(G_APPLICATION(m_application));
    if (!InstanceGuardPasses(own, parent, [this] { return m_claim->HeldByAnother(); })) {
        m_claim->HandOver();
        DebugTrace("EXIT Me:%s;Father:%s\n", ownText.c_str(), parentText.c_str());
        exit(0);
    }
    // A copy the guard let pass without a claim, or one that runs without a
    // session bus, is an application of its own that takes no bus name.
    if (!g_application_get_is_registered(G_APPLICATION(m_application))) {
        g_application_set_flags(G_APPLICATION(m_application), G_APPLICATION_NON_UNIQUE);
        g_application_register(G_APPLICATION(m_application), nullptr, nullptr);
    }
}

bool CVarnholtApp::InitInstance(const ServiceEndpoints& endpoints) {
    ChoosePagePaintingBeforeThreads();
    // The sandbox's trial run needs no display; it overlaps the toolkit's start.
    StartSandboxProbeBeforeToolkit();
    // The toolkit chooses the display (Wayland, else X11; GDK_BACKEND
    // decides otherwise). Opening it makes no window, so a second copy still
    // ends without one.
    if (!gtk_init_check(nullptr, nullptr)) {
        DebugTrace("varnholt: cannot open a display\n");
        m_exitCode = 1;
        return false;
    }
    // After the toolkit's start, which derives the class from the program's
    // name with a capital first letter.
    gdk_set_program_class(kApplicationId);
    RunInstanceGuard();

    GdkMonitor* primary = gdk_display_get_primary_monitor(gdk_display_get_default());
    if (primary == nullptr) primary = gdk_display_get_monitor(gdk_display_get_default(), 0);
    GdkRectangle screen{}, work{};
    if (primary != nullptr) {
        gdk_monitor_get_geometry(primary, &screen);
        gdk_monitor_get_workarea(primary, &work);
    }
    m_nScreenHeight = screen.height;
    m_nScreenWidth = screen.width;

    {
        CVarnholtDlg dlg(endpoints, m_nScreenWidth, m_nScreenHeight,
                         {work.x, work.y, work.x + work.width, work.y + work.height});
        dlg.OnWindowCreated([this](GtkWidget* window) {
            m_claim->PublishMainWindow(window);
            CloseOnStopSignals(window);
        });
        // A later start handed its activation over: the console comes forward
        // and the launcher's start-up sequence, whose id came with it, ends.
        const gulong activated = g_signal_connect_swapped(m_application, "activate",
                                                          G_CALLBACK(+[](CVarnholtDlg* shown) {
                                                              shown->Present();
                                                              gdk_notify_startup_complete();
                                                          }),
                                                          &dlg);
        dlg.DoModal(m_application);
        g_signal_handler_disconnect(m_application, activated);
    }
    return false;
}

int CVarnholtApp::ExitInstance() {
    return m_exitCode;
}

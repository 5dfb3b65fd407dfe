#include "app/VarnholtApp.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "app/InstanceGuard.h"
#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "host/VarnholtDlg.h"
#include "platform/HostSelection.h"
#include "platform/ProcessInfo.h"
#include "protocol/HostWindowTitle.h"

CVarnholtApp& CVarnholtApp::Instance() {
    static CVarnholtApp theApp;
    return theApp;
}

CVarnholtApp::CVarnholtApp() = default;
CVarnholtApp::~CVarnholtApp() = default;

void CVarnholtApp::RunInstanceGuard() {
    std::string own, parent;
    const uint32_t parentId = GetParentProcessId(static_cast<uint32_t>(getpid()));
    GetProcessExePath(static_cast<uint32_t>(getpid()), own);
    GetProcessExePath(parentId, parent);
    // Paths are whatever the file system holds; traced escaped, one line each.
    const std::string ownText = TraceText(own), parentText = TraceText(parent);
    DebugTrace("Me:%s;Father:%s\n", ownText.c_str(), parentText.c_str());
    m_claim = std::make_unique<HostSelection>();
    const auto anotherHostRuns = [this] {
        return m_claim->Take() == HostSelection::Claim::HeldByAnother;
    };
    if (!InstanceGuardPasses(own, parent, anotherHostRuns)) {
        m_claim->BringOwnerForward(kHostWindowTitle);
        DebugTrace("EXIT Me:%s;Father:%s\n", ownText.c_str(), parentText.c_str());
        exit(0);
    }
}

bool CVarnholtApp::InitInstance(const ServiceEndpoints& endpoints) {
    // Runs before the toolkit opens its display, so a second copy ends without
    // any window of its own.
    RunInstanceGuard();

    // The window search, the copy-data transport and the frame all speak X11.
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) {
        DebugTrace("varnholt: cannot open the X display\n");
        m_exitCode = 1;
        return false;
    }

    GdkMonitor* primary = gdk_display_get_primary_monitor(gdk_display_get_default());
    if (primary == nullptr) primary = gdk_display_get_monitor(gdk_display_get_default(), 0);
    GdkRectangle screen{};
    if (primary != nullptr) gdk_monitor_get_geometry(primary, &screen);
    m_nScreenHeight = screen.height;
    m_nScreenWidth = screen.width;

    {
        CVarnholtDlg dlg(endpoints, m_nScreenWidth, m_nScreenHeight);
        // The claim names the main window, so the bridge finds it without a search.
        dlg.OnWindowCreated([this](unsigned long window) {
            if (m_claim) m_claim->PublishHostWindow(window);
        });
        dlg.DoModal();
    }
    return false;
}

int CVarnholtApp::ExitInstance() {
    return m_exitCode;
}

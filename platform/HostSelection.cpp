#include "platform/HostSelection.h"

#include <X11/Xatom.h>
#include <unistd.h>

#include <string>

#include "platform/HostMark.h"
#include "platform/TopLevelWindows.h"
#include "platform/XErrorTrap.h"

namespace {

// The owner's process id, which names the process whose window comes forward.
constexpr const char* kPidProperty = "_NET_WM_PID";

bool ReadPid(Display* display, Window window, long* pid) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    XErrorTrap trap(display);
    const int status =
        XGetWindowProperty(display, window, XInternAtom(display, kPidProperty, False), 0, 1, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data);
    const bool found = status == Success && !trap.Failed() && data != nullptr &&
                       type == XA_CARDINAL && format == 32 && count == 1;
    if (found) *pid = *reinterpret_cast<long*>(data);
    if (data != nullptr) XFree(data);
    return found;
}

}  // namespace

std::string HostSelectionName(Display* display) {
    return "_VARNHOLT_HOST_S" + std::to_string(DefaultScreen(display));
}

HostSelection::HostSelection() : m_display(XOpenDisplay(nullptr)) {
    if (m_display == nullptr) return;
    m_selection = XInternAtom(m_display, HostSelectionName(m_display).c_str(), False);
}

void HostSelection::PublishHostWindow(Window window) {
    if (m_owner == 0) return;
    XChangeProperty(m_display, m_owner, XInternAtom(m_display, kHostWindowProperty, False),
                    XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&window),
                    1);
    XFlush(m_display);
}

HostSelection::~HostSelection() {
    if (m_display != nullptr) XCloseDisplay(m_display);
}

HostSelection::Claim HostSelection::Take() {
    if (m_display == nullptr) return Claim::NoDisplay;
    if (m_owner != 0) return Claim::Taken;
    const Atom pidProperty = XInternAtom(m_display, kPidProperty, False);
    // Look and take as one step: no other client's request runs in between.
    XGrabServer(m_display);
    if (XGetSelectionOwner(m_display, m_selection) == 0) {
        // An unmapped window that only carries the claim and the owner's pid;
        // a copy that loses creates none.
        const Window owner =
            XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), -1, -1, 1, 1, 0, 0, 0);
        const long pid = getpid();
        XChangeProperty(m_display, owner, pidProperty, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XSetSelectionOwner(m_display, m_selection, owner, CurrentTime);
        if (XGetSelectionOwner(m_display, m_selection) == owner) m_owner = owner;
    }
    XUngrabServer(m_display);
    XSync(m_display, False);
    return m_owner != 0 ? Claim::Taken : Claim::HeldByAnother;
}

bool HostSelection::BringOwnerForward(const std::string& title) {
    if (m_display == nullptr) return false;
    const Window owner = XGetSelectionOwner(m_display, m_selection);
    long pid = 0;
    if (owner == 0 || !ReadPid(m_display, owner, &pid)) return false;
    for (const Window window : FindTopLevelWindows(m_display, title)) {
        long windowPid = 0;
        if (!ReadPid(m_display, window, &windowPid) || windowPid != pid) continue;
        // Only the main window: a pop-up of the host may carry its title too.
        if (!ReadHostMark(m_display, window)) continue;
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        // Source 2 (a pager, acting for the user): window managers grant it
        // even to a window that was not the last one used.
        event.xclient.data.l[0] = 2;
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, DefaultRootWindow(m_display), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XSync(m_display, False);
        return true;
    }
    return false;
}

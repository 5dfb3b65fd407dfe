#pragma once

#include <gtk/gtk.h>

#include <memory>
#include <string>

class HostSelection;
class RuntimeLock;

// The application id: the desktop entry's name, the Wayland app id and the
// window class, so that launchers, docks and window lists pair the window
// with its entry.
constexpr const char* kApplicationId = "io.github.varnholt.Console";

// The running host's claim. On the session bus it is the application id's
// name, which GtkApplication owns; without a session bus it is the display's
// X selection on X11, or a lock in the user's runtime folder on any other
// display (Wayland): one host per display and user either way.
class CHostClaim {
public:
    // `application` is registered here when the session bus is reachable.
    explicit CHostClaim(GApplication* application);
    ~CHostClaim();
    CHostClaim(const CHostClaim&) = delete;
    CHostClaim& operator=(const CHostClaim&) = delete;

    // True when another host holds the claim.
    bool HeldByAnother();

    // For a start that lost: the running host presents its window (through
    // the bus with this start's activation, which completes the launcher's
    // start-up sequence, or through the window manager on X11). Returns once
    // the request has gone out.
    void HandOver();

    // Names the main window on the X selection, where that is the claim.
    void PublishMainWindow(GtkWidget* window);

private:
    GApplication* m_application;
    bool m_onBus = false;
    std::unique_ptr<HostSelection> m_selection;
    std::unique_ptr<RuntimeLock> m_lock;
};

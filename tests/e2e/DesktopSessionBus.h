#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// A session bus as a desktop runs it: dbus-daemon with the system's session
// configuration, so that it starts the accessibility bus on request, in a
// process group of its own that ends with it.
class DesktopSessionBus {
public:
    // `runtimeFolder`: the desktop's XDG_RUNTIME_DIR.
    explicit DesktopSessionBus(const std::string& runtimeFolder);
    ~DesktopSessionBus();  // ends the bus and all it started
    DesktopSessionBus(const DesktopSessionBus&) = delete;
    DesktopSessionBus& operator=(const DesktopSessionBus&) = delete;

    // "DBUS_SESSION_BUS_ADDRESS=..." for the host's environment.
    std::string Environment() const { return "DBUS_SESSION_BUS_ADDRESS=" + m_address; }
    // Asks for the accessibility bus, as the desktop does at log-in, which
    // starts it; empty when none answers.
    std::string AccessibilityBusAddress() const;
    // The processes of the applications registered on the accessibility bus.
    std::vector<pid_t> AccessibleApplications() const;

private:
    pid_t m_daemon = -1;
    std::string m_address;
};

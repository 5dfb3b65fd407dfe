#pragma once

// Include after gtest (Xlib macros).
#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

// The bare engine window (BareEngineWindow.cpp) showing one page: what the
// host's pages are compared with. Its standard error goes to a file.
class BareWindowProcess {
public:
    // `forked`: the window runs in a child forked at the start of main.
    explicit BareWindowProcess(const std::string& url, bool forked = false);
    ~BareWindowProcess();  // kills the program
    BareWindowProcess(const BareWindowProcess&) = delete;
    BareWindowProcess& operator=(const BareWindowProcess&) = delete;

    // Waits for its shown window; 0 on time-out.
    Window WaitForWindow(Display* display, int timeoutMs);
    pid_t Pid() const { return m_pid; }
    // The process that shows the window: Pid(), or its forked child.
    pid_t WindowPid() const;

private:
    pid_t m_pid = -1;
    bool m_forked = false;
};

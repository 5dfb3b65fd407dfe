#pragma once

// Include after gtest (Xlib macros).
#include <X11/Xlib.h>
#include <sys/types.h>

#include <string>

// The bare engine window (BareEngineWindow.cpp) showing one page: what the
// host's pages are compared with. Its standard error goes to a file.
class BareWindowProcess {
public:
    explicit BareWindowProcess(const std::string& url);
    ~BareWindowProcess();  // kills the program
    BareWindowProcess(const BareWindowProcess&) = delete;
    BareWindowProcess& operator=(const BareWindowProcess&) = delete;

    // Waits for its shown window; 0 on time-out.
    Window WaitForWindow(Display* display, int timeoutMs);
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid = -1;
};

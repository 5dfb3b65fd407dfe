#pragma once

// Include after gtest (Xlib macros).
#include <X11/Xlib.h>
#include <sys/types.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

// The real host executable, copied with its web extension into an empty
// folder of its own and started there; standard error goes to a file.
class HostProcess {
public:
    // `exe`: the built executable (its web-extension folder lies beside it).
    // `subfolder`: where below the empty folder the copy goes, if not in it.
    explicit HostProcess(const std::string& exe, const std::string& subfolder = "");
    ~HostProcess();  // kills the host if it still runs
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // `environment`: extra NAME=value entries for the host (and its web
    // processes); `closeStandardError` starts it with descriptor 2 closed.
    pid_t Start(const std::vector<std::string>& environment = {}, bool closeStandardError = false);
    // The copy's folder.
    const std::string& Folder() const { return m_folder; }
    std::string Trace() const;
    // How often `text` occurs in the trace so far.
    int TraceCount(const std::string& text) const;
    // Waits until the trace holds `text`.
    bool WaitForTrace(const std::string& text, int timeoutMs = 30000) const;
    // Waits for the process to end; its wait status, or -1 on time-out.
    int WaitForExit(int timeoutMs = 30000);
    bool Running();
    // The process the test started: the supervisor, which runs the host.
    pid_t Pid() const { return m_pid; }
    // The host itself, the supervisor's child: the pid in its trace lines.
    // While there is none (it ended, or is being started again), the last one
    // seen; 0 before any.
    pid_t HostPid() const;

private:
    TempDir m_dir;
    mutable pid_t m_hostPid = 0;
    std::string m_folder;
    std::string m_exe;
    // Reaps the process once it has ended, keeping its wait status.
    bool Ended();

    pid_t m_pid = -1;
    int m_status = -1;  // wait status once reaped
};

// The host's top-level client window, once it is shown (0 on time-out).
Window WaitForHostWindow(Display* display, int timeoutMs);

// Mapped override-redirect windows on the root: menus and other pop-ups.
std::set<Window> MappedPopups(Display* display);

// Window geometry in root coordinates.
struct WindowGeometry {
    int x = 0, y = 0, width = 0, height = 0;
};
WindowGeometry GetWindowGeometry(Display* display, Window window);

// Pixel colour of the screen at (x, y), as 0xRRGGBB.
unsigned long ScreenPixel(Display* display, int x, int y);

bool HasNetWmState(Display* display, Window window, const char* state);

// Descendants of `pid` at any depth.
std::vector<pid_t> DescendantsOf(pid_t pid);
// Descendants of `pid` that run WebKit's web process.
std::vector<pid_t> WebProcessesOf(pid_t pid);
// True while process `pid` holds a file descriptor open on `path`.
bool HoldsFileOpen(pid_t pid, const std::string& path);
// True while `pid` exists and is not a zombie.
bool ProcessAlive(pid_t pid);

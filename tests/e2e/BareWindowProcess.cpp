/*
 * Runs the bare engine window program as a child process for the life of the object: the
 * constructor forks and executes it, WaitForWindow polls for its window by title, and the
 * destructor sends SIGTERM and reaps it.
 */
#include "tests/e2e/BareWindowProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ProcessInfo.h"
#include "platform/TopLevelWindows.h"
#include "tests/e2e/HostProcess.h"
#include "tests/support/TestDisplay.h"

BareWindowProcess::BareWindowProcess(const std::string& url, bool forked) : m_forked(forked) {
    m_pid = fork();
    if (m_pid == 0) {
        execl(VH_BARE_WINDOW_EXE, VH_BARE_WINDOW_EXE, url.c_str(),
              forked ? "--forked" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit ends the child without running the exit handlers
        // copied from the test process.
        _exit(127);
    }
}

pid_t BareWindowProcess::WindowPid() const {
    if (!m_forked) return m_pid;
    for (const pid_t child : DescendantsOf(m_pid)) {
        // Deeper descendants are skipped: the window's process is a direct child that still runs
        // the same executable.
        if (GetParentProcessId(static_cast<uint32_t>(child)) != static_cast<uint32_t>(m_pid))
            continue;
        std::string exe;
        GetProcessExePath(static_cast<uint32_t>(child), exe);
        if (exe == VH_BARE_WINDOW_EXE) return child;
    }
    return 0;
}

BareWindowProcess::~BareWindowProcess() {
    if (m_pid <= 0) return;
    // Its web processes end with it: the engine's children follow their parent's end.
    kill(m_pid, SIGTERM);
    waitpid(m_pid, nullptr, 0);
}

Window BareWindowProcess::WaitForWindow(Display* display, int timeoutMs) {
    Window found = None;
    WaitUntil(
        [&] {
            found = FindShownTopLevelWindow(display, "Bare engine window");
            return found != None;
        },
        timeoutMs);
    return found;
}

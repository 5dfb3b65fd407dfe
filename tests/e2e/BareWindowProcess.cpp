#include "tests/e2e/BareWindowProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/TopLevelWindows.h"
#include "tests/support/TestDisplay.h"

BareWindowProcess::BareWindowProcess(const std::string& url) {
    m_pid = fork();
    if (m_pid == 0) {
        execl(VH_BARE_WINDOW_EXE, VH_BARE_WINDOW_EXE, url.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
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

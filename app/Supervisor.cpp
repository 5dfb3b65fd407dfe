#include "app/Supervisor.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "base/DebugTrace.h"
#include "platform/Supervision.h"

namespace {

int64_t NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What the host left in the pipe about its end.
void ReadNotices(int noticeFd, HostEnd& end) {
    char byte;
    while (read(noticeFd, &byte, 1) == 1) {
        if (byte == kDeliberateEndNotice) end.asked = true;
        if (byte == kOwnExitNotice) end.ownExit = true;
    }
}

[[noreturn]] void EndAs(const HostEnd& end) {
    if (!end.bySignal) _exit(end.code);
    // Whoever started the host sees the end it had, signal 9 for the exit command.
    signal(end.code, SIG_DFL);
    kill(getpid(), end.code);
    _exit(128 + end.code);
}

}  // namespace

bool ChosenEnd(const HostEnd& end) {
    return end.asked || (!end.bySignal && end.ownExit);
}

bool CRelaunchPolicy::Relaunch(const HostEnd& end, int64_t nowMs) {
    if (ChosenEnd(end)) return false;
    while (!m_relaunches.empty() && m_relaunches.front() <= nowMs - kWindowMs)
        m_relaunches.pop_front();
    if (static_cast<int>(m_relaunches.size()) >= kRelaunches) return false;
    m_relaunches.push_back(nowMs);
    return true;
}

int SuperviseHost(const std::function<int()>& runHost) {
    int notice[2];
    if (pipe2(notice, O_CLOEXEC) != 0) return runHost();
    fcntl(notice[0], F_SETFL, O_NONBLOCK);
    const pid_t supervisor = getpid();
    CRelaunchPolicy policy;
    for (;;) {
        const pid_t host = fork();
        if (host < 0) {
            close(notice[0]);
            close(notice[1]);
            return runHost();
        }
        if (host == 0) {
            // The host never outlives its supervisor.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != supervisor) _exit(1);
            close(notice[0]);
            SetSupervisorNotice(notice[1]);
            return runHost();
        }
        int status = 0;
        while (waitpid(host, &status, 0) < 0 && errno == EINTR) {
        }
        HostEnd end;
        end.bySignal = WIFSIGNALED(status);
        end.code = end.bySignal ? WTERMSIG(status) : WEXITSTATUS(status);
        ReadNotices(notice[0], end);
        // "by signal 6"; "with status 1 outside its own exit", as the toolkit
        // ends a host whose display connection is gone.
        const std::string how =
            end.bySignal ? "by signal " + std::to_string(end.code)
                         : "with status " + std::to_string(end.code) + " outside its own exit";
        if (!policy.Relaunch(end, NowMs())) {
            if (!ChosenEnd(end))
                DebugTrace("Host ended %s again; not starting it again\n", how.c_str());
            EndAs(end);
        }
        DebugTrace("Host ended %s; starting it again\n", how.c_str());
    }
}

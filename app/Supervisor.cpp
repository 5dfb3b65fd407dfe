#include "app/Supervisor.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/DebugTrace.h"
#include "host/SandboxInstanceFolders.h"
#include "platform/ProcessInfo.h"
#include "platform/Supervision.h"

extern char** environ;

namespace {

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};

int64_t NowMs() {
    // Monotonic, so setting the system clock cannot stretch or shrink the relaunch window.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool IsStopSignal(int signal) {
    for (const int stop : kStopSignals)
        if (signal == stop) return true;
    return false;
}

// Signals reach the supervisor through a pipe: a handler, unlike a blocked
// mask, also catches those that land on a thread a library started before main.
int g_signalPipe[2] = {-1, -1};

void OnSignal(int signal) {
    const int saved = errno;
    const auto number = static_cast<unsigned char>(signal);
    (void)!write(g_signalPipe[1], &number, 1);
    errno = saved;
}

void ReleaseSignals() {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) ::signal(signal, SIG_DFL);
    close(g_signalPipe[0]);
    close(g_signalPipe[1]);
}

bool CatchSignals() {
    if (pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction action {};
    action.sa_handler = &OnSignal;
    action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&action.sa_mask);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP, SIGCHLD}) sigaction(signal, &action, nullptr);
    return true;
}

// This program's file, by its path, so that the host's process name is the
// program's (ps, a desktop's task list) rather than "exe"; the link itself once
// the path names another file (an update replaced it) or none.
std::string ProgramFile() {
    std::string path;
    GetProcessExePath(static_cast<uint32_t>(getpid()), path);
    struct stat named {};
    struct stat running {};
    if (path.empty() || stat(path.c_str(), &named) != 0 || stat("/proc/self/exe", &running) != 0 ||
        named.st_dev != running.st_dev || named.st_ino != running.st_ino)
        return "/proc/self/exe";
    return path;
}

// Starts this program again with `marker` added to its environment; it dies
// with the supervisor. -1 when no child could be made.
pid_t StartFreshCopy(char** argv, const std::string& marker, int keptFd) {
    const std::string program = ProgramFile();
    std::vector<char*> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) environment.push_back(*entry);
    std::string entry = marker;
    environment.push_back(entry.data());
    environment.push_back(nullptr);
    const pid_t supervisor = getpid();
    const pid_t child = fork();
    if (child != 0) return child;
    // Only what is safe between fork and exec: the engine's threads are not here.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != supervisor) _exit(1);
    if (keptFd >= 0) fcntl(keptFd, F_SETFD, 0);
    execve(program.c_str(), argv, environment.data());
    _exit(127);
}

// Waits for `child` to end, passing stop signals on to it; ends it when it
// has not closed kStopGraceMs after the first. `stopSignal` gets that signal.
int WaitForChild(pid_t child, int& stopSignal) {
    int64_t killAt = -1;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child || (ended < 0 && errno == ECHILD)) return status;
        const int64_t now = NowMs();
        if (killAt >= 0 && now >= killAt) {
            DebugTrace("Host did not close within %d s; ending it\n", kStopGraceMs / 1000);
            kill(child, SIGKILL);
            killAt = -1;
        }
        pollfd ready{g_signalPipe[0], POLLIN, 0};
        poll(&ready, 1, killAt < 0 ? -1 : static_cast<int>(killAt - now));
        unsigned char signal = 0;
        while (read(g_signalPipe[0], &signal, 1) == 1) {
            if (!IsStopSignal(signal)) continue;
            kill(child, signal);
            if (stopSignal != 0) continue;
            DebugTrace("Supervisor got signal %d; closing the host\n", signal);
            stopSignal = signal;
            killAt = NowMs() + kStopGraceMs;
        }
    }
}

void ReadNotices(int noticeFd, HostEnd& end) {
    char notice = 0;
    while (read(noticeFd, &notice, 1) == 1) {
        end.asked = end.asked || notice == kNoticeDeliberateEnd;
        end.shown = end.shown || notice == kNoticeConsoleShown;
        end.ownExit = end.ownExit || notice == kNoticeOwnExit;
    }
}

[[noreturn]] void EndAs(const HostEnd& end) {
    if (!end.bySignal) _exit(end.code);
    // Whoever started the host sees the end it had, signal 9 for the exit command.
    signal(end.code, SIG_DFL);
    kill(getpid(), end.code);
    // Reached only if the signal did not end the process; signal 9 then gives status 137.
    _exit(128 + end.code);
}

// A fresh copy shows the operator why the console does not come; the
// supervisor ends once it is read.
void StartTeller(char** argv, int signal) {
    const pid_t teller =
        StartFreshCopy(argv, std::string(kStartFailureVariable) + "=" + std::to_string(signal), -1);
    int ignored = 0;
    if (teller > 0) WaitForChild(teller, ignored);
}

}  // namespace

bool IsCrashSignal(int signal) {
    switch (signal) {
        case SIGSEGV:
        case SIGBUS:
        case SIGILL:
        case SIGFPE:
        case SIGABRT:
        case SIGTRAP:
        case SIGSYS: return true;
        default: return false;
    }
}

AfterHostEnd CRelaunchPolicy::After(const HostEnd& end, int64_t nowMs) {
    const bool lostDisplay = !end.bySignal && end.code != 0 && !end.ownExit;
    if (!lostDisplay && (!end.bySignal || end.asked || !IsCrashSignal(end.code)))
        return AfterHostEnd::End;
    if (lostDisplay || end.shown) {
        m_failuresAtStart = 0;
    } else {
        m_failuresAtStart = end.code == m_failureSignal ? m_failuresAtStart + 1 : 1;
        m_failureSignal = end.code;
        if (m_failuresAtStart >= kFailuresAtStart) return AfterHostEnd::Tell;
    }
    while (!m_relaunches.empty() && m_relaunches.front() <= nowMs - kWindowMs)
        m_relaunches.pop_front();
    if (static_cast<int>(m_relaunches.size()) >= kRelaunches) return AfterHostEnd::End;
    m_relaunches.push_back(nowMs);
    return AfterHostEnd::Relaunch;
}

int SuperviseHost(char** argv, const std::function<int()>& runHost) {
    int notice[2];
    if (pipe2(notice, O_CLOEXEC | O_NONBLOCK) != 0) return runHost();
    if (!CatchSignals()) {
        close(notice[0]);
        close(notice[1]);
        return runHost();
    }
    const std::string marker =
        std::string(kSupervisorNoticeVariable) + "=" + std::to_string(notice[1]);
    CRelaunchPolicy policy;
    HostEnd end;
    for (bool first = true;; first = false) {
        const pid_t host = StartFreshCopy(argv, marker, notice[1]);
        if (host < 0) {
            if (!first) EndAs(end);
            ReleaseSignals();
            close(notice[0]);
            close(notice[1]);
            return runHost();
        }
        int stopSignal = 0;
        const int status = WaitForChild(host, stopSignal);
        RemoveSandboxInstanceFolders(host);
        end = HostEnd{};
        end.bySignal = WIFSIGNALED(status);
        end.code = end.bySignal ? WTERMSIG(status) : WEXITSTATUS(status);
        ReadNotices(notice[0], end);
        if (stopSignal != 0) _exit(end.bySignal ? 128 + stopSignal : end.code);
        // "by signal 6"; "with status 1 outside its own exit", as the toolkit
        // ends a host whose display connection is gone.
        const std::string how =
            end.bySignal ? "by signal " + std::to_string(end.code)
                         : "with status " + std::to_string(end.code) + " outside its own exit";
        switch (policy.After(end, NowMs())) {
            case AfterHostEnd::Relaunch:
                DebugTrace("Host ended %s; starting it again\n", how.c_str());
                continue;
            case AfterHostEnd::Tell:
                DebugTrace(
                    "Host ended by signal %d at start %d times in a row; not starting it "
                    "again\n",
                    end.code, CRelaunchPolicy::kFailuresAtStart);
                StartTeller(argv, end.code);
                break;
            case AfterHostEnd::End:
                if (end.bySignal ? IsCrashSignal(end.code) && !end.asked
                                 : end.code != 0 && !end.ownExit)
                    DebugTrace("Host ended %s again; not starting it again\n", how.c_str());
                break;
        }
        EndAs(end);
    }
}

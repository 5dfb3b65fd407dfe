#pragma once

#include <cstdint>
#include <deque>
#include <functional>

// How a host process ended, as its supervisor sees it.
struct HostEnd {
    bool bySignal = false;
    int code = 0;        // exit status, or the signal
    bool asked = false;  // the host announced its end (the exit command)
    bool shown = false;  // the host had shown a page before it ended
    // It ended through exit() (it returned from its run, or chose to stop);
    // the toolkit ends a host whose display connection is gone (a Wayland
    // protocol error, a lost X server) with a bare _exit(1).
    bool ownExit = false;
};

// What the supervisor does once its host has ended.
enum class AfterHostEnd {
    End,       // ends the way the host ended
    Relaunch,  // starts the host again
    Tell,      // tells the operator the host cannot start, then ends
};

// True for the signals of a crash (or of the engine aborting its process);
// every other signal, SIGKILL included, is someone asking the host to stop.
bool IsCrashSignal(int signal);

// The supervisor starts the host again only after a crash signal the host did
// not ask for, or an exit with a failure status that was not its own (the
// display connection lost), and at most kRelaunches times in any kWindowMs. A host that
// crashes the same way kFailuresAtStart times in a row before showing any
// page will not start: the operator is told instead.
class CRelaunchPolicy {
public:
    static constexpr int kRelaunches = 3;
    static constexpr int64_t kWindowMs = 60000;
    static constexpr int kFailuresAtStart = 3;

    AfterHostEnd After(const HostEnd& end, int64_t nowMs);

private:
    std::deque<int64_t> m_relaunches;
    int m_failuresAtStart = 0;
    int m_failureSignal = 0;
};

// How long the host has to close after a stop signal reached the supervisor,
// before the supervisor ends it.
constexpr int kStopGraceMs = 10000;

// Starts this program again as the host (a fresh image, `argv` as given) and
// starts it again as the policy says; forwards SIGTERM, SIGINT and SIGHUP to
// it. Never returns: ends the way the host last ended (its status, or its
// signal). Where no child can be started, returns `runHost()` run here.
int SuperviseHost(char** argv, const std::function<int()>& runHost);

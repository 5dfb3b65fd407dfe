#pragma once

#include <cstdint>
#include <deque>
#include <functional>

// How a host process ended, as its supervisor sees it.
struct HostEnd {
    bool bySignal = false;
    int code = 0;        // exit status, or the signal
    bool asked = false;  // the host announced its end (the exit command)
    // It exited through its own exit path (it returned from its run, or chose
    // to stop); the toolkit ends a host whose display connection is gone (a
    // Wayland protocol error, a lost X server connection) with a bare status 1.
    bool ownExit = false;
};

// True for an end the host chose: the exit command, or its own exit.
bool ChosenEnd(const HostEnd& end);

// Whether the supervisor starts the host again: only after an end the host
// did not choose (a signal it did not ask for: a crash, an abort of the
// engine; an exit not its own: the display connection lost), and at most
// kRelaunches times in any kWindowMs. `relaunches` holds the times of earlier ones and
// gets this one when it is allowed.
class CRelaunchPolicy {
public:
    static constexpr int kRelaunches = 3;
    static constexpr int64_t kWindowMs = 60000;

    bool Relaunch(const HostEnd& end, int64_t nowMs);

private:
    std::deque<int64_t> m_relaunches;
};

// Runs `runHost` in a child process, which dies with this one, and starts it
// again as the policy says. Returns the child's result in the child; in this
// process it ends the way the host last ended (its status, or its signal).
// Without a child process `runHost` runs here.
int SuperviseHost(const std::function<int()>& runHost);

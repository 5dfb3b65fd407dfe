#include <gtest/gtest.h>
#include <signal.h>

#include "app/Supervisor.h"

namespace {

// `own`: through the host's own exit.
HostEnd Exited(int code, bool own = true) {
    return {false, code, false, own};
}
HostEnd Signalled(int signal, bool asked = false) {
    return {true, signal, asked, false};
}

TEST(RelaunchPolicy, OnlyAnEndTheHostDidNotChooseStartsItAgain) {
    CRelaunchPolicy policy;
    EXPECT_FALSE(policy.Relaunch(Exited(0), 0));                 // the window was closed
    EXPECT_FALSE(policy.Relaunch(Exited(1), 0));                 // no display to start on
    EXPECT_FALSE(policy.Relaunch(Signalled(SIGKILL, true), 0));  // the exit command
    EXPECT_TRUE(policy.Relaunch(Signalled(SIGABRT), 0));         // the engine aborted
    EXPECT_TRUE(policy.Relaunch(Signalled(SIGSEGV), 0));
    EXPECT_TRUE(policy.Relaunch(Signalled(SIGKILL), 0));  // killed from outside
    // The toolkit ended it: its display connection was lost.
    EXPECT_TRUE(CRelaunchPolicy().Relaunch(Exited(1, false), 0));
}

TEST(RelaunchPolicy, AtMostThreeTimesInAnyMinute) {
    CRelaunchPolicy policy;
    EXPECT_TRUE(policy.Relaunch(Signalled(SIGABRT), 0));
    EXPECT_TRUE(policy.Relaunch(Signalled(SIGABRT), 10000));
    EXPECT_TRUE(policy.Relaunch(Signalled(SIGABRT), 20000));
    EXPECT_FALSE(policy.Relaunch(Signalled(SIGABRT), 59999));
    EXPECT_TRUE(policy.Relaunch(Signalled(SIGABRT), 60000));  // the first has left the minute
    EXPECT_FALSE(policy.Relaunch(Signalled(SIGABRT), 61000));
}

}  // namespace

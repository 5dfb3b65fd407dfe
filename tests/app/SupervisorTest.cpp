#include <gtest/gtest.h>
#include <signal.h>

#include "app/Supervisor.h"

namespace {

HostEnd Exited(int code) {
    return {false, code, false, true, true};
}
HostEnd Signalled(int signal, bool asked = false) {
    return {true, signal, asked, true, false};
}
HostEnd SignalledAtStart(int signal) {
    return {true, signal, false, false, false};
}
// The toolkit ended it: its display connection was lost.
HostEnd DisplayLost() {
    return {false, 1, false, true, false};
}

struct EndCase {
    const char* what;
    HostEnd end;
    AfterHostEnd after;
};

void PrintTo(const EndCase& c, std::ostream* out) {
    *out << c.what;
}

class OneHostEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(OneHostEnd, OnlyACrashStartsTheHostAgain) {
    CRelaunchPolicy policy;
    EXPECT_EQ(policy.After(GetParam().end, 0), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OneHostEnd,
    ::testing::Values(EndCase{"the window was closed", Exited(0), AfterHostEnd::End},
                      EndCase{"no display", Exited(1), AfterHostEnd::End},
                      EndCase{"closed by SIGTERM", Exited(128 + SIGTERM), AfterHostEnd::End},
                      EndCase{"the exit command", Signalled(SIGKILL, true), AfterHostEnd::End},
                      EndCase{"Force Quit", Signalled(SIGKILL), AfterHostEnd::End},
                      EndCase{"SIGTERM before the window", Signalled(SIGTERM), AfterHostEnd::End},
                      EndCase{"SIGHUP before the window", Signalled(SIGHUP), AfterHostEnd::End},
                      EndCase{"SIGINT before the window", Signalled(SIGINT), AfterHostEnd::End},
                      EndCase{"SIGQUIT", Signalled(SIGQUIT), AfterHostEnd::End},
                      EndCase{"the engine aborted", Signalled(SIGABRT), AfterHostEnd::Relaunch},
                      EndCase{"SIGSEGV", Signalled(SIGSEGV), AfterHostEnd::Relaunch},
                      EndCase{"SIGBUS", Signalled(SIGBUS), AfterHostEnd::Relaunch},
                      EndCase{"SIGILL", Signalled(SIGILL), AfterHostEnd::Relaunch},
                      EndCase{"SIGFPE", Signalled(SIGFPE), AfterHostEnd::Relaunch},
                      EndCase{"SIGTRAP", Signalled(SIGTRAP), AfterHostEnd::Relaunch},
                      EndCase{"SIGSYS", Signalled(SIGSYS), AfterHostEnd::Relaunch},
                      EndCase{"a crash at start, once", SignalledAtStart(SIGTRAP),
                              AfterHostEnd::Relaunch},
                      EndCase{"the display connection lost", DisplayLost(),
                              AfterHostEnd::Relaunch}));

TEST(RelaunchPolicy, AtMostThreeTimesInAnyMinute) {
    CRelaunchPolicy policy;
    EXPECT_EQ(policy.After(Signalled(SIGABRT), 0), AfterHostEnd::Relaunch);
    EXPECT_EQ(policy.After(Signalled(SIGABRT), 10000), AfterHostEnd::Relaunch);
    EXPECT_EQ(policy.After(Signalled(SIGABRT), 20000), AfterHostEnd::Relaunch);
    EXPECT_EQ(policy.After(Signalled(SIGABRT), 59999), AfterHostEnd::End);
    // The first has left the minute.
    EXPECT_EQ(policy.After(Signalled(SIGABRT), 60000), AfterHostEnd::Relaunch);
    EXPECT_EQ(policy.After(Signalled(SIGABRT), 61000), AfterHostEnd::End);
}

TEST(RelaunchPolicy, TheSameCrashAtEveryStartIsToldOnTheThird) {
    CRelaunchPolicy policy;
    EXPECT_EQ(policy.After(SignalledAtStart(SIGTRAP), 0), AfterHostEnd::Relaunch);
    EXPECT_EQ(policy.After(SignalledAtStart(SIGTRAP), 1000), AfterHostEnd::Relaunch);
    EXPECT_EQ(policy.After(SignalledAtStart(SIGTRAP), 2000), AfterHostEnd::Tell);
}

TEST(RelaunchPolicy, CrashesAtStartCountOnlyInARowAndOnlyTheSameWay) {
    CRelaunchPolicy policy;
    EXPECT_EQ(policy.After(SignalledAtStart(SIGTRAP), 0), AfterHostEnd::Relaunch);
    EXPECT_EQ(policy.After(SignalledAtStart(SIGSEGV), 1000), AfterHostEnd::Relaunch);
    EXPECT_EQ(policy.After(SignalledAtStart(SIGSEGV), 2000), AfterHostEnd::Relaunch);
    // The console showed in between: the count starts again.
    CRelaunchPolicy shownBetween;
    EXPECT_EQ(shownBetween.After(SignalledAtStart(SIGTRAP), 0), AfterHostEnd::Relaunch);
    EXPECT_EQ(shownBetween.After(Signalled(SIGTRAP), 1000), AfterHostEnd::Relaunch);
    EXPECT_EQ(shownBetween.After(SignalledAtStart(SIGTRAP), 2000), AfterHostEnd::Relaunch);
}

}  // namespace

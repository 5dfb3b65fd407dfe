#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <X11/Xatom.h>
#include <sys/wait.h>

#include "platform/TopLevelWindows.h"
#include "protocol/HostWindowTitle.h"

namespace {

Window ActiveWindow(Display* display) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = 0;
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1)
        active = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return active;
}

bool EndedWithZero(int status) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(HostE2eTest, OfTwoCopiesStartedTogetherOneRunsAndTheOtherEndsWithZero) {
    StartPublic();
    publicServer->Serve("/", ColourPage("#2060c0"));
    HostProcess second(VARNHOLT_E2E_EXE);
    host->Start(EndpointEnvironment());
    second.Start(EndpointEnvironment());

    ASSERT_NE(WaitForHostWindow(display, kDeadlineMs), 0u) << host->Trace() << second.Trace();
    // Whichever lost the race ends; the winner keeps running with the one window.
    ASSERT_TRUE(Eventually([&] { return !host->Running() || !second.Running(); }));
    HostProcess& loser = host->Running() ? second : *host;
    HostProcess& winner = host->Running() ? *host : second;
    EXPECT_TRUE(EndedWithZero(loser.WaitForExit())) << loser.Trace();
    EXPECT_NE(loser.Trace().find("EXIT Me:"), std::string::npos) << loser.Trace();
    EXPECT_TRUE(winner.Running());
    EXPECT_EQ(FindTopLevelWindows(display, kHostWindowTitle).size(), 1u);
}

TEST_F(HostE2eTest, ASecondStartBringsTheMinimisedConsoleForward) {
    StartPublic();
    publicServer->Serve("/", ColourPage("#2060c0", "b2c('{\"m\":1,\"s\":3}');"));
    const Window window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();

    HostProcess second(VARNHOLT_E2E_EXE);
    second.Start(EndpointEnvironment());
    EXPECT_TRUE(EndedWithZero(second.WaitForExit())) << second.Trace();
    EXPECT_TRUE(Eventually([&] {
        return !HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN") &&
               ActiveWindow(display) == window;
    }));
    EXPECT_TRUE(host->Running());
}

}  // namespace

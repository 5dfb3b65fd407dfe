/*
 * Starts the host with loopback URLs in unusual spellings and checks that the page served there
 * can still call b2c. The page first reports the type of b2c, then sends a message whose effect
 * shows in the window's state.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <string>

namespace {

// An intranet endpoint written in a spelling that the engine rewrites before
// loading: `%d` stands for the console server's port.
class EndpointSpellingE2eTest : public HostE2eTest,
                                public ::testing::WithParamInterface<std::string> {
protected:
    std::string IntranetUrl() const {
        std::string url = GetParam();
        // Needs a started intranet and a "%d" in the parameter, as replace throws without one.
        return url.replace(url.find("%d"), 2, std::to_string(intranet->Port()));
    }
};

TEST_P(EndpointSpellingE2eTest, TheConsoleStillGetsTheBridge) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0",
                                    "fetch('/report?' + typeof b2c);"
                                    "b2c('{\"m\":1,\"s\":3}');"));
    // StartHost would add the server's own URL, not the spelling under test.
    host->Start({"VARNHOLT_INTRANET_URL=" + IntranetUrl(),
                 "VARNHOLT_PUBLIC_URL=" + LoopbackUrl(down.port())});
    const Window window = WaitForHostWindow(display, kDeadlineMs);
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?function"); }))
        << IntranetUrl() << "\n"
        << host->Trace();
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();
}

INSTANTIATE_TEST_SUITE_P(Loopback, EndpointSpellingE2eTest,
                         ::testing::Values("http://127.1:%d", "HTTP://0x7F.0.0.1:%d/",
                                           "http://2130706433:%d/console/../"));

}  // namespace

/*
 * Runs the host in a real X session and judges it from outside, by window pixels, top-level
 * windows, recorded requests and process state. Its tests serve their pages before starting the
 * host, then wait for a page-coloured pixel at (2, 17) as the sign that the browser has painted.
 * Whatever X or another process does in its own time is polled with Eventually.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <sys/wait.h>

#include <cstdlib>

#include "platform/TopLevelWindows.h"

namespace {

constexpr unsigned long kPage = 0x2060C0;
constexpr unsigned long kBackground = 0x464646;

TEST_F(HostE2eTest, ThePageFillsTheClientAreaBelowTheStripAndFollowsResizes) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0"));
    const Window window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();

    // Browser at client (1, 16) size 1020 x 749, i.e. window (2, 17) to (1021, 765).
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 2, 17) == kPage; }));
    // The page's last pixel: 2 + 1020 - 1 = 1021 and 17 + 749 - 1 = 765.
    EXPECT_EQ(Pixel(window, 1021, 765), kPage);
    EXPECT_EQ(Pixel(window, 1, 17), kBackground);     // left frame line
    EXPECT_EQ(Pixel(window, 1022, 17), kBackground);  // right frame line
    EXPECT_EQ(Pixel(window, 500, 766), kBackground);  // bottom frame line
    EXPECT_NE(Pixel(window, 500, 16), kPage);         // last strip row

    XResizeWindow(display, window, 1300, 900);
    XFlush(display);
    // XResizeWindow only asks, so the new geometry must be seen before pixels at the new edges
    // mean anything.
    ASSERT_TRUE(Eventually([&] {
        const WindowGeometry g = GetWindowGeometry(display, window);
        return g.width == 1300 && g.height == 900;
    }));
    // The right and bottom margins stay the same: 1300 - 3 = 1297 and 900 - 3 = 897, with the
    // frame lines one pixel further out.
    EXPECT_TRUE(Eventually([&] { return Pixel(window, 1297, 897) == kPage; }));
    EXPECT_EQ(Pixel(window, 1298, 500), kBackground);
    EXPECT_EQ(Pixel(window, 700, 898), kBackground);
}

TEST_F(HostE2eTest, APopUpOpensInATopLevelWindowOfItsOwn) {
    StartIntranet();
    intranet->Serve("/",
                    ColourPage("#2060c0",
                               "document.body.onclick = function () {"
                               "  window.open('/popup', '_blank', 'width=500,height=400'); };"));
    intranet->Serve("/popup", "<!doctype html><title>popup-page</title><p>pop-up</p>");
    const Window window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 2, 17) == kPage; }));

    const WindowGeometry g = GetWindowGeometry(display, window);
    ASSERT_TRUE(Click(g.x + 300, g.y + 300));
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/popup"); }));
    // The request alone would not prove a window: the title must belong to a shown top-level
    // window other than the host's.
    EXPECT_TRUE(Eventually([&] {
        const Window popup = FindShownTopLevelWindow(display, "popup-page");
        return popup != None && popup != window;
    }));
}

TEST_F(HostE2eTest, ClosingTheHostLeavesNoWebProcessBehind) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0"));
    const Window window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 2, 17) == kPage; }));
    // Collected while the host still runs, because its children can no longer be found through its
    // pid once it has gone. An empty list would let the last loop pass without checking anything.
    const auto webProcesses = WebProcessesOf(host->Pid());
    ASSERT_FALSE(webProcesses.empty());

    CloseHostWindow(window);
    const int status = host->WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The web processes may outlive the host by a moment, so each is given time to end.
    for (const pid_t web : webProcesses)
        EXPECT_TRUE(Eventually([&] { return !ProcessAlive(web); })) << web;
}

}  // namespace

/*
 * Runs the real host on an X display and judges it from outside: by its window's place and pixels,
 * its trace, its exit status, the files beside its executable and the requests that reach the test
 * servers. A test starts the servers it needs first and the host after them. A window id of 0
 * means that none was shown, so that is asserted next, with the trace as the message.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>

#include "platform/TopLevelWindows.h"
#include "protocol/HostWindowTitle.h"

namespace {

namespace fs = std::filesystem;

constexpr unsigned long kBackground = 0x464646;  // RGB(70,70,70)

TEST_F(HostE2eTest, ShowsTheTitledGreyWindowCentredAtItsStartSize) {
    StartPublic();
    publicServer->Serve("/", ColourPage("#204080"));
    const Window window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();

    EXPECT_EQ(FindTopLevelWindows(display, kHostWindowTitle).size(), 1u);
    // A 1024 by 768 window at (448, 156) has its centre at (960, 540), the middle of a 1920 by
    // 1080 screen; the numbers hold only for that screen size.
    const WindowGeometry geometry = GetWindowGeometry(display, window);
    EXPECT_EQ(geometry.x, 448);
    EXPECT_EQ(geometry.y, 156);
    EXPECT_EQ(geometry.width, 1024);
    EXPECT_EQ(geometry.height, 768);

    // The frame line inside the system border shows the background brush.
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 1, 400) == kBackground; }));
    // The wait above ends once the left edge is painted, so single reads do here. Columns end at
    // 1023 and rows at 767: 1022 and 766 lie one pixel further in.
    EXPECT_EQ(Pixel(window, 1022, 400), kBackground);
    EXPECT_EQ(Pixel(window, 500, 766), kBackground);
    EXPECT_NE(Pixel(window, 0, 400), kBackground);  // the system border itself

    EXPECT_NE(host->Trace().find("Me:" + host->Folder() + "/varnholt;Father:"), std::string::npos);
}

TEST_F(HostE2eTest, ASecondCopyFromAShellEndsAtOnceWithoutAWindow) {
    StartPublic();
    ASSERT_NE(StartHost(), 0u) << host->Trace();

    HostProcess second(VARNHOLT_E2E_EXE);
    second.Start();
    const int status = second.WaitForExit();
    // A time-out gives -1, for which WIFEXITED is false, so this catches a hang as well as a death
    // by signal.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string own = second.Folder() + "/varnholt";
    const std::string trace = second.Trace();
    EXPECT_NE(trace.find("Me:" + own + ";Father:"), std::string::npos) << trace;
    EXPECT_NE(trace.find("EXIT Me:" + own + ";Father:"), std::string::npos) << trace;
    EXPECT_EQ(FindTopLevelWindows(display, kHostWindowTitle).size(), 1u);
    // It never got as far as unpacking its resources.
    EXPECT_FALSE(fs::exists(second.Folder() + "/ZURizOdo"));
}

TEST_F(HostE2eTest, ClosingTheWindowEndsTheProcessWithStatusZero) {
    StartPublic();
    const Window window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    CloseHostWindow(window);
    const int status = host->WaitForExit();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(HostE2eTest, UnpacksItsResourcesBesideItselfAndRemovesTheArchive) {
    StartPublic();
    ASSERT_NE(StartHost(), 0u) << host->Trace();
    const std::string folder = host->Folder() + "/ZURizOdo";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // Directory order is unspecified, hence the sort; comparing whole lists also fails on a file
    // too many.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"back_all.png", "back_login.png", "freshorder.mp3"}));
    EXPECT_FALSE(fs::exists(host->Folder() + "/ZURizOdo.zip"));
}

TEST_F(HostE2eTest, OpensTheIntranetEndpointWhenItsProbeConnects) {
    StartIntranet();
    // With the public server up as well, its lack of requests shows a choice, not a missing
    // alternative.
    StartPublic();
    intranet->Serve("/", ColourPage("#208040"));
    ASSERT_NE(StartHost(), 0u) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/"); }));
    EXPECT_GE(intranet->SilentConnections(), 1);  // the probe: connect, half-close, no data
    EXPECT_FALSE(publicServer->WasRequested("/"));
}

TEST_F(HostE2eTest, OpensThePublicEndpointWhenTheIntranetIsUnreachable) {
    StartPublic();
    publicServer->Serve("/", ColourPage("#204080"));
    ASSERT_NE(StartHost(), 0u) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return publicServer->WasRequested("/"); }));
    // Error 111 is ECONNREFUSED on Linux: the probe was refused and did not time out.
    EXPECT_NE(
        host->Trace().find("Connect 127.0.0.1:" + std::to_string(down.port()) + " error err:111\n"),
        std::string::npos)
        << host->Trace();
}

}  // namespace

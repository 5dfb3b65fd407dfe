/*
 * Checks that the host comes up and shows the right page when its surroundings misbehave: an
 * intranet endpoint that drops or never finishes connections, or a home folder that is missing.
 * The tests start real host processes and judge them by window timing, requests that reach local
 * servers, trace lines and files left behind. The timing tests go through StartHostWith, which
 * stores the elapsed time for them.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Far below the minutes an unanswering intranet endpoint once held start-up
// for, far above what the bounded probe adds.
constexpr std::chrono::seconds kWindowBound{10};

class StartupE2eTest : public HostE2eTest {
protected:
    std::chrono::milliseconds windowAfter{0};

    // Starts the host with these endpoints and waits for its window; how long
    // that took goes into the test's output.
    Window StartHostWith(const std::string& intranetUrl, const std::string& publicUrl) {
        // Taken before the process is launched, so the figure covers the whole start-up; it is
        // stored even when no window came.
        const Clock::time_point start = Clock::now();
        host->Start({"VARNHOLT_INTRANET_URL=" + intranetUrl, "VARNHOLT_PUBLIC_URL=" + publicUrl});
        const Window window = WaitForHostWindow(display, kDeadlineMs);
        windowAfter = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (window == 0) {
            std::cout << "host window not shown within " << windowAfter.count() << " ms\n";
            return window;
        }
        RecordProperty("window_shown_ms", std::to_string(windowAfter.count()));
        std::cout << "host window shown " << windowAfter.count() << " ms after start\n";
        return window;
    }
};

TEST_F(StartupE2eTest, AnIntranetThatDropsConnectAttemptsLeavesThePublicConsoleQuickly) {
    DroppingPort dropping;
    StartPublic();
    publicServer->Serve("/", ColourPage("#204080", "fetch('/report?public');"));
    ASSERT_NE(StartHostWith(LoopbackUrl(dropping.port()), publicServer->Url()), 0u)
        << host->Trace();
    EXPECT_LT(windowAfter, kWindowBound);
    EXPECT_TRUE(Eventually([&] { return publicServer->WasRequested("/report?public"); }))
        << host->Trace();
    // 110 is ETIMEDOUT on Linux: the attempt has to end by running out of time. A refused
    // connection would give 111 and not match.
    EXPECT_NE(host->Trace().find("Connect 127.0.0.1:" + std::to_string(dropping.port()) +
                                 " error err:110\n"),
              std::string::npos)
        << host->Trace();
}

TEST_F(StartupE2eTest, AnIntranetThatNeverClosesTheProbeIsStillChosenQuickly) {
    intranet = std::make_unique<ConsoleServer>(ConsoleServer::Silent::HoldOpen);
    StartPublic();
    intranet->Serve("/", ColourPage("#208040", "fetch('/report?intranet');"));
    publicServer->Serve("/", ColourPage("#204080", "fetch('/report?public');"));
    ASSERT_NE(StartHostWith(intranet->Url(), publicServer->Url()), 0u) << host->Trace();
    EXPECT_LT(windowAfter, kWindowBound);
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?intranet"); }))
        << host->Trace();
    EXPECT_GE(intranet->SilentConnections(), 1);  // the probe, still held open by the server
    // Stricter than looking for the missing page report: the public server may not have recorded a
    // single request.
    EXPECT_TRUE(publicServer->Requests().empty());
}

TEST_F(HostE2eTest, AHomeFolderThatDoesNotExistGetsOneTraceLineAndTheConsoleRuns) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?b2c=' + typeof b2c);"));
    ASSERT_NE(StartHost({"HOME=/nonexistent/nobody"}), 0u) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?b2c=function"); }))
        << host->Trace();
    EXPECT_EQ(host->TraceCount("Home folder /nonexistent/nobody does not exist"), 1)
        << host->Trace();
    EXPECT_TRUE(host->Running());
}

TEST_F(HostE2eTest, EveryStartWithoutAHomeFolderReusesOneStandInAndLeavesNothingElse) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?shown');"));
    const std::string temporary = host->Folder() + "/tmp";
    // Made fresh here and given to the host as TMPDIR, so what is listed in it at the end came
    // from the two runs.
    ASSERT_TRUE(fs::create_directory(temporary));
    const std::string standIn = temporary + "/varnholt-home-" + std::to_string(getuid());
    for (int start = 1; start <= 2; ++start) {
        const Window window = StartHost({"HOME=/nonexistent/nobody", "TMPDIR=" + temporary});
        ASSERT_NE(window, 0u) << host->Trace();
        EXPECT_TRUE(host->WaitForTrace("this run keeps its files in " + standIn + "\n"))
            << host->Trace();
        CloseHostWindow(window);
        ASSERT_NE(host->WaitForExit(), -1) << host->Trace();
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temporary))
        left.push_back(entry.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{fs::path(standIn).filename()});
    struct stat info {};
    // lstat does not follow links: a symbolic link in the folder's place would show its own mode,
    // 0777 on Linux, and fail below.
    ASSERT_EQ(lstat(standIn.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
}

}  // namespace

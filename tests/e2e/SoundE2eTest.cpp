/*
 * Runs the host against a local intranet page and judges playback by whether a web process holds
 * the sound file open, not by listening. One test lets the page ring, reloads it and waits for the
 * file to be closed; the other sends a different "s" value and expects a trace line but no open
 * file.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <algorithm>

namespace {

class SoundE2eTest : public HostE2eTest {
protected:
    // True while one of the host's web processes has the new-order sound open:
    // the player holds its file from the start of playback until it is released.
    bool SoundFileOpen() {
        const std::string sound = host->Folder() + "/ZURizOdo/freshorder.mp3";
        // Looked up afresh on each call, so a poll also sees web processes started since the last
        // try.
        const std::vector<pid_t> web = WebProcessesOf(host->Pid());
        return std::any_of(web.begin(), web.end(),
                           [&](pid_t pid) { return HoldsFileOpen(pid, sound); });
    }
};

TEST_F(SoundE2eTest, ANewOrderPlaysTheSoundInTheWebProcessAndAReloadStopsIt) {
    StartIntranet();
    // sessionStorage outlives the reload, so the second load takes the else branch and reports
    // itself instead of ringing again, which would reopen the file.
    intranet->Serve("/", ColourPage("#2060c0",
                                    "if (!sessionStorage.played) {"
                                    "  sessionStorage.played = '1';"
                                    "  b2c('{\"m\":10000,\"s\":3}');" +
                                        AfterGate("reload", "location.reload();") +
                                        "} else { fetch('/report?reloaded'); }"));
    ASSERT_NE(StartHost(), 0u) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace("json:{\"m\":10000,\"s\":3} len:17\n")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return SoundFileOpen(); }));
    // Released only after the file was seen open; an earlier reload could make the closing check
    // below pass without any playback.
    intranet->Release("reload");
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?reloaded"); }));
    EXPECT_TRUE(Eventually([&] { return !SoundFileOpen(); }));
    // The notification never reaches the host window.
    EXPECT_EQ(host->Trace().find("pid:" + std::to_string(host->HostPid()) + " json:"),
              std::string::npos);
}

TEST_F(SoundE2eTest, OtherNotificationsOnlyTrace) {
    StartIntranet();
    intranet->Serve("/",
                    ColourPage("#2060c0", "b2c('{\"m\":10000,\"s\":1}'); fetch('/report?sent');"));
    ASSERT_NE(StartHost(), 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?sent"); }));
    EXPECT_TRUE(host->WaitForTrace("json:{\"m\":10000,\"s\":1} len:17\n")) << host->Trace();
    // Checked once, after the request and the trace line show that the message was handled.
    EXPECT_FALSE(SoundFileOpen());
}

}  // namespace

#include "tests/e2e/E2eFixture.h"

namespace {

// GStreamer's state-change log shows the web process's player without a sound
// card; the player's pipeline carries this name.
const std::vector<std::string> kStateLog = {"GST_DEBUG=GST_STATES:4", "GST_DEBUG_NO_COLOR=1"};
constexpr const char* kPlaying = "<notification-sound> completed state change to PLAYING";
constexpr const char* kStopped = "<notification-sound> completed state change to NULL";

TEST_F(HostE2eTest, ANewOrderPlaysTheSoundInTheWebProcessAndAReloadStopsIt) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0",
                                    "if (!sessionStorage.played) {"
                                    "  sessionStorage.played = '1';"
                                    "  b2c('{\"m\":10000,\"s\":3}');"
                                    "  setTimeout(function () { location.reload(); }, 800);"
                                    "} else { fetch('/report?reloaded'); }"));
    ASSERT_NE(StartHost(kStateLog), 0u) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace("json:{\"m\":10000,\"s\":3} len:17\n")) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace(kPlaying));
    ASSERT_TRUE(WaitUntil([&] { return intranet->WasRequested("/report?reloaded"); }));
    EXPECT_TRUE(host->WaitForTrace(kStopped));
    // The notification never reaches the host window.
    EXPECT_EQ(host->Trace().find("pid:" + std::to_string(host->Pid()) + " json:"),
              std::string::npos);
}

TEST_F(HostE2eTest, OtherNotificationsOnlyTrace) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0",
                                    "b2c('{\"m\":10000,\"s\":1}'); fetch('/report?sent');"));
    ASSERT_NE(StartHost(kStateLog), 0u) << host->Trace();
    ASSERT_TRUE(WaitUntil([&] { return intranet->WasRequested("/report?sent"); }));
    EXPECT_TRUE(host->WaitForTrace("json:{\"m\":10000,\"s\":1} len:17\n")) << host->Trace();
    EXPECT_EQ(host->Trace().find(kPlaying), std::string::npos);
}

}  // namespace

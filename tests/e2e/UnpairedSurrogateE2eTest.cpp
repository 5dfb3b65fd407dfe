#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <regex>
#include <string>

namespace {

// A page string that is not valid UTF-16 still reaches the bridge whole: each
// unpaired surrogate as U+FFFD (three bytes in UTF-8), a pair as its one
// character (four bytes). The message only parses, and so only minimises the
// window, when nothing after the first surrogate was lost.
class UnpairedSurrogateE2eTest : public HostE2eTest {};

TEST_F(UnpairedSurrogateE2eTest, BecomesAReplacementAndTheWholeTextTravels) {
    StartIntranet();
    intranet->Serve(
        "/", ColourPage("#2060c0", R"(b2c('{"m":1,"s":3,"p":"tail\ud800rest\ud83d\ude00end"}');)"
                                   "fetch('/report?sent');"));
    const Window window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?sent"); }))
        << host->Trace();
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();
    // 22 bytes up to the surrogate, 3 for U+FFFD, 4 of "rest", 4 for the pair, 5 after it.
    const std::string trace = host->Trace();
    EXPECT_TRUE(std::regex_search(
        trace, std::regex(R"(Hwnd:[0-9A-F]+ json:\{"m":1,"s":3,"p":"tail.+rest.+end"\} len:38\n)")))
        << trace;
}

}  // namespace

#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <cstdio>
#include <optional>
#include <string>

#include "tests/e2e/BareWindowProcess.h"
#include "tests/e2e/TitleChurn.h"

namespace {

void Print(const char* who, const ChurnFigures& figures) {
    std::printf("%s: %.0f MB at start, %.0f MB at most, %.0f MB 10 s after the churn", who,
                figures.startMb, figures.peakMb, figures.after10sMb);
    if (figures.returnedAfterS >= 0) std::printf(", back %.1f s after it", figures.returnedAfterS);
    std::printf("\n");
}

TEST_F(HostE2eTest, TheHostGivesBackWhatAPageMadeItHoldAsAnUnforkedEngineDoes) {
    StartIntranet();
    intranet->Serve("/", TitleChurnPage("host"));
    intranet->Serve("/forked", TitleChurnPage("forked"));
    ASSERT_NE(StartHost(), 0u) << host->Trace();
    const std::optional<ChurnFigures> hosted = FollowTitleChurn(
        *intranet, "host", [&] { return host->HostPid(); }, kDeadlineMs);
    ASSERT_TRUE(hosted) << host->Trace();
    Print("host", *hosted);
    // The page did make the host hold a few hundred MB for a while.
    EXPECT_GT(hosted->peakMb - hosted->startMb, 100) << host->Trace();
    EXPECT_GE(hosted->returnedAfterS, 0) << host->Trace();

    // The control: the same engine in a child forked from a process in which
    // the engine's static start had run keeps what it freed.
    host.reset();
    BareWindowProcess forked(intranet->Url() + "/forked", true);
    ASSERT_NE(forked.WaitForWindow(display, kDeadlineMs), 0u);
    const std::optional<ChurnFigures> control = FollowTitleChurn(
        *intranet, "forked", [&] { return forked.WindowPid(); }, kDeadlineMs);
    ASSERT_TRUE(control);
    Print("forked window", *control);
    EXPECT_GT(control->peakMb - control->startMb, 100);
    EXPECT_LT(control->returnedAfterS, 0)
        << "a forked engine gave its memory back: the control no longer shows the fault";
}

}  // namespace

/*
 * Answers a page's alert and confirm with real key presses and follows the script through the
 * requests it sends to the test's server. The script blocks in each dialog, so the requests arrive
 * in step with the answers.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <cstdlib>
#include <string>

#include "platform/TopLevelWindows.h"
#include "protocol/HostWindowTitle.h"

namespace {

class ScriptDialogE2eTest : public ConsolePageE2eTest {
protected:
    // The host's window and, once shown, the page's dialog: both titled as the
    // operator knows the console.
    bool DialogShown() { return FindTopLevelWindows(display, kHostWindowTitle).size() == 2; }
};

TEST_F(ScriptDialogE2eTest, AlertAndConfirmAreTitledAsTheWindowAndAnswerThePage) {
    StartWithPage(AfterGate("ask",
                            "alert('Orders are in');"
                            "fetch('/report?alert-closed');"
                            "fetch('/report?confirmed=' + confirm('Ship them?'));"));
    ASSERT_NE(window, 0u) << host->Trace();
    intranet->Release("ask");

    ASSERT_TRUE(Eventually([&] { return DialogShown(); })) << host->Trace();
    ASSERT_EQ(system("xdotool key Return"), 0);
    ASSERT_TRUE(Reported("alert-closed")) << host->Trace();

    // The alert-closed report is sent only after alert has returned, so a second window awaited
    // here is the confirm dialog, not the one already answered.
    ASSERT_TRUE(Eventually([&] { return DialogShown(); })) << host->Trace();
    ASSERT_EQ(system("xdotool key Return"), 0);
    EXPECT_TRUE(Reported("confirmed=true")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return !DialogShown(); }));
    EXPECT_TRUE(host->Running());
}

}  // namespace

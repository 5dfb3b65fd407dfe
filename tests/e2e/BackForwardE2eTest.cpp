#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <string>

namespace {

// The operator follows a link away from the console and goes Back. Whether the
// engine restores the page it kept or loads it again, the console page's b2c
// must work afterwards.
class BackForwardE2eTest : public HostE2eTest {
protected:
    Window window = 0;

    // Serves the console page, which follows a link to `away` on its first
    // visit and minimises once it is shown again, and starts the host.
    void StartWithLinkTo(const std::string& away) {
        intranet->Serve("/",
                        ColourPage("#2060c0",
                                   "function minimise(how) {"
                                   "  b2c('{\"m\":1,\"s\":3}'); fetch('/report?' + how); }"
                                   "addEventListener('pageshow', function (e) {"
                                   "  if (e.persisted) minimise('restored'); });"
                                   "if (sessionStorage.left) minimise('reloaded');"
                                   "else addEventListener('load', function () {"
                                   "  sessionStorage.left = '1';"
                                   "  fetch('/report?first').then(function () {"
                                   "    var a = document.createElement('a');"
                                   "    a.href = '" +
                                       away + "'; document.body.append(a); a.click(); }); });"));
        window = StartHost();
        ASSERT_NE(window, 0u) << host->Trace();
    }
    bool ShownAgain() {
        return intranet->WasRequested("/report?restored") ||
               intranet->WasRequested("/report?reloaded");
    }
};

const std::string kGoBack = ColourPage("#c06020", "history.back();");

TEST_F(BackForwardE2eTest, BackFromASameOriginPageLeavesAWorkingBridge) {
    StartIntranet();
    intranet->Serve("/next", kGoBack);
    StartWithLinkTo("/next");
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/next"); })) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return ShownAgain(); })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();
}

TEST_F(BackForwardE2eTest, BackFromAThirdOriginPageLeavesAWorkingBridge) {
    StartIntranet();
    ConsoleServer third;
    third.Serve("/next", kGoBack);
    StartWithLinkTo(third.Url() + "/next");
    ASSERT_TRUE(Eventually([&] { return third.WasRequested("/next"); })) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return ShownAgain(); })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();
}

}  // namespace

#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned long kPage = 0x2060C0;
// Inside the bar's margin, at the page's top right corner.
constexpr int kBarX = 1018, kBarY = 19;

bool SendKeys(const std::string& keys) {
    return system(("xdotool key --clearmodifiers " + keys).c_str()) == 0;
}

// Two paragraphs that each hold "tea"; the page reports which one holds the
// selection whenever it moves, and the keys it is given.
std::string TwoTeas(const std::string& script = "") {
    return "<!doctype html><body style='margin:0;height:100%;background:#2060c0;color:#fff'>"
           "<p id='first'>green tea</p><p id='second'>more Tea please</p><script>"
           "document.addEventListener('selectionchange', function () {"
           "  var node = getSelection().anchorNode;"
           "  if (node && node.parentElement) fetch('/report?at=' + node.parentElement.id); });"
           "addEventListener('keydown', function (e) {"
           "  if (e.key.length === 1) fetch('/report?key=' + e.key); });" +
           script + "</script>";
}

class FindBarE2eTest : public HostE2eTest {
protected:
    Window window = 0;

    void StartWith(const std::string& page) {
        StartIntranet();
        intranet->Serve("/", page);
        window = StartHost();
        ASSERT_NE(window, 0u) << host->Trace();
        ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == kPage; }));
        const WindowGeometry g = GetWindowGeometry(display, window);
        ASSERT_TRUE(Click(g.x + 500, g.y + 400));
    }
    bool BarShown() { return Pixel(window, kBarX, kBarY) != kPage; }
    bool LastSelectionIn(const std::string& id) {
        const auto requests = intranet->Requests();
        for (auto it = requests.rbegin(); it != requests.rend(); ++it)
            if (it->rfind("/report?at=", 0) == 0) return *it == "/report?at=" + id;
        return false;
    }
};

TEST_F(FindBarE2eTest, CtrlFFindsAsYouTypeCountsStepsThroughTheMatchesAndEscCloses) {
    ASSERT_NO_FATAL_FAILURE(StartWith(TwoTeas()));
    ASSERT_TRUE(SendKeys("ctrl+f"));
    ASSERT_TRUE(Eventually([&] { return BarShown(); })) << host->Trace();

    ASSERT_EQ(system("xdotool type --delay 50 tea"), 0);
    EXPECT_TRUE(host->WaitForTrace("Find bar shows match 1 of 2\n")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return LastSelectionIn("first"); }));
    // What is typed goes to the bar, not to the page.
    EXPECT_FALSE(intranet->WasRequested("/report?key=t"));

    ASSERT_TRUE(SendKeys("Return"));
    EXPECT_TRUE(host->WaitForTrace("Find bar shows match 2 of 2\n")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return LastSelectionIn("second"); }));
    ASSERT_TRUE(SendKeys("shift+Return"));
    EXPECT_TRUE(Eventually([&] { return host->TraceCount("match 1 of 2\n") >= 2; }))
        << host->Trace();
    EXPECT_TRUE(Eventually([&] { return LastSelectionIn("first"); }));

    // Esc closes it and the page has the keyboard again.
    ASSERT_TRUE(SendKeys("Escape"));
    EXPECT_TRUE(Eventually([&] { return !BarShown(); }));
    ASSERT_TRUE(SendKeys("x"));
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?key=x"); }));
    EXPECT_TRUE(host->Running());
}

TEST_F(FindBarE2eTest, APageThatTakesCtrlFKeepsIt) {
    ASSERT_NO_FATAL_FAILURE(StartWith(
        TwoTeas("addEventListener('keydown', function (e) {"
                "  if (e.ctrlKey && e.key === 'f') { e.preventDefault(); fetch('/report?kept'); }"
                "});"
                "addEventListener('resize', function () { fetch('/report?resized'); });")));
    ASSERT_TRUE(SendKeys("ctrl+f"));
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?kept"); }));
    // A key the page lets pass, after it: once it has worked, so would have Ctrl+F.
    ASSERT_TRUE(SendKeys("ctrl+plus"));
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?resized"); }));
    EXPECT_FALSE(BarShown());
    EXPECT_EQ(host->TraceCount("Find bar"), 0) << host->Trace();
}

}  // namespace

#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned long kPage = 0x2060C0;

bool SendKeys(const std::string& keys) {
    return system(("xdotool key --clearmodifiers " + keys).c_str()) == 0;
}

int Count(const std::vector<std::string>& requests, const std::string& path) {
    return static_cast<int>(std::count(requests.begin(), requests.end(), path));
}

// Whether the page reported a width within a pixel of `width` (zoom rounds).
bool WidthReported(const ConsoleServer& server, int width) {
    for (const std::string& request : server.Requests())
        if (request.rfind("/report?width=", 0) == 0 &&
            std::abs(std::stoi(request.substr(14)) - width) <= 1)
            return true;
    return false;
}

// The console links to another site; there the operator finds the way back,
// forward, a reload and the zoom reset in the host's window menu.
class WindowMenuE2eTest : public HostE2eTest {
protected:
    Window window = 0;

    // Opens the window menu with a right-click on the caption strip (the
    // window manager here keeps Alt+Space) and picks the item with mnemonic `key`.
    void Choose(const std::string& key) {
        const std::set<Window> before = MappedPopups(display);
        const WindowGeometry g = GetWindowGeometry(display, window);
        ASSERT_EQ(system(("xdotool mousemove " + std::to_string(g.x + 500) + " " +
                          std::to_string(g.y + 8) + " click 3")
                             .c_str()),
                  0);
        ASSERT_TRUE(Eventually([&] { return MappedPopups(display) != before; }));
        ASSERT_TRUE(SendKeys(key));
        ASSERT_TRUE(Eventually([&] { return MappedPopups(display) == before; }));
    }
};

TEST_F(WindowMenuE2eTest, BackForwardReloadAndZoomResetActOnThePage) {
    StartIntranet();
    ConsoleServer other;
    other.Serve("/away", ColourPage("#20c060",
                                    "fetch('/report?away');"
                                    "addEventListener('resize', function () {"
                                    "  fetch('/report?width=' + innerWidth); });"));
    intranet->Serve("/", ColourPage("#2060c0",
                                    "var load = Number(sessionStorage.loads || 0) + 1;"
                                    "sessionStorage.loads = load; fetch('/report?load=' + load);"
                                    "addEventListener('click', function () {"
                                    "  location.href = '" +
                                        other.Url() + "/away'; });"));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == kPage; }));
    const WindowGeometry g = GetWindowGeometry(display, window);
    ASSERT_TRUE(Click(g.x + 500, g.y + 400));
    ASSERT_TRUE(Eventually([&] { return other.WasRequested("/report?away"); })) << host->Trace();

    ASSERT_NO_FATAL_FAILURE(Choose("b"));
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?load=2"); }))
        << host->Trace();
    ASSERT_NO_FATAL_FAILURE(Choose("f"));
    EXPECT_TRUE(Eventually([&] { return Count(other.Requests(), "/report?away") == 2; }));
    ASSERT_NO_FATAL_FAILURE(Choose("l"));
    EXPECT_TRUE(Eventually([&] { return Count(other.Requests(), "/report?away") == 3; }));

    // Zoomed in with the keys, the menu's reset brings the page back to 100 %.
    ASSERT_TRUE(SendKeys("ctrl+plus"));
    ASSERT_TRUE(Eventually([&] { return WidthReported(other, static_cast<int>(1020 / 1.1)); }));
    ASSERT_NO_FATAL_FAILURE(Choose("z"));
    EXPECT_TRUE(Eventually([&] { return WidthReported(other, 1020); }));
}

}  // namespace

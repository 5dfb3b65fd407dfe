#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/TopLevelWindows.h"

namespace {

constexpr unsigned long kPage = 0x2060C0;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// How the console's page opens the pop-up page on a click anywhere.
struct Opening {
    std::string script;  // the console page's
    bool contextMenu;    // a right-click and the menu's "Open Link in New Window"
};

Opening WindowOpen(const std::string& features) {
    return {
        "addEventListener('click', function () {"
        "  window.open('/popup', 'report', '" +
            features + "'); });",
        false};
}

// The whole page is a link to the pop-up page in a window of its own.
Opening LinkToNewWindow(bool contextMenu) {
    return {
        "var a = document.createElement('a'); a.href = '/popup'; a.target = '_blank';"
        "a.style = 'display:block;height:100%'; document.body.append(a);",
        contextMenu};
}

struct PopupCase {
    const char* name;
    Opening opening;
    int width, height;  // the pop-up page's size; 0: whatever fits on the screen
    // Where its frame's top-left goes; none: anywhere, so long as all of it
    // is on the screen.
    std::optional<std::pair<int, int>> frame;
};

void PrintTo(const PopupCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<long> CardinalProperty(Display* display, Window window, const char* name) {
    std::vector<long> values;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1 << 20, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data != nullptr) {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + count);
        XFree(data);
    }
    return values;
}

class PopupGeometryE2eTest : public HostE2eTest, public ::testing::WithParamInterface<PopupCase> {};

TEST_P(PopupGeometryE2eTest, ThePopUpTakesTheGeometryAskedForOnTheScreen) {
    const PopupCase& c = GetParam();
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", c.opening.script));
    intranet->Serve("/popup", "<!doctype html><title>popup-page</title><p>pop-up</p>");
    const Window window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == kPage; }));
    const WindowGeometry hostGeometry = GetWindowGeometry(display, window);
    if (c.opening.contextMenu) {
        const std::string at =
            std::to_string(hostGeometry.x + 500) + " " + std::to_string(hostGeometry.y + 400);
        ASSERT_EQ(system(("xdotool mousemove " + at + " click 3").c_str()), 0);
        ASSERT_TRUE(Eventually([&] { return !MappedPopups(display).empty(); }));
        // The engine's link menu: "Open Link", then "Open Link in New Window".
        ASSERT_EQ(system("xdotool key Down Down Return"), 0);
    } else {
        ASSERT_TRUE(Click(hostGeometry.x + 500, hostGeometry.y + 400));
    }

    Window popup = 0;
    ASSERT_TRUE(Eventually([&] {
        popup = FindShownTopLevelWindow(display, "popup-page");
        return popup != 0;
    })) << host->Trace();
    // Placed and settled: the frame stays where the last move put it.
    WindowGeometry g;
    int frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
    auto measure = [&] {
        g = GetWindowGeometry(display, popup);
        // A window the window manager leaves undecorated has no extents.
        std::vector<long> extents = CardinalProperty(display, popup, "_NET_FRAME_EXTENTS");
        extents.resize(4, 0);
        frameX = g.x - static_cast<int>(extents[0]);
        frameY = g.y - static_cast<int>(extents[2]);
        frameWidth = g.width + static_cast<int>(extents[0] + extents[1]);
        frameHeight = g.height + static_cast<int>(extents[2] + extents[3]);
    };
    EXPECT_TRUE(Eventually([&] {
        measure();
        if (c.width != 0 && (g.width != c.width || g.height != c.height)) return false;
        if (c.frame) return frameX == c.frame->first && frameY == c.frame->second;
        return frameX >= 0 && frameY >= 0 && frameX + frameWidth <= kScreenWidth &&
               frameY + frameHeight <= kScreenHeight;
    })) << "page "
        << g.width << "x" << g.height << ", frame at " << frameX << "," << frameY << " "
        << frameWidth << "x" << frameHeight << "\n"
        << host->Trace();

    // It belongs to the host: kept above it, with its icon.
    Window owner = 0;
    EXPECT_TRUE(XGetTransientForHint(display, popup, &owner));
    EXPECT_EQ(owner, window);
    const std::vector<long> icon = CardinalProperty(display, popup, "_NET_WM_ICON");
    EXPECT_FALSE(icon.empty());
    EXPECT_EQ(icon, CardinalProperty(display, window, "_NET_WM_ICON"));
}

// The host window: 1024x768 at (448, 156) on the 1920x1080 test screen.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupGeometryE2eTest,
    ::testing::Values(
        PopupCase{"size and place", WindowOpen("width=400,height=300,left=50,top=60"), 400, 300,
                  std::make_pair(50, 60)},
        PopupCase{"size only, centred over the host", WindowOpen("width=400,height=300"), 400, 300,
                  std::make_pair(448 + (1024 - 400) / 2, 156 + (768 - 300) / 2)},
        PopupCase{"nothing asked", WindowOpen(""), 800, 600,
                  std::make_pair(448 + (1024 - 800) / 2, 156 + (768 - 600) / 2)},
        PopupCase{"past the bottom-right corner",
                  WindowOpen("width=400,height=300,left=1800,top=1000"), 400, 300, std::nullopt},
        PopupCase{"larger than the screen", WindowOpen("width=4000,height=3000,left=10,top=10"), 0,
                  0, std::nullopt},
        // A window the operator opens from a link asks for nothing: a browser's new window.
        PopupCase{"a link to a new window", LinkToNewWindow(false), 800, 600,
                  std::make_pair(448 + (1024 - 800) / 2, 156 + (768 - 600) / 2)},
        PopupCase{"the context menu's new window", LinkToNewWindow(true), 800, 600,
                  std::make_pair(448 + (1024 - 800) / 2, 156 + (768 - 600) / 2)}));

}  // namespace

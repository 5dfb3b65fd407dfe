/*
 * Covers two limits on the window's geometry: the smallest size it may be given and the position
 * that keeps it within the desktop's work area. Rectangles hold left, top, right and bottom, so
 * sizes come from differences. An empty work area means it is unknown, and then neither function
 * restricts anything by it.
 */
#include <gtest/gtest.h>

#include "host/geometry/SizeLimits.h"

namespace {

// Each dimension is the smaller of 1024 x 768 and the work area's extent, not its right or bottom
// coordinate: 768 - 32 = 736 under the top panel, 2720 - 1920 = 800 on the second monitor. {0, 0}
// stands for no minimum.
TEST(MinimumSize, IsTheStartSizeCutToTheWorkAreaAndNoneWhileTheDesktopSizesTheWindow) {
    struct Case {
        const char* screen;
        Rect workArea;
        bool sizedByDesktop;
        WindowSize expected;
    } cases[] = {
        {"full HD with a bottom panel", {0, 0, 1920, 1040}, false, {1024, 768}},
        {"exactly 1024 x 768", {0, 0, 1024, 768}, false, {1024, 768}},
        {"1366 x 768, 40-px panel", {0, 0, 1366, 728}, false, {1024, 728}},
        {"1280 x 720, 40-px panel", {0, 0, 1280, 680}, false, {1024, 680}},
        {"Weston 1366 x 768 under its 32-px panel", {0, 32, 1366, 768}, false, {1024, 736}},
        {"1920 x 1080 at scale 2", {0, 0, 960, 540}, false, {960, 540}},
        {"2560 x 1600 at scale 2, left dock", {72, 0, 1280, 800}, false, {1024, 768}},
        {"second monitor right of the first", {1920, 0, 2720, 600}, false, {800, 600}},
        {"work area not known", {0, 0, 0, 0}, false, {1024, 768}},
        {"maximised on 1366 x 768", {0, 0, 1366, 728}, true, {0, 0}},
        {"maximised on full HD", {0, 0, 1920, 1040}, true, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MinimumSize(c.workArea, c.sizedByDesktop), c.expected) << c.screen;
}

// The size is kept and each axis shifts on its own: a bottom of 700 against 680 moves the window
// up 20. When the window is larger than the area, the left and top edges win, and the rest hangs
// over on the right and bottom.
TEST(KeepInside, MovesTheWindowTheLeastThatPutsItInsideTheArea) {
    struct Case {
        const char* what;
        Rect window, area, expected;
    } cases[] = {
        {"already inside", {448, 156, 1472, 924}, {0, 0, 1920, 1040}, {448, 156, 1472, 924}},
        {"centred on 1280 x 720 over a bottom panel",
         {128, 20, 1152, 700},
         {0, 0, 1280, 680},
         {128, 0, 1152, 680}},
        {"under a top panel", {171, 0, 1195, 736}, {0, 32, 1366, 768}, {171, 32, 1195, 768}},
        {"past the left dock", {10, 10, 600, 400}, {72, 0, 1280, 800}, {72, 10, 662, 400}},
        {"larger than the area", {-112, -84, 912, 684}, {0, 0, 800, 560}, {0, 0, 1024, 768}},
        {"work area not known", {-112, -84, 912, 684}, {0, 0, 0, 0}, {-112, -84, 912, 684}},
    };
    for (const auto& c : cases) EXPECT_EQ(KeepInside(c.window, c.area), c.expected) << c.what;
}

}  // namespace

/*
 * Checks where a popup window is placed, given the size and position asked for, the opener's frame
 * and the work area of its monitor. PlacePopup fills in what was not asked for and fits the result
 * on the screen, KeepWithin moves a finished frame back onto it, and GeometryAskedByPage decides
 * whether a request counts as the page's own. The rectangles hold x, y, width and height.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "host/browser/PopupGeometry.h"

// This stands outside the unnamed namespace because GoogleTest finds it by argument-dependent
// lookup, in the namespace of ScreenRect.
void PrintTo(const ScreenRect& r, std::ostream* out) {
    *out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

namespace {

// The host window centred on a 1920x1080 screen whose bottom 40 rows hold a
// panel. The engine asks for its size and position 0,0 where the page set none.
const ScreenRect kHost{448, 156, 1024, 768};
const ScreenRect kWorkArea{0, 0, 1920, 1040};

// A width or height equal to the host's counts as not asked for, each on its own: 300 by 768
// becomes 300 by 600, centred at 448 + (1024 - 300) / 2 = 810. The position counts as unset only
// when both parts are 0, so 0,10 is kept. Near an edge the window moves and keeps its size: 1920 -
// 400 gives x 1520.
TEST(PlacePopup, TakesWhatThePageAskedForWithinTheScreen) {
    struct Case {
        const char* name;
        ScreenRect asked, expected;
    } cases[] = {
        {"size and place", {50, 60, 400, 300}, {50, 60, 400, 300}},
        {"nothing asked: default size centred over the host",
         {0, 0, 1024, 768},
         {448 + (1024 - 800) / 2, 156 + (768 - 600) / 2, 800, 600}},
        {"size only: centred over the host", {0, 0, 500, 400}, {710, 340, 500, 400}},
        {"place only: the default size there", {100, 80, 1024, 768}, {100, 80, 800, 600}},
        {"width only", {0, 0, 300, 768}, {810, 240, 300, 600}},
        {"top only", {0, 10, 1024, 768}, {0, 10, 800, 600}},
        {"off the right and bottom edges: moved back on",
         {1800, 1000, 400, 300},
         {1520, 740, 400, 300}},
        {"off the left and top edges", {-300, -200, 400, 300}, {0, 0, 400, 300}},
        {"larger than the work area", {0, 0, 3000, 2000}, {0, 0, 1920, 1040}},
        {"smaller than the least size", {50, 60, 20, 10}, {50, 60, 100, 100}},
        {"no geometry at all", {0, 0, 0, 0}, {560, 240, 800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacePopup(c.asked, kHost, kWorkArea), c.expected) << c.name;
}

// Both conditions are needed; either one alone leaves the geometry unasked for.
TEST(GeometryAskedByPage, OnlyAScriptOnTheOperatorsGestureAsksForAWindowSize) {
    struct Case {
        const char* name;
        bool otherNavigation, userGesture, expected;
    } cases[] = {
        {"window.open() on a click", true, true, true},
        {"the context menu's Open Link in New Window", true, false, false},
        {"a link with target=_blank", false, true, false},
        {"a link followed without a gesture", false, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GeometryAskedByPage(c.otherNavigation, c.userGesture), c.expected) << c.name;
}

TEST(PlacePopup, StaysOnTheOpenersMonitorsWorkArea) {
    // A second monitor to the right, with a panel along its top.
    const ScreenRect second{1920, 30, 1280, 994};
    const ScreenRect opener{2000, 100, 1024, 768};
    // Centring uses the opener's own position: 2000 + (1024 - 800) / 2 = 2112 and 100 + (768 -
    // 600) / 2 = 184. The next popup asks for a place left of and above this area and is moved to
    // its corner at 1920,30, not to 0,0.
    EXPECT_EQ(PlacePopup({0, 0, 1024, 768}, opener, second), (ScreenRect{2112, 184, 800, 600}));
    EXPECT_EQ(PlacePopup({1900, 5, 500, 500}, opener, second), (ScreenRect{1920, 30, 500, 500}));
}

// Each axis is handled by itself. A frame of height 322 over the bottom edge moves up to 1040 -
// 322 = 718 and keeps its x. One that is too tall is cut to 1040 and starts at 0, again with its x
// unchanged.
TEST(KeepWithin, MovesAFrameBackOntoTheWorkAreaWithoutResizingIt) {
    struct Case {
        const char* name;
        ScreenRect frame, expected;
    } cases[] = {
        {"inside", {50, 60, 402, 322}, {50, 60, 402, 322}},
        {"over the bottom edge", {1516, 761, 402, 322}, {1516, 718, 402, 322}},
        {"over the right edge", {1600, 100, 402, 322}, {1518, 100, 402, 322}},
        {"over the top-left corner", {-5, -30, 402, 322}, {0, 0, 402, 322}},
        {"larger than the area: shrunk to it", {100, 100, 2000, 1200}, {0, 0, 1920, 1040}},
        {"taller only", {300, 100, 402, 1200}, {300, 0, 402, 1040}},
    };
    for (const auto& c : cases) EXPECT_EQ(KeepWithin(c.frame, kWorkArea), c.expected) << c.name;
}

}  // namespace

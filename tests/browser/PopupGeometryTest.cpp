#include <gtest/gtest.h>

#include <ostream>

#include "host/browser/PopupGeometry.h"

void PrintTo(const ScreenRect& r, std::ostream* out) {
    *out << r.x << "," << r.y << " " << r.width << "x" << r.height;
}

namespace {

// The host window centred on a 1920x1080 screen whose bottom 40 rows hold a
// panel; its page is 4 columns and 19 rows smaller than the window.
const ScreenRect kHost{448, 156, 1024, 768};
constexpr int kChromeWidth = 4, kChromeHeight = 19;
const ScreenRect kWorkArea{0, 0, 1920, 1040};

TEST(PlacePopup, TakesWhatThePageAskedForWithinTheScreen) {
    struct Case {
        const char* name;
        ScreenRect asked, expected;
    } cases[] = {
        {"size and place", {50, 60, 404, 319}, {50, 60, 400, 300}},
        {"nothing asked: default size centred over the host",
         kHost,
         {448 + (1024 - 800) / 2, 156 + (768 - 600) / 2, 800, 600}},
        {"size only: centred over the host", {448, 156, 504, 419}, {710, 340, 500, 400}},
        {"place only: the default size there", {100, 80, 1024, 768}, {100, 80, 800, 600}},
        {"width only", {448, 156, 304, 768}, {810, 240, 300, 600}},
        {"top only", {448, 10, 1024, 768}, {560, 10, 800, 600}},
        {"off the right and bottom edges: moved back on",
         {1800, 1000, 404, 319},
         {1520, 740, 400, 300}},
        {"off the left and top edges", {-300, -200, 404, 319}, {0, 0, 400, 300}},
        {"larger than the work area", {0, 0, 3000, 2000}, {0, 0, 1920, 1040}},
        {"smaller than the least size", {50, 60, 24, 29}, {50, 60, 100, 100}},
        {"no geometry at all", {0, 0, 0, 0}, {0, 0, 800, 600}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacePopup(c.asked, kHost, kChromeWidth, kChromeHeight, kWorkArea), c.expected)
            << c.name;
}

TEST(PlacePopup, StaysOnTheOpenersMonitorsWorkArea) {
    // A second monitor to the right, with a panel along its top.
    const ScreenRect second{1920, 30, 1280, 994};
    const ScreenRect opener{2000, 100, 1024, 768};
    EXPECT_EQ(PlacePopup(opener, opener, 0, 0, second), (ScreenRect{2112, 184, 800, 600}));
    EXPECT_EQ(PlacePopup({1900, 0, 500, 500}, opener, 0, 0, second),
              (ScreenRect{1920, 30, 500, 500}));
}

}  // namespace

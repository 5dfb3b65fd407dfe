/*
 * Pixel-exact cases cover the window frame's arithmetic: where the window starts, how the client
 * area is split between caption strip and browser, and what a pointer position means. Rect holds
 * left, top, right, bottom, while ChildBounds holds x, y, width, height, so equal-looking numbers
 * differ in meaning. HitTest turns a point into a hit code, and SysCommandForHit turns that code
 * into the command that starts a resize or move.
 */
#include <gtest/gtest.h>

#include "host/geometry/CaptionGeometry.h"
#include "host/geometry/FrameGeometry.h"
#include "host/geometry/HitTest.h"
#include "host/geometry/SystemCommands.h"

namespace {

// Each origin is (screen - window) / 2: 1366 gives 342 / 2 = 171, and 1365 gives 341 / 2 = 170. A
// screen smaller than the window yields a negative origin, such as (800 - 1024) / 2 = -112, and
// the size stays 1024 x 768.
TEST(StartRectangle, CentresTheFullSizeWindowWithoutClamping) {
    struct Case {
        int screenWidth, screenHeight;
        Rect expected;
    } cases[] = {
        {1920, 1080, {448, 156, 1472, 924}}, {1366, 768, {171, 0, 1195, 768}},
        {1365, 768, {170, 0, 1194, 768}},    {800, 600, {-112, -84, 912, 684}},
        {799, 600, {-112, -84, 912, 684}},  // -225 / 2 truncates toward zero
    };
    for (const auto& c : cases)
        EXPECT_EQ(StartRectangle(c.screenWidth, c.screenHeight, 1024, 768), c.expected)
            << c.screenWidth << "x" << c.screenHeight;
}

// With a 15-pixel strip and a 1-pixel frame, the browser starts at y = 15 + 1 = 16. A 1022 x 766
// client leaves 1022 - 2 = 1020 by 766 - 15 - 2 = 749. An empty client gives negative sizes, which
// are returned as they are.
TEST(BrowserBounds, FillsTheClientAreaInsideTheFrameBelowTheStrip) {
    struct Case {
        Rect client;
        ChildBounds expected;
    } cases[] = {
        {{0, 0, 1022, 766}, {1, 16, 1020, 749}},
        {{0, 0, 1918, 1048}, {1, 16, 1916, 1031}},
        {{0, 0, 0, 0}, {1, 16, -2, -17}},  // minimised
    };
    for (const auto& c : cases) EXPECT_EQ(BrowserBounds(c.client, 15, 1), c.expected);
}

// The height is strip plus top frame line, 15 + 1 = 16, and holds even when the client area is
// empty.
TEST(StripRectangle, CoversTheTopRowsOverTheFullClientWidth) {
    EXPECT_EQ(StripRectangle({0, 0, 1022, 766}, 15, 1), (Rect{0, 0, 1022, 16}));
    EXPECT_EQ(StripRectangle({0, 0, 0, 0}, 15, 1), (Rect{0, 0, 0, 16}));
}

// Corners are tested before sides, so (2, 5) is top-left although it also lies in the left band.
// On this 1024 x 768 window the corners begin at x = 1014 and y = 758 on the far sides. The bands
// are not symmetric: the left one covers x 0 to 3, the right one 1021 to 1023.
TEST(HitTest, EdgesAndCornersResizeTheRestMoves) {
    const Rect window{0, 0, 1024, 768};
    struct Case {
        int x, y, expected;
    } cases[] = {
        {10, 10, HTTOPLEFT},        {11, 10, HTCAPTION},     {11, 3, HTTOP},
        {1013, 10, HTCAPTION},      {1014, 10, HTTOPRIGHT},  {1023, 10, HTTOPRIGHT},
        {1020, 400, HTCAPTION},     {1021, 400, HTRIGHT},    {1023, 400, HTRIGHT},
        {0, 400, HTLEFT},           {3, 400, HTLEFT},        {4, 400, HTCAPTION},
        {400, 764, HTCAPTION},      {400, 765, HTBOTTOM},    {400, 767, HTBOTTOM},
        {1014, 758, HTBOTTOMRIGHT}, {10, 758, HTBOTTOMLEFT}, {2, 5, HTTOPLEFT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HitTest(window, c.x, c.y, false, HTCLIENT), c.expected) << c.x << "," << c.y;
}

// The last argument is the answer the point already has. Any answer but HTCLIENT passes through,
// as 18 does here, and a maximised window keeps even HTCLIENT, so its edges don't resize.
TEST(HitTest, OnlyTheClientAnswerBecomesCaptionAndMaximisedKeepsTheDefault) {
    const Rect window{100, 50, 1124, 818};
    EXPECT_EQ(HitTest(window, 500, 400, false, 18 /* border */), 18);
    EXPECT_EQ(HitTest(window, 100, 50, false, HTCLIENT), HTTOPLEFT);  // offset window
    EXPECT_EQ(HitTest(window, 101, 51, true, HTCLIENT), HTCLIENT);
    EXPECT_EQ(HitTest(window, 500, 400, true, HTCLIENT), HTCLIENT);
}

// The edge commands do not follow the table's order: they run left, right, top, top-left,
// top-right, bottom, bottom-left, bottom-right from 0xF001 to 0xF008. Zero means the hit starts
// neither a resize nor a move.
TEST(SysCommandForHit, ResizesFromTheEdgeOrMovesFromTheCaption) {
    struct Case {
        int hit;
        unsigned command;
    } cases[] = {
        {HTTOP, 0xF003},        {HTBOTTOM, 0xF006},       {HTLEFT, 0xF001},
        {HTRIGHT, 0xF002},      {HTTOPLEFT, 0xF004},      {HTTOPRIGHT, 0xF005},
        {HTBOTTOMLEFT, 0xF007}, {HTBOTTOMRIGHT, 0xF008},  {HTCAPTION, 0xF014},
        {HTCLIENT, 0},          {3 /* system menu */, 0}, {18 /* border */, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SysCommandForHit(c.hit), c.command) << c.hit;
}

// The width is the client's less a frame line on both sides, 1022 - 2 = 1020, while the height of
// 20 is the image's own.
TEST(CaptionPaint, StretchesTheImageAcrossTheClientWidthAtItsOwnHeight) {
    EXPECT_EQ(StripImageDestination({0, 0, 1022, 766}, 1, 20), (PaintArea{1, 1, 1020, 20}));
    EXPECT_STREQ(StripImagePath(0), "ZURizOdo/back_login.png");
    EXPECT_STREQ(StripImagePath(1), "ZURizOdo/back_all.png");
    EXPECT_STREQ(StripImagePath(2), "ZURizOdo/back_all.png");
}

// The expected values follow (extent - icon + 1) / 2. For an empty client that is -31 / 2 = -15,
// where rounding down would give -16. For 1022 x 766 it is 1007 / 2 = 503 and 751 / 2 = 375.
TEST(CaptionPaint, IconIsCentredWithTruncatingDivision) {
    int x = 0, y = 0;
    IconPosition({0, 0, 0, 0}, 32, 32, &x, &y);
    EXPECT_EQ(x, -15);
    EXPECT_EQ(y, -15);
    IconPosition({0, 0, 1022, 766}, 16, 16, &x, &y);
    EXPECT_EQ(x, 503);
    EXPECT_EQ(y, 375);
}

}  // namespace

// The browser spans x 2 to 1022 and y 17 to 766, and shared edges count as inside. The last area
// ends at x = 1030, so it fails on width alone.
TEST(HiddenUnderBrowser, OnlyAreasWhollyInsideTheBrowserAreLeftToIt) {
    const ChildBounds browser{2, 17, 1020, 749};
    const struct {
        ChildBounds area;
        bool hidden;
    } cases[] = {
        {{2, 17, 1020, 749}, true},    // the whole page
        {{100, 300, 50, 50}, true},    // a spinner's square
        {{0, 0, 1024, 768}, false},    // the whole window
        {{2, 16, 10, 10}, false},      // reaches into the caption strip
        {{1, 100, 10, 10}, false},     // the frame line
        {{1000, 700, 30, 30}, false},  // past the browser's corner
    };
    for (const auto& c : cases)
        EXPECT_EQ(HiddenUnderBrowser(c.area, browser), c.hidden)
            << c.area.x << "," << c.area.y << " " << c.area.width << "x" << c.area.height;
}

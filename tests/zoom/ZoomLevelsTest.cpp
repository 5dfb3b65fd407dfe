/*
 * Checks that zoom levels survive a round trip through text, one "level origin" line each, that
 * parsing drops unusable lines without losing good ones, and that remembering a level returns true
 * just when the table changes.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/zoom/ZoomLevels.h"

namespace {

TEST(ZoomLevels, ReadBackAsWritten) {
    const ZoomLevels levels{{"http://127.0.0.1:7511", 1.25},
                            {"https://console.example:8443", 0.9},
                            {"http://[::1]:7511", 3.0}};
    // The maps compare doubles exactly, so even 0.9, which has no exact binary form, must parse
    // back to the same value.
    EXPECT_EQ(ParseZoomLevels(FormatZoomLevels(levels)), levels);
    EXPECT_EQ(FormatZoomLevels({{"http://127.0.0.1:7511", 1.25}}), "1.25 http://127.0.0.1:7511\n");
}

TEST(ZoomLevels, DamagedLinesAreSkipped) {
    struct Case {
        const char* name;
        const char* text;
        ZoomLevels expected;
    } cases[] = {
        {"empty", "", {}},
        {"no origin", "1.25\n1.5 \n", {}},
        {"not a number", "big http://a\n1.2x http://b\n", {}},
        {"a decimal comma", "1,25 http://a\n", {}},
        {"outside the zoom range", "0.1 http://a\n9 http://b\nnan http://c\n", {}},
        {"100 % is no line", "1 http://a\n", {}},
        {"good lines around bad ones",
         "1.5 http://a\n\ngarbage\n0.5 http://b",
         {{"http://a", 1.5}, {"http://b", 0.5}}},
        {"the last line for an origin wins", "1.5 http://a\n2 http://a\n", {{"http://a", 2.0}}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseZoomLevels(c.text), c.expected) << c.name;
}

TEST(ZoomLevels, RememberingKeepsOnlyWhatDiffersFromTheDefault) {
    ZoomLevels levels;
    EXPECT_DOUBLE_EQ(ZoomLevelFor(levels, "http://a"), 1.0);
    EXPECT_TRUE(RememberZoomLevel(levels, "http://a", 1.25));
    EXPECT_DOUBLE_EQ(ZoomLevelFor(levels, "http://a"), 1.25);
    EXPECT_DOUBLE_EQ(ZoomLevelFor(levels, "http://b"), 1.0);
    // The engine hands a level back slightly off.
    EXPECT_FALSE(RememberZoomLevel(levels, "http://a", 1.2500001));
    EXPECT_FALSE(RememberZoomLevel(levels, "http://b", 1.0));
    // Going back to 1.0 erases the stored 1.25, which counts as a change.
    EXPECT_TRUE(RememberZoomLevel(levels, "http://a", 1.0));
    EXPECT_TRUE(levels.empty());
}

}  // namespace

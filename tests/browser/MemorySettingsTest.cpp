/*
 * Checks that only the value 1 brings the compositor back, while null, empty and other texts leave
 * it off.
 */
#include <gtest/gtest.h>

#include "host/browser/MemorySettings.h"

TEST(MemorySettingsTest, PagesPaintWithoutTheCompositorUnlessItIsAskedBack) {
    EXPECT_TRUE(PaintWithoutCompositor(nullptr));
    EXPECT_TRUE(PaintWithoutCompositor(""));
    EXPECT_TRUE(PaintWithoutCompositor("0"));
    EXPECT_TRUE(PaintWithoutCompositor("yes"));
    EXPECT_FALSE(PaintWithoutCompositor("1"));
}

#include <gtest/gtest.h>

#include "host/browser/PagePainting.h"

TEST(PagePaintingTest, TilesAreRasterisedOnTheCpuOnlyWhereThereIsNoGpu) {
    const struct {
        bool gpuRenderNode;
        const char* setting;
        bool onCpu;
    } cases[] = {
        {false, nullptr, true},
        {true, nullptr, false},
        // Whoever set the engine's own variable decides, either way.
        {false, "0", false},
        {false, "1", false},
        {true, "1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RasteriseTilesOnCpu(c.gpuRenderNode, c.setting), c.onCpu)
            << c.gpuRenderNode << " " << (c.setting ? c.setting : "(unset)");
}

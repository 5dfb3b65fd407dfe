/*
 * Checks the machine for a GPU render node and sets the engine's painting variable only when there
 * is none and the variable is unset.
 */
#include "host/browser/PagePainting.h"

#include <glob.h>
#include <stdlib.h>

namespace {

bool GpuRenderNode() {
    glob_t found{};
    const bool any = glob("/dev/dri/renderD*", 0, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

}  // namespace

bool RasteriseTilesOnCpu(bool gpuRenderNode, const char* setting) {
    // Even an empty setting counts as given.
    return setting == nullptr && !gpuRenderNode;
}

void ChoosePagePainting() {
    if (RasteriseTilesOnCpu(GpuRenderNode(), getenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING")))
        setenv("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1", 0);
}

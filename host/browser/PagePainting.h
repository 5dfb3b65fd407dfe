#pragma once

// How the engine paints pages. Its compositor stays on, as in any browser
// window: 3D transforms, WebGL, video frame callbacks and animation pacing
// depend on it. What is chosen here is who rasterises the page's tiles.

// Whether tiles are rasterised on the CPU rather than through GL: where the
// machine has no GPU render node, GL is a software rasteriser that costs more
// memory and time than the engine's CPU painter. `setting` is the value the
// environment already gives (WEBKIT_SKIA_ENABLE_CPU_RENDERING), or null; an
// explicit setting is left as it is.
bool RasteriseTilesOnCpu(bool gpuRenderNode, const char* setting);

// Applies the choice to this process's environment, which the engine's web
// processes inherit. Call before any thread starts.
void ChoosePagePainting();

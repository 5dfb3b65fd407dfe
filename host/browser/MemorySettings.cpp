#include "host/browser/MemorySettings.h"

#include <cstring>

bool PaintWithoutCompositor(const char* acceleratedCompositing) {
    return acceleratedCompositing == nullptr || strcmp(acceleratedCompositing, "1") != 0;
}

void KeepPageMemoryLow(WebKitSettings* settings) {
    // The compositor brings a GL stack (a software rasteriser where there is no
    // GPU) into both the host and every web process: about half of the tree's
    // memory for a console page. Without it the page paints on the CPU; WebGL
    // still gets its own GL context when a page asks for one, and media plays.
    if (PaintWithoutCompositor(g_getenv("VARNHOLT_ACCELERATED_COMPOSITING")))
        webkit_settings_set_hardware_acceleration_policy(settings,
                                                         WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

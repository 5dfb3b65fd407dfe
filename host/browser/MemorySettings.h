#pragma once

#include <webkit2/webkit2.h>

// Engine settings that lower the memory a console page costs without taking
// anything from what the page can do.

// Whether pages are painted without the engine's GL compositor: unless
// `acceleratedCompositing` (VARNHOLT_ACCELERATED_COMPOSITING) is "1".
bool PaintWithoutCompositor(const char* acceleratedCompositing);

// Applies the choices above to a view's `settings`.
void KeepPageMemoryLow(WebKitSettings* settings);

#pragma once

#include <cairo.h>

#include "host/geometry/FrameGeometry.h"

// Draws the strip image, decoded anew from `path`; a missing or undecodable
// file draws nothing.
void PaintStripImage(cairo_t* cr, const char* path, const Rect& client, int borderWidth);

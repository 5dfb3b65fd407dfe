#pragma once

#include "host/geometry/FrameGeometry.h"

struct PaintArea {
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PaintArea& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// Where the strip image goes: inside the frame line, across the client width,
// at the image's own height (rows below the strip fall under the browser).
PaintArea StripImageDestination(const Rect& client, int borderWidth, unsigned imageHeight);

// Top-left of an icon centred in the client area (division truncates toward zero).
void IconPosition(const Rect& client, int iconWidth, int iconHeight, int* x, int* y);

// File of the strip image for a caption look (0 login, anything else working),
// relative to the resource folder (host/respack/ResourceFolder.h).
const char* StripImagePath(int captionLook);

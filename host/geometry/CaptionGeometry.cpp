/*
 * Computes where the strip image and a centred icon go, and picks the strip's image file.
 */
#include "host/geometry/CaptionGeometry.h"

PaintArea StripImageDestination(const Rect& client, int borderWidth, unsigned imageHeight) {
    return {static_cast<double>(borderWidth), static_cast<double>(borderWidth),
            static_cast<double>(client.Width() - 2 * borderWidth),
            static_cast<double>(imageHeight)};
}

// The added 1 gives an odd spare pixel to the left or top: width 101 and icon 16 give x = 43,
// leaving 42 on the right.
void IconPosition(const Rect& client, int iconWidth, int iconHeight, int* x, int* y) {
    *x = (client.Width() - iconWidth + 1) / 2;
    *y = (client.Height() - iconHeight + 1) / 2;
}

const char* StripImagePath(int captionLook) {
    return captionLook == 0 ? "ZURizOdo/back_login.png" : "ZURizOdo/back_all.png";
}

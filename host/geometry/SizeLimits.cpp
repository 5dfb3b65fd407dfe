/*
 * Fits the window to its work area, first by size and then by position, treating the horizontal
 * and vertical axes separately.
 */
#include "host/geometry/SizeLimits.h"

#include <algorithm>

namespace {

// Offset for one axis. For 900..1924 in 0..1920 it is max(-4, -900) = -4; for the oversized
// 0..2000 it is max(-80, 0) = 0, so the low edge wins.
int Shift(int low, int high, int areaLow, int areaHigh) {
    if (high > areaHigh) return std::max(areaHigh - high, areaLow - low);
    return std::max(0, areaLow - low);
}

}  // namespace

WindowSize MinimumSize(const Rect& workArea, bool sizedByDesktop) {
    if (sizedByDesktop) return {0, 0};
    WindowSize size{kInitialWidth, kInitialHeight};
    if (workArea.Width() > 0) size.width = std::min(size.width, workArea.Width());
    if (workArea.Height() > 0) size.height = std::min(size.height, workArea.Height());
    return size;
}

Rect KeepInside(const Rect& window, const Rect& area) {
    if (area.Width() <= 0 || area.Height() <= 0) return window;
    const int dx = Shift(window.left, window.right, area.left, area.right);
    const int dy = Shift(window.top, window.bottom, area.top, area.bottom);
    return {window.left + dx, window.top + dy, window.right + dx, window.bottom + dy};
}

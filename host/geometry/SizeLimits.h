#pragma once

#include "host/geometry/FrameGeometry.h"

// The window's size at the start, and the smallest the operator can drag it to
// on a screen that holds it.
constexpr int kInitialWidth = 1024;
constexpr int kInitialHeight = 768;

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize& o) const { return width == o.width && height == o.height; }
    bool operator!=(const WindowSize& o) const { return !(*this == o); }
};

// The smallest size the window takes, in the logical pixels of the monitor
// whose work area is `workArea`: 1024 × 768, cut to the work area where that
// is smaller, so the window always fits its screen. While `sizedByDesktop`
// (maximised, fullscreen) the desktop's size is the window's, and there is no
// minimum: a larger one would push the window past the panels, and on Wayland
// breaks the protocol. An empty work area (not known) cuts nothing.
WindowSize MinimumSize(const Rect& workArea, bool sizedByDesktop);

// `window` moved the least that puts it inside `area`; one larger than the
// area keeps its left or top edge on the area's. An empty area moves nothing.
Rect KeepInside(const Rect& window, const Rect& area);

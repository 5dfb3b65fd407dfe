#pragma once

#include "host/geometry/FrameGeometry.h"

// Hit codes of the host window's own area.
enum HitCode : int {
    HTCLIENT = 1,
    HTCAPTION = 2,
    HTLEFT = 10,
    HTRIGHT = 11,
    HTTOP = 12,
    HTTOPLEFT = 13,
    HTTOPRIGHT = 14,
    HTBOTTOM = 15,
    HTBOTTOMLEFT = 16,
    HTBOTTOMRIGHT = 17,
};

// Resize zones along the edges (4 and 3 pixels wide at the near and far sides,
// 11 and 10 at the corners); the rest of the host's own area moves the window.
// `window` is in screen coordinates with exclusive right and bottom. While the
// window is maximised the default answer stands.
int HitTest(const Rect& window, int x, int y, bool maximised, int defaultAnswer);

// The window command a press on a hit code starts (a resize from that edge or a
// move), or 0 for codes that start nothing.
unsigned SysCommandForHit(int hit);

// Smallest window the user can size it to, on any screen.
constexpr int kMinTrackWidth = 1024;
constexpr int kMinTrackHeight = 768;

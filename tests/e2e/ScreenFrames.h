#pragma once

// Include after gtest (Xlib macros).
#include <X11/Xlib.h>

// How many times what `window` shows changed during `durationMs`: the frames
// that reached the screen, as the X server's damage reports see them.
int CountScreenFrames(Display* display, Window window, int durationMs);

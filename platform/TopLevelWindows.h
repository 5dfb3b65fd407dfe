#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

// Top-level client windows whose whole title equals `title` (ASCII letters
// compared without case), topmost first. Under a reparenting window manager the
// client window inside each frame is taken; hidden windows are included.
std::vector<Window> FindTopLevelWindows(Display* display, const std::string& title);

bool IsTopLevelWindowAlive(Display* display, Window window);
// Shown by its program: WM_STATE Normal or Iconic, or mapped when no window
// manager set WM_STATE. A minimised window still counts as visible.
bool IsTopLevelWindowVisible(Display* display, Window window);

// First window with the title that is alive and visible and, when
// `mark` is not empty, carries that host mark (HostMark.h); or 0.
Window FindShownTopLevelWindow(Display* display, const std::string& title,
                               const std::string& mark = "");

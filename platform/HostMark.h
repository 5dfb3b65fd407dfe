#pragma once

#include <X11/Xlib.h>

#include <optional>
#include <string>

// The host's main window carries a mark made fresh at every start: a window
// title is anyone's to set (a page can title its pop-up like the host), the
// mark only the host's and its web processes' to know. The same text is the
// credential that a web process puts before each copy-data block.
constexpr const char* kHostMarkProperty = "_VARNHOLT_HOST";

// 32 hexadecimal digits from the system's random source.
std::string NewHostMark();

void SetHostMark(Display* display, Window window, const std::string& mark);

// The window's mark, or nothing when it has none (or has gone).
std::optional<std::string> ReadHostMark(Display* display, Window window);

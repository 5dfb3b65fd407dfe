#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

// A busy desktop: `count` small titled top-level windows of other programs,
// made on a connection of their own and mapped at once. The constructor
// returns once the window manager has taken every one into its stacking
// list; the destructor destroys them and waits until it has let them go.
// The windows select no events, so nobody needs to read the connection.
class DesktopCrowd {
public:
    explicit DesktopCrowd(int count);  // throws when the display or the manager fails
    ~DesktopCrowd();
    DesktopCrowd(const DesktopCrowd&) = delete;
    DesktopCrowd& operator=(const DesktopCrowd&) = delete;

    const std::vector<Window>& Windows() const { return m_windows; }

private:
    // How many of the crowd's windows the window manager lists.
    size_t Listed();

    Display* m_display;
    bool m_managed = false;  // a window manager keeps a stacking list
    std::vector<Window> m_windows;
};

// Sets both title properties as a toolkit does: _NET_WM_NAME in UTF-8 and
// WM_NAME with the same bytes.
void SetWindowTitle(Display* display, Window window, const std::string& title);

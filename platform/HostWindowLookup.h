#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

// Finds the host window for the bridge: the top-level window that carries the
// host's mark, is titled `title` (ASCII letters compared without case), shown
// and enabled (TopLevelWindows.h). Calls come one after another from the page,
// so the answer is kept and watched: the window's own events (destroyed,
// unmapped, a property that the answer depends on changed) send the next call
// to a fresh search, and so does Forget(). A search costs a few pipelined
// round trips whatever the number of windows on the desktop.
class HostWindowLookup {
public:
    // `display` is a connection of the caller's own, whose events for the
    // found window this object reads and discards.
    HostWindowLookup(Display* display, std::string title, std::string mark);

    // The host window, or 0 (never kept: a host may appear at any time).
    Window Find();
    // Drops the kept answer, e.g. after a send found the window gone.
    void Forget();

private:
    bool KeptAnswerHolds();

    Display* m_display;
    std::string m_title;
    std::string m_mark;
    std::vector<Atom> m_watched;  // properties the answer depends on
    Window m_found = 0;
};

// The same answer without keeping anything: the window manager's stacking
// list (or, without one, the root's children) read in one request, then the
// candidates' marks and the marked window's title and state each read with
// pipelined requests. Under a window manager that keeps no such list the
// client windows are searched for the slow way.
Window FindHostWindow(Display* display, const std::string& title, const std::string& mark);

#pragma once

#include <X11/Xlib.h>

// Catches X errors of one connection for its lifetime. Xlib's error handler is
// process-wide, so the previous handler is put back on destruction and errors of
// other connections are passed on to it untouched.
class XErrorTrap {
public:
    enum class Edges {
        // Syncs when set and removed, so that errors of earlier requests stay
        // with the previous handler and those of requests made under the
        // trap are caught.
        Synced,
        // No round trip: for a connection of one's own whose requests the
        // caller follows itself (FirstError, or Failed before leaving).
        Unsynced,
    };
    explicit XErrorTrap(Display* display, Edges edges = Edges::Synced);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Syncs with the server and tells whether any request failed since the trap
    // was set (or since the last call), with the first error code.
    bool Failed(int* errorCode = nullptr);
    // The first error code caught so far, 0 for none, without syncing.
    int FirstError() const { return m_firstError; }

private:
    Display* m_display;
    Edges m_edges;
    XErrorHandler m_previous;
    XErrorTrap* m_outer;
    int m_firstError = 0;
    static int Handle(Display* display, XErrorEvent* event);
};

#pragma once

#include <X11/Xlib.h>

// Catches X errors of one connection for its lifetime. Xlib's error handler is
// process-wide, so the previous handler is put back on destruction and errors of
// other connections are passed on to it untouched.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* display);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Syncs with the server and tells whether any request failed since the trap
    // was set (or since the last call), with the first error code.
    bool Failed(int* errorCode = nullptr);

private:
    Display* m_display;
    XErrorHandler m_previous;
    XErrorTrap* m_outer;
    int m_firstError = 0;
    static int Handle(Display* display, XErrorEvent* event);
};

/*
 * Makes a random text mark, stores it as a string property on a window and reads it back. Writer
 * and reader share the property name, the STRING type and format 8.
 */
#include "platform/HostMark.h"

#include <X11/Xatom.h>
#include <sys/random.h>

#include <cstdint>
#include <cstdio>

#include "platform/XErrorTrap.h"

std::string NewHostMark() {
    uint8_t bytes[16] = {};
    size_t filled = 0;
    while (filled < sizeof bytes) {
        // One call may deliver fewer bytes than asked or fail when interrupted, so the loop goes
        // on from what is filled.
        const ssize_t got = getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got > 0) filled += static_cast<size_t>(got);
    }
    std::string mark;
    for (const uint8_t byte : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02x", byte);
        mark += hex;
    }
    return mark;
}

void SetHostMark(Display* display, Window window, const std::string& mark) {
    XChangeProperty(display, window, XInternAtom(display, kHostMarkProperty, False), XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(mark.data()),
                    static_cast<int>(mark.size()));
}

std::optional<std::string> ReadHostMark(Display* display, Window window) {
    // Catches the X error raised when the window has gone.
    XErrorTrap trap(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<std::string> mark;
    // The length counts 32-bit units: 16 allow 64 bytes, enough for the 32 digits. A longer value
    // leaves bytes unread and is rejected.
    if (XGetWindowProperty(display, window, XInternAtom(display, kHostMarkProperty, False), 0, 16,
                           False, XA_STRING, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && type == XA_STRING && format == 8 && after == 0)
        mark.emplace(reinterpret_cast<char*>(data), count);
    if (data != nullptr) XFree(data);
    return mark;
}

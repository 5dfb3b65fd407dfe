/*
 * Subscribes to damage reports for one window, then drains X events and sleeps in poll by turns
 * until the deadline, counting and clearing each report. Events of other kinds that arrive on the
 * connection meanwhile are thrown away.
 */
#include "tests/e2e/ScreenFrames.h"

#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>

int CountScreenFrames(Display* display, Window window, int durationMs) {
    int eventBase = 0, errorBase = 0;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase)) return -1;
    // One report each time the damage goes from empty to not empty; taking it
    // away at once makes every painted frame one report.
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    XSync(display, False);
    int frames = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
    for (;;) {
        // Events Xlib has already read into its queue do not make the socket readable, so the
        // queue is emptied before poll waits on the connection.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify) continue;
            ++frames;
            XDamageSubtract(display, damage, None, None);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
    }
    XDamageDestroy(display, damage);
    XSync(display, False);
    return frames;
}

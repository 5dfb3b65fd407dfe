/*
 * Runs an X event loop on a thread of its own, which sleeps until the connection has data or the
 * destructor writes a byte to the stop pipe.
 */
#include "tests/support/ReceiverThread.h"

#include <poll.h>
#include <unistd.h>

#include <stdexcept>

ReceiverThread::ReceiverThread(EventHandler onEvent)
    : m_onEvent(std::move(onEvent)), m_display(XOpenDisplay(nullptr)), m_window(0), m_stop{-1, -1} {
    if (m_display == nullptr)
        throw std::runtime_error("no X display: set DISPLAY (Xvfb + openbox)");
    if (pipe(m_stop) != 0) throw std::runtime_error("pipe failed");
    m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 10, 10, 0, 0, 0);
    // Known to the server before anyone is told its id.
    XSync(m_display, False);
    m_thread = std::thread(&ReceiverThread::Run, this);
}

ReceiverThread::~ReceiverThread() {
    const char stop = 1;
    (void)!write(m_stop[1], &stop, 1);
    // Run may still be using the pipe and the display, so both are closed only after it has
    // returned.
    m_thread.join();
    close(m_stop[0]);
    close(m_stop[1]);
    XCloseDisplay(m_display);
}

void ReceiverThread::Run() {
    for (;;) {
        while (XPending(m_display) > 0) {
            XEvent event;
            XNextEvent(m_display, &event);
            m_onEvent(m_display, m_window, event);
        }
        // Poll sees only the socket: an event Xlib has already queued would not wake it, hence the
        // drain with XPending before each wait.
        pollfd fds[2] = {{ConnectionNumber(m_display), POLLIN, 0}, {m_stop[0], POLLIN, 0}};
        poll(fds, 2, -1);
        if (fds[1].revents != 0) return;
    }
}

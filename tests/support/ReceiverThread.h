#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <thread>

// A stand-in host: a connection and a window of its own, with a thread that
// hands every event of that connection to `onEvent` until destruction.
class ReceiverThread {
public:
    using EventHandler = std::function<void(Display* display, Window window, const XEvent& event)>;

    explicit ReceiverThread(EventHandler onEvent);
    ~ReceiverThread();
    ReceiverThread(const ReceiverThread&) = delete;
    ReceiverThread& operator=(const ReceiverThread&) = delete;

    Window window() const { return m_window; }

private:
    void Run();

    EventHandler m_onEvent;
    Display* m_display;
    Window m_window;
    int m_stop[2];
    std::thread m_thread;
};

/*
 * Opens the test's X connection and holds the polling loop behind WaitUntil.
 */
#include "tests/support/TestDisplay.h"

#include <chrono>
#include <stdexcept>
#include <thread>

TestDisplay::TestDisplay() : m_display(XOpenDisplay(nullptr)) {
    if (m_display == nullptr)
        throw std::runtime_error("no X display: set DISPLAY (Xvfb + openbox)");
}

TestDisplay::~TestDisplay() {
    XCloseDisplay(m_display);
}

bool WaitUntilImpl(bool (*poll)(void*), void* context, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // Tried before the clock is read, so even a timeout of 0 gives the condition one try, and
        // the last sleep is followed by another.
        if (poll(context)) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

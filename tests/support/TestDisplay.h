#pragma once

// Tests include gtest before this header: Xlib's macros (None, Bool) clash with
// gtest's templates.
#include <X11/Xlib.h>

// A connection to the test X server named by $DISPLAY (Xvfb with a window
// manager in CI). Fails the test when there is none.
class TestDisplay {
public:
    TestDisplay();
    ~TestDisplay();
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    Display* get() const { return m_display; }
    operator Display*() const { return m_display; }

private:
    Display* m_display;
};

// Polls `condition` every 20 ms for up to `timeoutMs`; true once it holds.
template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs = 5000);

bool WaitUntilImpl(bool (*poll)(void*), void* context, int timeoutMs);

template <typename Condition>
bool WaitUntil(Condition condition, int timeoutMs) {
    return WaitUntilImpl([](void* c) { return (*static_cast<Condition*>(c))(); }, &condition,
                         timeoutMs);
}

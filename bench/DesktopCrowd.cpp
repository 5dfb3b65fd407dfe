/*
 * Fills the X display with plain windows and keeps the caller in step with the window manager,
 * which lists and drops them asynchronously. The constructor first learns whether a manager is
 * there, then maps the windows and polls the root window's stacking list until all are in it; the
 * destructor polls the same list until none is. Without a manager both skip the polling.
 */
#include "bench/DesktopCrowd.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <unordered_set>

namespace {

constexpr auto kManagerDeadline = std::chrono::seconds(60);

// A missing property still returns Success, with a count of 0, so the count is what tells.
bool HasWindowManager(Display* display) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool has =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data != nullptr) XFree(data);
    return has;
}

template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + kManagerDeadline;
    // Tested before the clock, so a condition that already holds returns without sleeping.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace

void SetWindowTitle(Display* display, Window window, const std::string& title) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace, bytes, length);
    XChangeProperty(display, window, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
}

DesktopCrowd::DesktopCrowd(int count) : m_display(XOpenDisplay(nullptr)) {
    if (m_display == nullptr) throw std::runtime_error("no X display: set DISPLAY");
    m_managed = HasWindowManager(m_display);
    const Window root = DefaultRootWindow(m_display);
    const int screenWidth = DisplayWidth(m_display, DefaultScreen(m_display));
    const int screenHeight = DisplayHeight(m_display, DefaultScreen(m_display));
    for (int i = 0; i < count; ++i) {
        // Spread over the screen, overlapping, as a long day's windows are.
        const int x = (i * 37) % std::max(screenWidth - 240, 1);
        // On a 1920x1080 screen, i = 50 gives x = 1850 % 1680 = 170 and y = 1150 % 920 = 230. The
        // max keeps the divisor above zero on a screen no larger than a window.
        const int y = (i * 23) % std::max(screenHeight - 160, 1);
        const Window window =
            XCreateSimpleWindow(m_display, root, x, y, 240, 160, 0, 0, 0x808080u + i);
        SetWindowTitle(m_display, window, "Document " + std::to_string(i + 1) + " - Editor");
        XClassHint hint{const_cast<char*>("editor"), const_cast<char*>("Editor")};
        XSetClassHint(m_display, window, &hint);
        XMapWindow(m_display, window);
        m_windows.push_back(window);
    }
    XSync(m_display, False);
    if (m_managed && !WaitFor([&] { return Listed() == m_windows.size(); })) {
        // The destructor does not run when a constructor throws, so the connection is closed here;
        // the server then destroys its windows.
        XCloseDisplay(m_display);
        throw std::runtime_error("the window manager did not take the crowd's windows");
    }
}

DesktopCrowd::~DesktopCrowd() {
    for (const Window window : m_windows) XDestroyWindow(m_display, window);
    XSync(m_display, False);
    // The result is ignored: after the deadline the connection closes anyway.
    if (m_managed) WaitFor([&] { return Listed() == 0; });
    XCloseDisplay(m_display);
}

size_t DesktopCrowd::Listed() {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom stacking = XInternAtom(m_display, "_NET_CLIENT_LIST_STACKING", False);
    // The length counts 32-bit units, one per window, so up to 65536 entries are read.
    if (XGetWindowProperty(m_display, DefaultRootWindow(m_display), stacking, 0, 1 << 16, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
        return 0;
    const std::unordered_set<Window> ours(m_windows.begin(), m_windows.end());
    // Xlib hands out format 32 items as longs, 64 bits wide on 64-bit Linux, so a uint32_t pointer
    // would misread them.
    const auto* listed = reinterpret_cast<const unsigned long*>(data);
    const size_t found = static_cast<size_t>(
        std::count_if(listed, listed + count, [&](unsigned long w) { return ours.count(w) > 0; }));
    XFree(data);
    return found;
}

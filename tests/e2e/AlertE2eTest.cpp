/*
 * Checks how the host window behaves while minimised: page timers keep running, a new order raises
 * the urgency hint, and a maximise message brings the window back. Each test serves a page whose
 * script sends bridge messages, some held behind gates that the test releases by name. The results
 * are read from outside, through X11 window properties and the requests the page makes to the
 * intranet server. Each step is polled for before the next gate opens, since the window manager
 * acts in its own time.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <X11/Xutil.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

namespace {

// The JSON goes into a single-quoted script string, so it must contain no single quote or
// backslash.
std::string Bridge(const std::string& json) {
    return "b2c('" + json + "');";
}

class AlertE2eTest : public ConsolePageE2eTest {
protected:
    bool Maximised() {
        return HasNetWmState(display, window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
               HasNetWmState(display, window, "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
    // A window without the WM_HINTS property yields null, which counts as not urgent.
    bool Urgent() {
        XWMHints* hints = XGetWMHints(display, window);
        const bool urgent = hints != nullptr && (hints->flags & XUrgencyHint) != 0;
        if (hints != nullptr) XFree(hints);
        return urgent;
    }
    // Asks the window manager to focus the window as a pager would: source indication 2 in the
    // EWMH message, sent to the root window.
    void Activate() {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2;
        XSendEvent(display, DefaultRootWindow(display.get()), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        // XSendEvent only queues the request; without the flush it could sit in the client's
        // buffer while the test polls.
        XFlush(display);
    }
};

TEST_F(AlertE2eTest, PageTimersKeepTheirRateWhileMinimised) {
    // A 250-ms timer reports every eighth tick with the page's own clock.
    StartWithPage(Bridge(R"({"m":1,"s":3})") +
                  "var ticks = 0; setInterval(function () {"
                  "  if (++ticks % 8 === 0) fetch('/report?tick=' + ticks + '&ms=' + Date.now() +"
                  "    '&' + document.visibilityState);"
                  "}, 250);");
    ASSERT_TRUE(Eventually([&] { return Iconic(); })) << host->Trace();

    // Two reports in a row from the hidden page give the rate while minimised.
    std::vector<std::pair<long, long>> hidden;  // (tick, ms)
    // The list is rebuilt on each poll. Three hidden reports are required though two are used,
    // because the first may cover ticks from before the page was hidden.
    ASSERT_TRUE(Eventually([&] {
        hidden.clear();
        const std::regex report(R"(/report\?tick=(\d+)&ms=(\d+)&hidden)");
        for (const std::string& request : intranet->Requests()) {
            std::smatch m;
            if (std::regex_match(request, m, report))
                hidden.emplace_back(std::stol(m[1]), std::stol(m[2]));
        }
        return hidden.size() >= 3;
    })) << "the page never reported as hidden";
    const auto& [firstTick, firstMs] = hidden[hidden.size() - 2];
    const auto& [lastTick, lastMs] = hidden.back();
    // Ticks 16 to 24 over 2000 ms give 4.0 a second, over 8000 ms only 1.0. The lower bound of 1
    // ms avoids a division by zero.
    const double perSecond = 1000.0 * (lastTick - firstTick) / std::max(lastMs - firstMs, 1L);
    std::printf("timer ticks per second while minimised: %.2f\n", perSecond);
    // Four a second unthrottled; a throttled hidden page manages one.
    EXPECT_GT(perSecond, 2.5);
}

TEST_F(AlertE2eTest, ANewOrderWhileMinimisedMarksTheWindowUrgentUntilItIsFocused) {
    StartWithPage(Bridge(R"({"m":1,"s":3})") +
                  AfterGate("order", Bridge(R"({"m":10000,"s":3})") + "fetch('/report?sent');"));
    ASSERT_TRUE(Eventually([&] { return Iconic(); })) << host->Trace();
    // Minimising alone must not set the hint, or the check after the order would prove nothing.
    EXPECT_FALSE(Urgent());
    intranet->Release("order");
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?sent"); }));
    EXPECT_TRUE(Eventually([&] { return Urgent(); })) << host->Trace();

    Activate();
    EXPECT_TRUE(Eventually([&] { return !Iconic() && !Urgent(); }));
}

// The first and the third message are identical; what the third does depends on the state the
// window is in when it arrives.
TEST_F(AlertE2eTest, MaximiseWhileMinimisedShowsTheWindowMaximised) {
    // Maximised, then minimised: the toggle must read "not zoomed" and maximise.
    StartWithPage(Bridge(R"({"m":1,"s":2})") + AfterGate("min", Bridge(R"({"m":1,"s":3})")) +
                  AfterGate("max", Bridge(R"({"m":1,"s":2})")));
    ASSERT_TRUE(Eventually([&] { return Maximised(); })) << host->Trace();
    intranet->Release("min");
    ASSERT_TRUE(Eventually([&] { return Iconic(); })) << host->Trace();
    intranet->Release("max");
    EXPECT_TRUE(Eventually([&] { return !Iconic() && Maximised(); })) << host->Trace();
}

}  // namespace

/*
 * Starts a second copy of the host while another is starting or running on the same display, and
 * checks that one console with one window remains. The copy that gives way must end with status
 * zero, and a minimised console must come back and take the focus. The last test does this over a
 * session bus and also follows the launcher's start-up id, which has to be reported as finished on
 * the root window.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <X11/Xatom.h>
#include <sys/wait.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/TopLevelWindows.h"
#include "protocol/HostWindowTitle.h"
#include "tests/e2e/NotificationService.h"

namespace {

// Reads the window manager's _NET_ACTIVE_WINDOW from the root window; 0 if the property is absent
// or empty, or the read fails.
Window ActiveWindow(Display* display) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = 0;
    // Xlib hands out 32-bit property items as longs, the size of Window, so the cast below also
    // holds where a long has 64 bits.
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1)
        active = *reinterpret_cast<Window*>(data);
    if (data != nullptr) XFree(data);
    return active;
}

// Takes the result of WaitForExit: -1 is its time-out, and a death by signal fails WIFEXITED.
bool EndedWithZero(int status) {
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(HostE2eTest, OfTwoCopiesStartedTogetherOneRunsAndTheOtherEndsWithZero) {
    StartPublic();
    publicServer->Serve("/", ColourPage("#2060c0"));
    HostProcess second(VARNHOLT_E2E_EXE);
    // Neither start waits for the other, so either copy may win; the checks below must not assume
    // which.
    host->Start(EndpointEnvironment());
    second.Start(EndpointEnvironment());

    ASSERT_NE(WaitForHostWindow(display, kDeadlineMs), 0u) << host->Trace() << second.Trace();
    // Whichever lost the race ends; the winner keeps running with the one window.
    ASSERT_TRUE(Eventually([&] { return !host->Running() || !second.Running(); }));
    // Should both have ended, host counts as the loser and second as the winner, and the check
    // that the winner runs fails.
    HostProcess& loser = host->Running() ? second : *host;
    HostProcess& winner = host->Running() ? *host : second;
    EXPECT_TRUE(EndedWithZero(loser.WaitForExit())) << loser.Trace();
    EXPECT_NE(loser.Trace().find("EXIT Me:"), std::string::npos) << loser.Trace();
    EXPECT_TRUE(winner.Running());
    EXPECT_EQ(FindTopLevelWindows(display, kHostWindowTitle).size(), 1u);
}

TEST_F(HostE2eTest, ASecondStartBringsTheMinimisedConsoleForward) {
    StartPublic();
    publicServer->Serve("/", ColourPage("#2060c0", "b2c('{\"m\":1,\"s\":3}');"));
    const Window window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    // The page minimises the console only after loading. Without this wait, the checks at the end
    // could pass on a window that was never hidden.
    ASSERT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();

    HostProcess second(VARNHOLT_E2E_EXE);
    second.Start(EndpointEnvironment());
    EXPECT_TRUE(EndedWithZero(second.WaitForExit())) << second.Trace();
    EXPECT_TRUE(Eventually([&] {
        return !HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN") &&
               ActiveWindow(display) == window;
    }));
    EXPECT_TRUE(host->Running());
}

// Start-up notification messages on the root window, put together from their
// 20-byte pieces, as a launcher's taskbar reads them.
class StartupMessages {
public:
    // Must be constructed before the launch it is to observe: the messages go to clients that
    // selected property changes on the root, and earlier ones are not delivered. The display is
    // borrowed and has to outlive this object.
    explicit StartupMessages(Display* display) : m_display(display) {
        XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
        m_begin = XInternAtom(display, "_NET_STARTUP_INFO_BEGIN", False);
        m_more = XInternAtom(display, "_NET_STARTUP_INFO", False);
    }
    // True once a message of `kind` ("new", "change", "remove") named `id`.
    bool Seen(const std::string& kind, const std::string& id) {
        XEvent event;
        // Does not block, so Seen can be polled. It takes every queued client message off the
        // display, and those of other types are dropped.
        while (XCheckTypedEvent(m_display, ClientMessage, &event)) {
            const Atom type = event.xclient.message_type;
            if (type != m_begin && type != m_more) continue;
            if (type == m_begin) m_partial.clear();
            const char* bytes = event.xclient.data.b;
            // A full piece has no terminating zero, so the length is capped at 20.
            const std::string piece(bytes, strnlen(bytes, 20));
            m_partial += piece;
            // A message ends at its zero byte. One of 44 characters arrives as 20, 20 and 4; one
            // of 40 needs a third piece, which is empty.
            if (piece.size() < 20) m_complete.push_back(m_partial);
        }
        for (const std::string& complete : m_complete)
            if (complete.rfind(kind + ":", 0) == 0 && complete.find(id) != std::string::npos)
                return true;
        return false;
    }

private:
    Display* m_display;
    Atom m_begin = 0, m_more = 0;
    // Kept between calls, as a poll may come in the middle of a message.
    std::string m_partial;
    // Never cleared, so a message read by one poll still counts in later ones.
    std::vector<std::string> m_complete;
};

TEST_F(HostE2eTest, OnTheSessionBusASecondStartHandsItsLaunchToTheRunningConsole) {
    NotificationService bus(/*serve=*/false);
    // The test's bus has no accessibility service, whose absence the
    // toolkit's bridge would report.
    const std::vector<std::string> session = {bus.Environment(), "NO_AT_BRIDGE=1"};
    StartPublic();
    publicServer->Serve("/", ColourPage("#2060c0", "b2c('{\"m\":1,\"s\":3}');"));
    const Window window = StartHost(session);
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();

    // As a launcher starts it from the menu: with a start-up id to complete.
    StartupMessages messages(display);
    // The process id keeps messages of another run on the same display from matching.
    const std::string id = "vh-launch-" + std::to_string(getpid()) + "_TIME0";
    HostProcess second(VARNHOLT_E2E_EXE);
    std::vector<std::string> environment = EndpointEnvironment();
    // The second copy needs the same bus address as the first to reach it there.
    environment.insert(environment.end(), session.begin(), session.end());
    environment.push_back("DESKTOP_STARTUP_ID=" + id);
    second.Start(environment);
    EXPECT_TRUE(EndedWithZero(second.WaitForExit())) << second.Trace();
    EXPECT_NE(second.Trace().find("EXIT Me:"), std::string::npos) << second.Trace();
    EXPECT_EQ(second.Trace().find("Session bus unusable"), std::string::npos) << second.Trace();
    // Its standard error holds its trace lines and nothing from the toolkit.
    EXPECT_EQ(second.Trace().find("WARNING"), std::string::npos) << second.Trace();
    EXPECT_EQ(second.Trace().find("CRITICAL"), std::string::npos) << second.Trace();
    EXPECT_TRUE(Eventually([&] {
        return !HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN") &&
               ActiveWindow(display) == window;
    }));
    EXPECT_TRUE(Eventually([&] { return messages.Seen("remove", id); }));
    EXPECT_TRUE(host->Running());
    EXPECT_EQ(FindTopLevelWindows(display, kHostWindowTitle).size(), 1u);

    // The running console, closed, leaves the bus as cleanly (its web
    // processes report the missing accessibility bus on their own).
    CloseHostWindow(window);
    // Waiting for the end first means the trace read below includes what the shutdown wrote.
    EXPECT_TRUE(EndedWithZero(host->WaitForExit())) << host->Trace();
    EXPECT_EQ(host->Trace().find("GLib-GIO-WARNING"), std::string::npos) << host->Trace();
    EXPECT_EQ(host->Trace().find("CRITICAL"), std::string::npos) << host->Trace();
}

}  // namespace

// gtest comes before Xlib, whose macros (None, Bool) clash with its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/HostMark.h"
#include "platform/TopLevelWindows.h"
#include "tests/support/CopyDataRecorder.h"
#include "tests/support/ReceiverThread.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TestDisplay.h"
#include "web-extension/SimpleV8Handler.h"
#include "web-extension/X11BridgeHostLink.h"

namespace {

// Stand-in hosts on the test display, titled uniquely for this process so that
// no other program's window takes part.
class X11BridgeHostLinkTest : public ::testing::Test {
protected:
    std::string title = "Orvane控制台V2.0 bridge-" + std::to_string(getpid());
    std::string mark = NewHostMark();
    TestDisplay display;

    // Property format 8 counts in bytes, so the size of the UTF-8 string is the right length. The
    // XSync makes the server apply the title before a link looks for it over another connection.
    void SetTitle(Window window) {
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(title.data()),
                        static_cast<int>(title.size()));
        XSync(display, False);
    }
    // A failed ASSERT leaves only this helper, not the calling test, which would go on with a
    // window that is not shown.
    void Show(Window window) {
        XMapRaised(display, window);
        XSync(display, False);
        // A window manager may carry out the mapping later than the XSync, so visibility is polled
        // rather than assumed.
        ASSERT_TRUE(WaitUntil([&] { return IsTopLevelWindowVisible(display, window); }));
    }
    // Returns a host with title and mark but not yet shown; tests call Show for those that should
    // be found. The callback keeps a reference to the recorder, so the recorder has to outlive the
    // host, which the tests ensure by declaring it first.
    std::unique_ptr<ReceiverThread> MakeHost(CopyDataRecorder& recorder) {
        auto host =
            std::make_unique<ReceiverThread>([&recorder](Display* d, Window, const XEvent& event) {
                recorder.HandleEvent(d, event);
            });
        SetTitle(host->window());
        SetHostMark(display, host->window(), mark);
        XSync(display, False);
        return host;
    }
    // Formats a window id the way the handler's trace does, in uppercase hex without a prefix.
    static std::string Hex(Window window) {
        char text[32];
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(window));
        return text;
    }
};

const std::string kMinimise = "{\"m\":1,\"s\":3,\"note\":\"\xe6\x96\xb0\xe5\x8d\x95\"}";

TEST_F(X11BridgeHostLinkTest, MessageReachesTheShownHostAndNotAHiddenOne) {
    CopyDataRecorder hiddenRecorder(0, mark);
    CopyDataRecorder shownRecorder(0, mark);
    // Both hosts carry the same title and mark, so being shown is the only thing that can decide
    // between them.
    auto hidden = MakeHost(hiddenRecorder);
    auto shown = MakeHost(shownRecorder);
    Show(shown->window());

    X11BridgeHostLink link(title, mark);
    CSimpleV8Handler handler(link);
    StderrCapture capture;
    EXPECT_TRUE(handler.Execute("b2c", 1, &kMinimise));
    const std::string trace = capture.Finish();

    EXPECT_EQ(trace, "Pid:" + std::to_string(getpid()) + " Hwnd:" + Hex(shown->window()) +
                         " json:" + kMinimise + " len:" + std::to_string(kMinimise.size()) + "\n");
    // The send is synchronous: the host has the message once Execute returns.
    const auto received = shownRecorder.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].dwData, 1u);
    // The extra byte is the terminating zero, which is part of what the host receives.
    EXPECT_EQ(received[0].bytes, std::string(kMinimise.c_str(), kMinimise.size() + 1));
    EXPECT_TRUE(hiddenRecorder.received().empty());
}

// Two handlers take turns on one link, so 20 rounds give 40 messages. A link that was used up by a
// send or tied to one handler would fall short of that count.
TEST_F(X11BridgeHostLinkTest, OneConnectionServesManyCalls) {
    CopyDataRecorder recorder(0, mark);
    auto host = MakeHost(recorder);
    Show(host->window());
    X11BridgeHostLink link(title, mark);
    CSimpleV8Handler first(link);
    CSimpleV8Handler second(link);
    StderrCapture capture;
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(first.Execute("b2c", 1, &kMinimise));
        EXPECT_TRUE(second.Execute("b2c", 1, &kMinimise));
    }
    capture.Finish();
    EXPECT_EQ(recorder.received().size(), 40u);
}

// The host has the right title and mark but is never mapped. The call still counts as handled,
// with the zero handle in the trace as the only sign that nobody took it.
TEST_F(X11BridgeHostLinkTest, NoShownHostMeansHandleZeroAndNothingSent) {
    CopyDataRecorder recorder(0, mark);
    auto hidden = MakeHost(recorder);
    X11BridgeHostLink link(title, mark);
    CSimpleV8Handler handler(link);
    StderrCapture capture;
    EXPECT_TRUE(handler.Execute("b2c", 1, &kMinimise));
    EXPECT_NE(capture.Finish().find(" Hwnd:0 json:"), std::string::npos);
    EXPECT_TRUE(recorder.received().empty());
}

TEST_F(X11BridgeHostLinkTest, HostClosingInsteadOfAnsweringHandsTheMessageToTheNextShownHost) {
    CopyDataRecorder survivorRecorder(0, mark);
    auto survivor = MakeHost(survivorRecorder);
    Show(survivor->window());
    // Shown last, so it is the topmost and the first found; it closes its
    // window on the request instead of handling it.
    auto closing = std::make_unique<ReceiverThread>([](Display* d, Window w, const XEvent& event) {
        if (event.type == ClientMessage) {
            // XDestroyWindow only queues the request in this client's buffer; the flush sends it
            // at once, so the waiting sender can notice that the window is gone.
            XDestroyWindow(d, w);
            XFlush(d);
        }
    });
    SetTitle(closing->window());
    SetHostMark(display, closing->window(), mark);
    Show(closing->window());
    // The id is copied while the window exists, because the trace is compared with it after the
    // window has been destroyed.
    const Window closingWindow = closing->window();

    X11BridgeHostLink link(title, mark);
    // Makes sure the closing window really is the first choice. Otherwise the survivor could get
    // the message directly and the hand-over would go untested.
    ASSERT_EQ(link.FindHost(), closingWindow);
    CSimpleV8Handler handler(link);
    StderrCapture capture;
    EXPECT_TRUE(handler.Execute("b2c", 1, &kMinimise));
    const std::string trace = capture.Finish();

    // A single Execute leaves both ids in the trace, that of the window that closed and that of
    // the one that then received the message.
    EXPECT_NE(trace.find(" Hwnd:" + Hex(closingWindow) + " "), std::string::npos) << trace;
    EXPECT_NE(trace.find(" Hwnd:" + Hex(survivor->window()) + " "), std::string::npos) << trace;
    ASSERT_EQ(survivorRecorder.received().size(), 1u);
    EXPECT_EQ(survivorRecorder.received()[0].bytes,
              std::string(kMinimise.c_str(), kMinimise.size() + 1));
}

TEST_F(X11BridgeHostLinkTest, AWindowTitledLikeTheHostWithoutItsMarkIsNeverTheHost) {
    CopyDataRecorder hostRecorder(0, mark);
    CopyDataRecorder impostorRecorder(0, mark);
    auto host = MakeHost(hostRecorder);
    Show(host->window());
    // A pop-up that a page titled like the host, shown on top: no mark, or a
    // mark of another start.
    for (const std::string& impostorMark : {std::string(), NewHostMark()}) {
        auto impostor = std::make_unique<ReceiverThread>(
            [&impostorRecorder](Display* d, Window, const XEvent& event) {
                impostorRecorder.HandleEvent(d, event);
            });
        SetTitle(impostor->window());
        if (!impostorMark.empty()) SetHostMark(display, impostor->window(), impostorMark);
        Show(impostor->window());
        // Confirms that the impostor is first among the windows with this title, so a search by
        // title alone would pick it.
        ASSERT_EQ(FindTopLevelWindows(display, title).front(), impostor->window());

        X11BridgeHostLink link(title, mark);
        // The link has to pass over the topmost match and go on to the marked host below it.
        EXPECT_EQ(link.FindHost(), host->window());
    }
    StderrCapture capture;
    X11BridgeHostLink link(title, mark);
    CSimpleV8Handler sender(link);
    EXPECT_TRUE(sender.Execute("b2c", 1, &kMinimise));
    capture.Finish();
    EXPECT_EQ(hostRecorder.received().size(), 1u);
    EXPECT_TRUE(impostorRecorder.received().empty());
}

}  // namespace

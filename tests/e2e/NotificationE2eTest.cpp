/*
 * Drives the host with pages that use the web Notification API and checks both ends: what reaches
 * a private notification service on the bus, and what the page hears back. Pages answer by
 * fetching /report addresses, which the test waits for on the server that served them. The service
 * must exist before the host starts, because its bus address is passed in the host's environment.
 * Script given to AfterGate waits until the test calls Release with the same name, which fixes the
 * order between page and test.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <X11/Xatom.h>

#include <map>
#include <memory>
#include <string>

#include "tests/e2e/NotificationService.h"

namespace {

// Must stay the same colour as the #2060c0 that StartWithPage gives the page, as the pixel check
// there compares the two.
constexpr unsigned long kPage = 0x2060C0;

// Reports the permission the page reads at its load, then on a click asks
// for it and reports the answer.
const std::string kAskOnClick =
    "fetch('/report?start=' + Notification.permission);"
    "addEventListener('click', function () {"
    "  Notification.requestPermission().then(function (answer) {"
    "    fetch('/report?answer=' + answer); }); });";

class NotificationE2eTest : public HostE2eTest {
protected:
    Window window = 0;
    std::unique_ptr<NotificationService> service;

    // Call StartIntranet first, since the page is put on that server. The ASSERTs here end only
    // this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void StartWithPage(const std::string& script, bool serve = true) {
        service = std::make_unique<NotificationService>(serve);
        intranet->Serve("/", ColourPage("#2060c0", script));
        window = StartHost({service->Environment()});
        ASSERT_NE(window, 0u) << host->Trace();
        ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == kPage; }));
    }
    void ClickAt(int x, int y) {
        // Page coordinates become screen coordinates: with the window at (448, 156), a click at
        // (500, 400) lands on (948, 556).
        const WindowGeometry g = GetWindowGeometry(display, window);
        ASSERT_TRUE(Click(g.x + x, g.y + y));
    }
    // Reads the window manager's active window from the root window. Returns 0 if the property is
    // missing or empty, which cannot equal a started host's window.
    Window ActiveWindow() {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window active = 0;
        if (XGetWindowProperty(display, DefaultRootWindow(display.get()),
                               XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            // Xlib hands back 32-bit items as longs, so one item can be read as a Window. The data
            // is freed whatever the count, as even an empty property comes with an allocation.
            if (count == 1) active = *reinterpret_cast<Window*>(data);
            XFree(data);
        }
        return active;
    }
};

TEST_F(NotificationE2eTest, TheConsoleIsGrantedFromItsFirstLoadAndItsNotificationsReachTheDesktop) {
    StartIntranet();
    ASSERT_NO_FATAL_FAILURE(StartWithPage(
        kAskOnClick + AfterGate("show",
                                "var n = new Notification('新订单', {body: '订单 42'});"
                                "n.onshow = function () { fetch('/report?shown'); };")));
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?start=granted"); }));
    ClickAt(500, 400);
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?answer=granted"); }))
        << host->Trace();

    intranet->Release("show");
    ASSERT_TRUE(Eventually([&] { return service->Received().size() == 1; })) << host->Trace();
    const NotificationService::Shown shown = service->Received()[0];
    EXPECT_EQ(shown.summary, "新订单");
    EXPECT_EQ(shown.body, "订单 42");
    EXPECT_EQ(shown.appName, "Orvane控制台V2.0");
    // The same key that NotificationService::Click sends back; at() throws if the list is empty.
    EXPECT_EQ(shown.actions.at(0), "default");
    // The product's icon, and the installed desktop entry the desktop groups it with.
    EXPECT_EQ(shown.icon, "varnholt");
    // The whole map is compared, so an extra hint fails the test too.
    EXPECT_EQ(
        shown.hints,
        (std::map<std::string, std::string>{{"desktop-entry", "io.github.varnholt.Console"}}));
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?shown"); }));
}

TEST_F(NotificationE2eTest, AFrameOfAnotherOriginIsDenied) {
    StartIntranet();
    ConsoleServer third;
    // The addresses in the script are relative, so the frame's reports arrive at this server and
    // not at intranet.
    third.Serve("/frame", ColourPage("#c06020", kAskOnClick + "var n = new Notification('x');"
                                                              "n.onerror = function () {"
                                                              "  fetch('/report?refused'); };"));
    // The frame covers 400 by 300 pixels from the top left, so the pixel at (500, 400) that
    // StartWithPage waits for still shows the outer page.
    ASSERT_NO_FATAL_FAILURE(
        StartWithPage("var f = document.createElement('iframe');"
                      "f.src = '" +
                      third.Url() +
                      "/frame';"
                      "f.style = 'position:fixed;left:0;top:0;width:400px;height:300px;border:0';"
                      "document.body.append(f);"));
    ASSERT_TRUE(Eventually([&] { return third.WasRequested("/report?start=default"); }))
        << host->Trace();
    EXPECT_TRUE(Eventually([&] { return third.WasRequested("/report?refused"); }));
    ClickAt(200, 150);  // inside the frame
    EXPECT_TRUE(Eventually([&] { return third.WasRequested("/report?answer=denied"); }))
        << host->Trace();
    // Checked last, once the frame has heard both the refusal and the denial; earlier, an empty
    // list would prove little.
    EXPECT_TRUE(service->Received().empty());
}

TEST_F(NotificationE2eTest, ClickingANotificationBringsTheHostForward) {
    StartIntranet();
    // Shows a notification, then the host is minimised, as an operator who
    // turns to other work leaves it.
    ASSERT_NO_FATAL_FAILURE(
        StartWithPage("var n = new Notification('新订单');"
                      "n.onclick = function () { fetch('/report?clicked'); };" +
                      AfterGate("away", "b2c('{\"m\":1,\"s\":3}');")));
    ASSERT_TRUE(Eventually([&] { return service->Received().size() == 1; })) << host->Trace();
    intranet->Release("away");
    ASSERT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();

    service->Click(service->Received()[0].id);
    // Both must hold in the same poll: a window that is restored but not active is not yet
    // forward.
    EXPECT_TRUE(Eventually([&] {
        return !HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN") && ActiveWindow() == window;
    })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?clicked"); }));
}

TEST_F(NotificationE2eTest, APageThatClosesItsNotificationTakesItOffTheDesktop) {
    StartIntranet();
    ASSERT_NO_FATAL_FAILURE(
        StartWithPage("var n = new Notification('新订单');" +
                      AfterGate("close",
                                "n.onclose = function () { fetch('/report?closed'); };"
                                "n.close();")));
    ASSERT_TRUE(Eventually([&] { return service->Received().size() == 1; })) << host->Trace();
    intranet->Release("close");
    // Equality with a one-entry list also fails if the host asks twice to close it.
    EXPECT_TRUE(Eventually(
        [&] { return service->Closed() == std::vector<guint32>{service->Received()[0].id}; }));
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?closed"); }));
}

// With serve false the bus runs but nothing owns the notification name. The page must then hear of
// the failure as a close.
TEST_F(NotificationE2eTest, WithoutANotificationServiceTheTraceSaysSo) {
    StartIntranet();
    ASSERT_NO_FATAL_FAILURE(
        StartWithPage("var n = new Notification('新订单');"
                      "n.onclose = function () { fetch('/report?closed'); };",
                      false));
    EXPECT_TRUE(host->WaitForTrace("Notification not shown (新订单): ")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?closed"); }));
}

}  // namespace

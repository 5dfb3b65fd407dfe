/*
 * Drives the host from outside: environment settings choose its endpoints, X11 supplies its window
 * and pixels, and xdotool makes the clicks. SetUp only creates the HostProcess, so a test can
 * start its servers and prepare the folder first. StartHost then takes the URLs of the servers
 * that exist at that moment; one started later is not in the host's settings.
 */
#include "tests/e2e/E2eFixture.h"

#include <X11/Xatom.h>

#include "platform/TopLevelWindows.h"
#include "protocol/HostWindowTitle.h"

void HostE2eTest::SetUp() {
    // A host left over from another test would make the guard end this one.
    ASSERT_TRUE(Eventually([&] { return FindTopLevelWindows(display, kHostWindowTitle).empty(); }))
        << "another host window is still open";
    host = std::make_unique<HostProcess>(VARNHOLT_E2E_EXE);
}

std::vector<std::string> HostE2eTest::EndpointEnvironment() const {
    return {
        "VARNHOLT_INTRANET_URL=" + (intranet ? intranet->Url() : LoopbackUrl(down.port())),
        "VARNHOLT_PUBLIC_URL=" + (publicServer ? publicServer->Url() : LoopbackUrl(down.port()))};
}

Window HostE2eTest::StartHost(std::vector<std::string> environment) {
    for (std::string& setting : EndpointEnvironment()) environment.push_back(std::move(setting));
    host->Start(environment);
    const Window window = WaitForHostWindow(display, kDeadlineMs);
    // Known from now on, even once it has ended.
    host->HostPid();
    return window;
}

void HostE2eTest::CloseHostWindow(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;  // source: pager / user action
    // Sent to the root window with these masks, the request reaches the window manager instead of
    // the host.
    XSendEvent(display, DefaultRootWindow(display.get()), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // XSendEvent only queues the request, and a caller that next waits for the process to exit may
    // make no further X call to send it.
    XFlush(display);
}

unsigned long HostE2eTest::Pixel(Window window, int x, int y) {
    // Read anew on each call, so polling follows a moved window: at (100, 50), pixel (500, 400) is
    // screen point (600, 450).
    const WindowGeometry geometry = GetWindowGeometry(display, window);
    return ScreenPixel(display, geometry.x + x, geometry.y + y);
}

void ConsolePageE2eTest::StartWithPage(const std::string& script) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", script));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
}

bool ConsolePageE2eTest::Reported(const std::string& tag) {
    return Eventually([&] { return intranet->WasRequested("/report?" + tag); });
}

bool Click(int x, int y) {
    const std::string command =
        "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1";
    return system(command.c_str()) == 0;
}

std::string ColourPage(const std::string& colour, const std::string& script) {
    return "<!doctype html><html><head><meta charset='utf-8'><style>html,body{margin:0;"
           "height:100%;background:" +
           colour + "}</style></head><body><script>" + script + "</script></body></html>";
}

std::string AfterGate(const std::string& name, const std::string& then) {
    // `then` is pasted in unescaped and may itself be an AfterGate, which chains gates.
    return "fetch('/gate?" + name + "').then(function () {" + then + "});";
}

#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>

#include "platform/TopLevelWindows.h"
#include "protocol/HostWindowTitle.h"

namespace {

const std::string kMinimise = R"(b2c('{"m":1,"s":3}'); fetch('/report?returned');)";

class HardeningE2eTest : public ConsolePageE2eTest {};

TEST_F(HardeningE2eTest, APopUpTitledLikeTheHostDoesNotTakeTheConsolesMessages) {
    // A third-origin page, opened by the console, titles its window like the host.
    ConsoleServer third;
    third.Serve("/", "<!doctype html><title>" + std::string(kHostWindowTitle) + "</title><p>x");
    StartWithPage(
        "document.body.onclick = function () {"
        "  window.open('" +
        third.Url() + "/', '_blank', 'width=400,height=300'); };" +
        AfterGate("minimise", kMinimise));
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == 0x2060c0; }));
    const WindowGeometry g = GetWindowGeometry(display, window);
    ASSERT_TRUE(Click(g.x + 300, g.y + 300));
    Window popup = 0;
    ASSERT_TRUE(Eventually([&] {
        for (const Window w : FindTopLevelWindows(display, kHostWindowTitle)) {
            if (w != window && IsTopLevelWindowVisible(display, w)) popup = w;
        }
        return popup != 0;
    }));

    intranet->Release("minimise");
    EXPECT_TRUE(Reported("returned")) << "the console's b2c call never returned";
    EXPECT_TRUE(Eventually([&] { return Iconic(); })) << host->Trace();
}

TEST_F(HardeningE2eTest, AFloodOfForeignClientMessagesChangesNothing) {
    // While the test floods, the page calls b2c on each of its first 30 frames
    // and measures the longest call and the longest gap between frames.
    StartWithPage(
        "var last = 0, worst = 0, call = 0, frames = 0, measuring = false;"
        "function frame(t) {"
        "  if (measuring && last) { worst = Math.max(worst, t - last); frames++; }"
        "  if (measuring && frames <= 30) {"
        "    var a = performance.now(); b2c('{\"m\":2,\"s\":1}');"
        "    call = Math.max(call, performance.now() - a); }"
        "  if (frames === 30) fetch('/report?drawn');"
        "  last = t; document.body.style.opacity = frames % 2 ? '0.99' : '1';"
        "  requestAnimationFrame(frame); }"
        "requestAnimationFrame(frame);" +
        AfterGate("measure", "measuring = true; last = 0; fetch('/report?measuring');" +
                                 AfterGate("done",
                                           "fetch('/report?worst=' + Math.round(worst) +"
                                           " '&call=' + Math.round(call) + '&frames=' + frames);" +
                                               kMinimise)) +
        "fetch('/report?ready');");
    ASSERT_TRUE(Reported("ready"));
    intranet->Release("measure");
    ASSERT_TRUE(Reported("measuring"));

    // A foreign client sends what an X11 copy-data request would look like:
    // the bridge reads no client message and no property, so none of it counts.
    constexpr int kRequests = 300000;
    XEvent request{};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(display, "_VARNHOLT_COPYDATA", False);
    const long block = static_cast<long>(XInternAtom(display, "_VARNHOLT_COPYDATA_BLOCK", False));
    for (int i = 0; i < kRequests; ++i) {
        const long senders[] = {0, 1, static_cast<long>(DefaultRootWindow(display.get())),
                                0x1FF00000 + i};
        request.xclient.format = i % 5 == 0 ? 8 : 32;
        request.xclient.data.l[0] = senders[i % 4];
        request.xclient.data.l[1] = i % 7 == 0 ? 39 : block;
        request.xclient.data.l[3] = i % 11 == 0 ? 100000 : 14;
        request.xclient.data.l[4] = i;
        XSendEvent(display, window, False, NoEventMask, &request);
        if (i % 1000 == 0) XFlush(display);
    }
    XSync(display, False);
    // The page goes on drawing through and after the flood.
    EXPECT_TRUE(Reported("drawn"));
    const std::string before = host->Trace();
    intranet->Release("done");

    ASSERT_TRUE(Reported("returned")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return Iconic(); })) << "the request after the flood\n"
                                                      << host->Trace();
    std::smatch m;
    std::string report;
    for (const std::string& r : intranet->Requests())
        if (r.find("/report?worst=") == 0) report = r;
    ASSERT_TRUE(
        std::regex_match(report, m, std::regex(R"(/report\?worst=(\d+)&call=(\d+)&frames=(\d+))")));
    std::printf("during the flood: worst frame gap %s ms, longest b2c %s ms, %s frames\n",
                m[1].str().c_str(), m[2].str().c_str(), m[3].str().c_str());
    EXPECT_GT(std::stoi(m[3]), 0) << "no frame at all during the flood";
    // The toolkit still reads every event sent to the window, which can hold
    // up a frame, but drawing goes on well within the window manager's
    // 10-second ping time-out; the bridge never waits on the flood.
    EXPECT_LT(std::stoi(m[1]), 5000);
    EXPECT_LT(std::stoi(m[2]), 1000);
    // Nothing about the flood: the minimise's two lines, and no summary or
    // line per request.
    const std::string added = host->Trace().substr(before.size());
    EXPECT_LT(std::count(added.begin(), added.end(), '\n'), 10) << added;
}

TEST_F(HardeningE2eTest, AMessageWithALineBreakIsOneEscapedTraceLine) {
    // Valid for the codec (it reads the object and ignores what follows), and
    // a forged trace line if written as it came.
    StartWithPage(R"(b2c('{"m":1,"s":4}\npid:1 json:forged'); fetch('/report?sent');)");
    ASSERT_TRUE(Reported("sent"));
    ASSERT_TRUE(host->WaitForTrace(R"(json:{"m":1,"s":4}\npid:1 json:forged)")) << host->Trace();
    EXPECT_EQ(host->Trace().find("\npid:1 json:forged"), std::string::npos) << host->Trace();
}

TEST_F(HardeningE2eTest, StartedWithStandardErrorClosedTheHostRunsNormally) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", kMinimise));
    host->Start(EndpointEnvironment(), /*closeStandardError=*/true);
    window = WaitForHostWindow(display, kDeadlineMs);
    ASSERT_NE(window, 0u);
    EXPECT_TRUE(Reported("returned"));
    EXPECT_TRUE(Eventually([&] { return Iconic(); }));
    EXPECT_TRUE(host->Running());
}

}  // namespace

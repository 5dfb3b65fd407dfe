// The new-order sound in a real host, heard through the test's sound server.
#include "tests/e2e/PulseE2eFixture.h"
// Xlib after gtest.
#include <glib.h>

#include <string>

namespace {

// In the page this reads b2c('{"m":10000,"s":3}'); with the JSON as one string argument.
const char kNewOrder[] = "b2c('{\"m\":10000,\"s\":3}');";

class AlertSoundE2eTest : public PulseHostE2eTest {
protected:
    Window window = 0;

    // PULSE_SERVER points the host at the test's own sound server, so that server's streams show
    // what the host plays.
    void StartWithPage(const std::string& script) {
        StartIntranet();
        intranet->Serve("/", ColourPage("#2060c0", script));
        window = StartHost({"PULSE_SERVER=" + pulse->Address()});
        ASSERT_NE(window, 0u) << host->Trace();
    }
    // Any stream on the test's server counts as the alert.
    bool Streaming() const { return !pulse->SinkInputs().empty(); }
};

// The frame's first load counts 1. The click starts the alert, opens the pop-up and reloads the
// frame 300 ms later; that load counts 2, which closes the pop-up, removes the frame and reports
// "gone".
TEST_F(AlertSoundE2eTest, TheAlertPlaysToItsEndWhileOtherConsoleFramesAndPopUpsGo) {
    // On a click (a pop-up needs one): the alert, a console pop-up, then the
    // console's frame reloads, and once it has, the pop-up and the frame go.
    StartWithPage(
        "var frame = document.createElement('iframe'); frame.src = '/frame';"
        "document.body.append(frame);"
        "var loads = 0, w = null;"
        "window.onmessage = function () {"
        "  if (++loads === 2) { w.close(); frame.remove(); fetch('/report?gone'); }"
        "};"
        "document.body.onclick = function () {" +
        std::string(kNewOrder) +
        "  w = window.open('/popup', '_blank', 'width=400,height=300');"
        "  setTimeout(function () { frame.contentWindow.location.reload(); }, 300);"
        "};");
    // The frame posts its message only after its own report was answered, so both loads are in the
    // request log before the parent removes it.
    intranet->Serve("/frame",
                    "<script>fetch('/report?frame').then(function () {"
                    "  parent.postMessage('loaded', '*'); });</script>");
    intranet->Serve("/popup", "<!doctype html><title>pop-up</title><p>pop-up");
    // Waits for the page's background colour, so that the click lands on a painted page. The pixel
    // is relative to the window, while the click needs the window's screen position added.
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == 0x2060c0; }));
    const WindowGeometry g = GetWindowGeometry(display, window);
    ASSERT_TRUE(Click(g.x + 500, g.y + 400));

    ASSERT_TRUE(Eventually([&] { return Streaming(); })) << host->Trace() << pulse->Log();
    // The clock starts once the stream has been seen, so the measured time falls slightly short of
    // the real one; the limit of 2.5 s leaves room for that.
    const gint64 started = g_get_monotonic_time();
    ASSERT_TRUE(Eventually([&] { return !Streaming(); }));
    const double seconds = (g_get_monotonic_time() - started) / 1e6;
    // Everything went while the sound played; the chime lasts about 3 s.
    EXPECT_TRUE(intranet->WasRequested("/report?gone")) << host->Trace();
    int frames = 0;
    // Each match adds 1. Exactly two are expected: the first load and the reload.
    for (const std::string& request : intranet->Requests()) frames += request == "/report?frame";
    EXPECT_EQ(frames, 2);
    EXPECT_GT(seconds, 2.5) << "the alert stopped early, after " << seconds << " s\n"
                            << host->Trace();
}

TEST_F(AlertSoundE2eTest, AfterTheSoundServerRestartsTheNextAlertIsHeard) {
    StartWithPage(AfterGate(
        "before",
        kNewOrder +
            AfterGate("down", kNewOrder + AfterGate("down-again",
                                                    kNewOrder + AfterGate("back", kNewOrder)))));
    intranet->Release("before");
    ASSERT_TRUE(Eventually([&] { return Streaming(); })) << host->Trace() << pulse->Log();
    // Said at start where the sandbox cannot show the web processes a server
    // restarted after them (bubblewrap 0.4): skipped, never passed, there.
    const size_t outside = host->Trace().find("Sound server folder ");
    if (outside != std::string::npos)
        GTEST_SKIP() << host->Trace().substr(outside, host->Trace().find('\n', outside) - outside);

    pulse->Kill();
    intranet->Release("down");
    ASSERT_TRUE(host->WaitForTrace("failed: ")) << host->Trace();
    intranet->Release("down-again");
    ASSERT_TRUE(Eventually([&] { return host->TraceCount("json:{\"m\":10000,\"s\":3}") == 3; }));

    ASSERT_TRUE(pulse->Start()) << pulse->Log();
    intranet->Release("back");
    EXPECT_TRUE(Eventually([&] { return Streaming(); })) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace("freshorder.mp3 plays again\n")) << host->Trace();
    EXPECT_EQ(host->TraceCount("freshorder.mp3 failed: "), 1) << host->Trace();
}

}  // namespace

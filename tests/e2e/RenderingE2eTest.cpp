#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <gst/gst.h>

#include <fstream>
#include <iterator>
#include <memory>

#include "tests/e2e/BareWindowProcess.h"
#include "tests/e2e/ScreenFrames.h"
#include "tests/support/TempDir.h"

// Pages look and move in the host as they do in a bare engine window: each test
// shows one page in the host, then in the bare window, and compares what
// reached the screen or what the page counted.
namespace {

// Where a page shows on the screen: its window and the page's top-left corner in it.
struct ShownPage {
    Window window = 0;
    int left = 0;
    int top = 0;
};

class RenderingE2eTest : public HostE2eTest {
protected:
    ConsoleServer bareServer;
    std::unique_ptr<BareWindowProcess> bare;

    void SetUp() override {
        HostE2eTest::SetUp();
        StartIntranet();
    }

    // Both windows get the same page at "/" and the same further files.
    void Serve(const std::string& path, const std::string& content) {
        intranet->Serve(path, content);
        bareServer.Serve(path, content);
    }
    void ServePage(const std::string& style, const std::string& body, const std::string& script) {
        Serve("/",
              "<!doctype html><html><head><meta charset='utf-8'><style>html,body{margin:0;"
              "background:#fff}" +
                  style + "</style></head><body>" + body + "<script>" + script +
                  "</script></body></html>");
    }

    ShownPage ShowInHost() {
        bare.reset();
        const Window window = StartHost();
        EXPECT_NE(window, 0u) << host->Trace();
        return {window, 2, 17};
    }
    // Each ends the other window first: the two must not cover each other.
    ShownPage ShowInBareWindow() {
        host = std::make_unique<HostProcess>(VARNHOLT_E2E_EXE);
        bare = std::make_unique<BareWindowProcess>(bareServer.Url() + "/");
        const Window window = bare->WaitForWindow(display, kDeadlineMs);
        EXPECT_NE(window, 0u) << "the bare window did not show";
        return {window, 0, 0};
    }

    unsigned long PagePixel(const ShownPage& page, int x, int y) {
        return Pixel(page.window, page.left + x, page.top + y);
    }

    // Waits for the page's "/report?<name>=<number>" and returns the number, or -1.
    static int ReportedNumber(const ConsoleServer& server, const std::string& name) {
        const std::string prefix = "/report?" + name + "=";
        int number = -1;
        Eventually([&] {
            for (const std::string& request : server.Requests())
                if (request.rfind(prefix, 0) == 0) {
                    number = std::stoi(request.substr(prefix.size()));
                    return true;
                }
            return false;
        });
        return number;
    }
    static bool Reported(const ConsoleServer& server, const std::string& tag) {
        return Eventually([&] { return server.WasRequested("/report?" + tag); });
    }
};

// A card turned half round, so its back faces the viewer: the front face,
// written after the back in the page, must not show. Beside it a panel tilted
// in perspective, whose far edge is shorter than its near one.
constexpr const char* kTurnedCardStyle = R"(
  .stage { position: absolute; left: 0; top: 0; width: 600px; height: 400px; perspective: 500px; }
  .card { position: absolute; left: 50px; top: 100px; width: 200px; height: 200px;
          transform-style: preserve-3d; transform: rotateY(180deg); }
  .face { position: absolute; left: 0; top: 0; width: 200px; height: 200px;
          backface-visibility: hidden; }
  .back { background: rgb(0, 0, 255); transform: rotateY(180deg); }
  .front { background: rgb(255, 0, 0); }
  .panel { position: absolute; left: 350px; top: 100px; width: 200px; height: 200px;
           background: rgb(0, 160, 0); transform-origin: left center; transform: rotateY(50deg); }
)";
constexpr const char* kTurnedCardBody = R"(
  <div class="stage">
    <div class="card"><div class="face back"></div><div class="face front"></div></div>
    <div class="panel"></div>
  </div>
)";

TEST_F(RenderingE2eTest, ATurnedCardShowsItsBackAndATiltedPanelItsPerspective) {
    ServePage(kTurnedCardStyle, kTurnedCardBody, "");
    // The card's middle; the panel's near edge at its top; the corner where a
    // panel drawn flat would reach but one in perspective does not.
    const struct { int x, y; } points[] = {{150, 200}, {352, 102}, {470, 104}};
    const auto PixelsOf = [&](const ShownPage& page) {
        std::vector<unsigned long> pixels;
        for (const auto& point : points) pixels.push_back(PagePixel(page, point.x, point.y));
        return pixels;
    };
    const std::vector<unsigned long> shown = {0x0000ff, 0x00a000, 0xffffff};

    const ShownPage inBare = ShowInBareWindow();
    ASSERT_TRUE(Eventually([&] { return PixelsOf(inBare) == shown; }))
        << "the bare window no longer shows the page as this test expects: "
        << testing::PrintToString(PixelsOf(inBare));

    const ShownPage inHost = ShowInHost();
    EXPECT_TRUE(Eventually([&] { return PixelsOf(inHost) == shown; }))
        << "the host shows " << testing::PrintToString(PixelsOf(inHost));
}

TEST_F(RenderingE2eTest, TheLastFrameAWebGlPageDrawsIsOnTheScreen) {
    // A canvas over the whole page, as a map's: a square moves over blue for
    // 120 frames; half a second later one frame jumps to all green, and no
    // more come.
    ServePage("canvas{position:absolute;left:0;top:0}", "<canvas width=1020 height=749></canvas>",
              R"(
        var gl = document.querySelector('canvas').getContext('webgl');
        gl.enable(gl.SCISSOR_TEST);
        function fill(x, y, width, height, red, green, blue) {
          gl.scissor(x, y, width, height);
          gl.clearColor(red, green, blue, 1);
          gl.clear(gl.COLOR_BUFFER_BIT);
        }
        var frame = 0;
        function move() {
          fill(0, 0, 1020, 749, 0, 0, 1);
          fill(++frame * 5, 200, 100, 100, 1, 0, 0);
          if (frame < 120) requestAnimationFrame(move);
          else setTimeout(function () { requestAnimationFrame(jump); }, 500);
        }
        function jump() {
          fill(0, 0, 1020, 749, 0, 1, 0);
          fetch('/report?drawn');
        }
        requestAnimationFrame(move);
    )");
    const ShownPage inHost = ShowInHost();
    ASSERT_TRUE(Reported(*intranet, "drawn"));
    EXPECT_TRUE(Eventually([&] { return PagePixel(inHost, 550, 250) == 0x00ff00; }))
        << "the host shows " << std::hex << PagePixel(inHost, 550, 250);

    const ShownPage inBare = ShowInBareWindow();
    ASSERT_TRUE(Reported(bareServer, "drawn"));
    EXPECT_TRUE(Eventually([&] { return PagePixel(inBare, 550, 250) == 0x00ff00; }))
        << "the bare window shows " << std::hex << PagePixel(inBare, 550, 250);
}

// A dashboard of 24 cards, each with a spinner, a shimmer, a progress bar and a
// pulsing badge, all moving at once.
constexpr const char* kDashboardStyle = R"(
  body { display: grid; grid-template-columns: repeat(6, 160px); gap: 8px; padding: 8px; }
  .card { height: 160px; border: 1px solid #ccc; border-radius: 8px; position: relative;
          overflow: hidden; font: 12px sans-serif; }
  .spinner { width: 24px; height: 24px; margin: 8px; border: 4px solid #ddd;
             border-top-color: #2060c0; border-radius: 50%; animation: spin 0.8s linear infinite; }
  .shimmer { height: 16px; margin: 8px;
             background: linear-gradient(90deg, #eee 25%, #fafafa 50%, #eee 75%);
             background-size: 200% 100%; animation: shimmer 1.2s linear infinite; }
  .bar { height: 8px; margin: 8px; background: #2060c0; animation: grow 2s ease-in-out infinite; }
  .badge { position: absolute; right: 8px; top: 8px; width: 16px; height: 16px;
           border-radius: 50%; background: #c02020; animation: pulse 1s ease-in-out infinite; }
  @keyframes spin { to { transform: rotate(360deg); } }
  @keyframes shimmer { from { background-position: 200% 0; } to { background-position: -200% 0; } }
  @keyframes grow { from { width: 5%; } to { width: 95%; } }
  @keyframes pulse { 50% { transform: scale(1.4); opacity: 0.5; } }
)";

std::string DashboardCards() {
    std::string cards;
    for (int i = 0; i < 24; ++i)
        cards += "<div class='card'>Orders " + std::to_string(i) +
                 "<div class='spinner'></div><div class='shimmer'></div><div class='bar'></div>"
                 "<div class='badge'></div></div>";
    return cards;
}

TEST_F(RenderingE2eTest, ABusyDashboardMovesAtLeastAsSmoothlyAsInTheBareWindow) {
    ServePage(kDashboardStyle, DashboardCards(),
              "setTimeout(function () { fetch('/report?settled'); }, 1000);");
    constexpr int kCountMs = 3000;
    const ShownPage inHost = ShowInHost();
    ASSERT_TRUE(Reported(*intranet, "settled"));
    const int hostFrames = CountScreenFrames(display, inHost.window, kCountMs);

    const ShownPage inBare = ShowInBareWindow();
    ASSERT_TRUE(Reported(bareServer, "settled"));
    const int bareFrames = CountScreenFrames(display, inBare.window, kCountMs);

    // A wide margin: the two run one after the other on a machine whose load moves.
    ASSERT_GT(bareFrames, 0);
    EXPECT_GE(hostFrames * 2, bareFrames) << "host " << hostFrames << " frames, bare window "
                                          << bareFrames << " in " << kCountMs << " ms";
}

TEST_F(RenderingE2eTest, AnimationFramesComeNoMoreOftenThanTheBareWindowPaints) {
    // Counts animation frames for two seconds once the page has settled.
    ServePage("", "<div id=clock></div>", R"(
        var clock = document.getElementById('clock');
        setTimeout(function () {
          var frames = 0, start = performance.now();
          function tick(now) {
            clock.textContent = frames;
            if (now - start < 2000) { ++frames; requestAnimationFrame(tick); }
            else fetch('/report?frames=' + frames);
          }
          requestAnimationFrame(tick);
        }, 1000);
    )");
    ShowInHost();
    const int hostFrames = ReportedNumber(*intranet, "frames");
    ShowInBareWindow();
    const int bareFrames = ReportedNumber(bareServer, "frames");

    ASSERT_GT(bareFrames, 0);
    ASSERT_GT(hostFrames, 0);
    // Paced to the display as in the bare window: not run more often than it
    // paints, and not starved.
    EXPECT_LE(hostFrames, bareFrames * 5 / 4) << "host " << hostFrames << ", bare " << bareFrames;
    EXPECT_GE(hostFrames * 2, bareFrames) << "host " << hostFrames << ", bare " << bareFrames;
}

// Three seconds of a moving test picture at 30 frames per second, VP8 in WebM.
std::string TestClip() {
    TempDir folder;
    const std::string file = folder / "clip.webm";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(
        ("videotestsrc num-buffers=90 pattern=ball ! video/x-raw,width=320,height=240,"
         "framerate=30/1 ! vp8enc deadline=1 ! webmmux ! filesink location=" +
         file)
            .c_str(),
        &error);
    if (pipeline == nullptr) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return "";
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    EXPECT_TRUE(end != nullptr && GST_MESSAGE_TYPE(end) == GST_MESSAGE_EOS);
    if (end != nullptr) gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(RenderingE2eTest, AVideoCallsItsFrameCallbackForItsFrames) {
    gst_init(nullptr, nullptr);
    const std::string clip = TestClip();
    ASSERT_FALSE(clip.empty());
    Serve("/clip.webm", clip);
    ServePage("", "<video muted width=320 height=240 src='/clip.webm'></video>", R"(
        var video = document.querySelector('video');
        var calls = 0;
        function onFrame() { ++calls; video.requestVideoFrameCallback(onFrame); }
        if (video.requestVideoFrameCallback) video.requestVideoFrameCallback(onFrame);
        video.onended = function () { fetch('/report?calls=' + calls); };
        video.play();
    )");
    ShowInHost();
    const int hostCalls = ReportedNumber(*intranet, "calls");
    ShowInBareWindow();
    const int bareCalls = ReportedNumber(bareServer, "calls");

    ASSERT_GT(bareCalls, 0) << "the bare window calls no frame callback";
    EXPECT_GE(hostCalls * 2, bareCalls) << "host " << hostCalls << ", bare " << bareCalls;
}

}  // namespace

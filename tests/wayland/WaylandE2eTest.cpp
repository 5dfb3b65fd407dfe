#include "tests/e2e/E2eFixture.h"
// Xlib (through the fixture's header) after gtest; no X display is used here.
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kConsoleColour = "#2060c0";
constexpr unsigned kConsoleRgb = 0x2060c0;

// How many screen pixels have colour `rgb`, in a screenshot of Weston's
// outputs; -1 when none could be taken (Weston needs --debug for it).
long ScreenPixelsOf(unsigned rgb) {
    TempDir folder;
    const pid_t pid = fork();
    if (pid == 0) {
        // It names its file itself, in its working folder.
        if (chdir(folder.path().c_str()) != 0) _exit(127);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execlp("weston-screenshooter", "weston-screenshooter", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    if (!WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, kDeadlineMs)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().extension() != ".png") continue;
        GdkPixbuf* image = gdk_pixbuf_new_from_file(entry.path().c_str(), nullptr);
        if (image == nullptr) return -1;
        const int channels = gdk_pixbuf_get_n_channels(image);
        const int stride = gdk_pixbuf_get_rowstride(image);
        const guchar* pixels = gdk_pixbuf_get_pixels(image);
        long count = 0;
        for (int y = 0; y < gdk_pixbuf_get_height(image); ++y) {
            for (int x = 0; x < gdk_pixbuf_get_width(image); ++x) {
                const guchar* p = pixels + y * stride + x * channels;
                count += ((unsigned{p[0]} << 16) | (unsigned{p[1]} << 8) | p[2]) == rgb;
            }
        }
        g_object_unref(image);
        return count;
    }
    return -1;
}

struct Size {
    int width = 0, height = 0;
    long Area() const { return long{width} * height; }
    bool operator==(const Size& other) const {
        return width == other.width && height == other.height;
    }
};

// The page reports its viewport at load and on every resize, numbered: the
// reports travel on connections of their own and may arrive out of order.
const std::string kSizeReports =
    "var vhReports = 0;"
    "function vhReportSize() {"
    "  fetch('/report?size=' + (++vhReports) + ':' + innerWidth + 'x' + innerHeight); }"
    "vhReportSize(); addEventListener('resize', vhReportSize);";

// Sends a bridge message from the page and reports back once b2c returned.
std::string Send(const std::string& json, const std::string& tag) {
    return "b2c('" + json + "'); fetch('/report?" + tag + "');";
}

const std::string kMaximise = R"({"m":1,"s":2})";
const std::string kMinimise = R"({"m":1,"s":3})";
const std::string kCaptionLook = R"({"m":1,"s":5})";

// The e2e host natively on the Weston of scripts/with-test-weston.sh. Wayland
// lets no client see another's windows, so the screen is seen through Weston's
// screenshots: the console page is one colour that nothing else on it has.
class WaylandE2eTest : public ::testing::Test {
protected:
    RefusingPort down;
    ConsoleServer intranet;
    std::unique_ptr<HostProcess> host;

    void SetUp() override {
        ASSERT_NE(getenv("WAYLAND_DISPLAY"), nullptr) << "run under scripts/with-test-weston.sh";
        // A host left over from another test would make the guard end this one.
        long shown = -1;
        ASSERT_TRUE(Eventually([&] { return (shown = ScreenPixelsOf(kConsoleRgb)) == 0; }))
            << "console pixels on the screen: " << shown << " (-1: no screenshot)";
        host = std::make_unique<HostProcess>(VARNHOLT_E2E_EXE);
    }

    std::vector<std::string> Environment() const {
        return {"VARNHOLT_INTRANET_URL=" + intranet.Url(),
                "VARNHOLT_PUBLIC_URL=" + LoopbackUrl(down.port())};
    }

    void StartWithPage(const std::string& script) {
        intranet.Serve("/", ColourPage(kConsoleColour, kSizeReports + script));
        host->Start(Environment());
    }

    bool Reported(const std::string& tag) {
        return Eventually([&] { return intranet.WasRequested("/report?" + tag); });
    }

    // The viewport the page reported last (0x0 before its first report).
    Size PageSize() const {
        int latest = 0;
        Size size;
        for (const std::string& request : intranet.Requests()) {
            int number = 0;
            Size reported;
            if (sscanf(request.c_str(), "/report?size=%d:%dx%d", &number, &reported.width,
                       &reported.height) == 3 &&
                number > latest) {
                latest = number;
                size = reported;
            }
        }
        return size;
    }

    // The page's whole viewport is on the screen, unobscured, and no other
    // console is: exactly its area has its colour (in the output's pixels,
    // VH_OUTPUT_SCALE to a logical one).
    bool ShowsWholePage(Size* shown = nullptr) const {
        const Size size = PageSize();
        if (shown != nullptr) *shown = size;
        const char* scale = getenv("VH_OUTPUT_SCALE");
        const long pixels = scale != nullptr ? atol(scale) * atol(scale) : 1;
        return size.Area() > 0 && ScreenPixelsOf(kConsoleRgb) == size.Area() * pixels;
    }

    std::string HostLine(const std::string& json) const {
        return "pid:" + std::to_string(host->HostPid()) + " json:" + json + "\n";
    }
};

TEST_F(WaylandE2eTest, TheConsoleComesUpOnTheScreenAndACaptionLookCallReachesTheHost) {
    StartWithPage("fetch('/report?b2c=' + typeof b2c);" +
                  AfterGate("look", Send(kCaptionLook, "look-returned")));
    ASSERT_TRUE(Reported("b2c=function")) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return ShowsWholePage(); })) << host->Trace();

    intranet.Release("look");
    EXPECT_TRUE(Reported("look-returned")) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace(HostLine(kCaptionLook))) << host->Trace();
    EXPECT_TRUE(host->Running());
}

TEST_F(WaylandE2eTest, MaximiseFillsTheScreenWithTheConsoleAndTheSecondCallRestoresIt) {
    StartWithPage(AfterGate("maximise", Send(kMaximise, "maximise-returned")) +
                  AfterGate("restore", Send(kMaximise, "restore-returned")));
    Size start;
    ASSERT_TRUE(Eventually([&] { return ShowsWholePage(&start); })) << host->Trace();

    intranet.Release("maximise");
    ASSERT_TRUE(Reported("maximise-returned")) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace(HostLine(kMaximise))) << host->Trace();
    Size maximised;
    EXPECT_TRUE(Eventually([&] {
        return ShowsWholePage(&maximised) && maximised.width > start.width &&
               maximised.height > start.height;
    })) << start.width
        << "x" << start.height << " -> " << maximised.width << "x" << maximised.height;

    intranet.Release("restore");
    ASSERT_TRUE(Reported("restore-returned")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return host->TraceCount(HostLine(kMaximise)) == 2; }));
    Size restored;
    EXPECT_TRUE(Eventually([&] { return ShowsWholePage(&restored) && restored == start; }))
        << restored.width << "x" << restored.height;
}

// Run on an output of a given size and scale (scripts/with-test-weston.sh
// --screen, --scale) whose work area, the output less Weston's panel, is
// VH_WORK_AREA: a maximised window must take exactly the size the compositor
// configures, which Weston checks.
TEST_F(WaylandE2eTest, MaximisedTheConsoleTakesTheWorkAreaTheCompositorGivesIt) {
    const char* area = getenv("VH_WORK_AREA");
    if (area == nullptr) GTEST_SKIP() << "VH_WORK_AREA names the work area of the output";
    Size workArea;
    ASSERT_EQ(sscanf(area, "%dx%d", &workArea.width, &workArea.height), 2) << area;
    StartWithPage(AfterGate("maximise", Send(kMaximise, "maximise-returned")));
    ASSERT_TRUE(Eventually([&] { return PageSize().Area() > 0; })) << host->Trace();

    intranet.Release("maximise");
    ASSERT_TRUE(Reported("maximise-returned")) << host->Trace();
    // The page is the window less the frame line around it and the caption strip.
    const Size expected{workArea.width - 4, workArea.height - 19};
    Size maximised;
    EXPECT_TRUE(Eventually([&] { return ShowsWholePage(&maximised) && maximised == expected; }))
        << maximised.width << "x" << maximised.height << " for " << expected.width << "x"
        << expected.height << "\n"
        << host->Trace();
    EXPECT_TRUE(host->Running()) << host->Trace();
    EXPECT_EQ(host->Trace().find("Protocol error"), std::string::npos) << host->Trace();
}

// Wayland tells no client that it is minimised; the compositor shows it.
TEST_F(WaylandE2eTest, MinimiseTakesTheConsoleOffTheScreenWhileTheHostRunsOn) {
    StartWithPage(AfterGate("minimise", Send(kMinimise, "minimise-returned")) +
                  AfterGate("look", Send(kCaptionLook, "look-returned")));
    ASSERT_TRUE(Eventually([&] { return ShowsWholePage(); })) << host->Trace();

    intranet.Release("minimise");
    ASSERT_TRUE(Reported("minimise-returned")) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace(HostLine(kMinimise))) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return ScreenPixelsOf(kConsoleRgb) == 0; }));

    // Still running, and still taking the page's calls.
    intranet.Release("look");
    EXPECT_TRUE(Reported("look-returned")) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace(HostLine(kCaptionLook))) << host->Trace();
    EXPECT_TRUE(host->Running());
}

TEST_F(WaylandE2eTest, ASecondStartEndsWithZeroWhileTheFirstConsoleStaysOnTheScreen) {
    StartWithPage("");
    ASSERT_TRUE(Eventually([&] { return ShowsWholePage(); })) << host->Trace();

    HostProcess second(VARNHOLT_E2E_EXE);
    second.Start(Environment());
    const int status = second.WaitForExit();
    ASSERT_NE(status, -1) << second.Trace();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(second.Trace().find("EXIT Me:" + second.Folder() + "/varnholt;Father:"),
              std::string::npos)
        << second.Trace();
    EXPECT_TRUE(host->Running());
    EXPECT_TRUE(ShowsWholePage());
}

TEST_F(WaylandE2eTest, ExitKillsTheHostAndItsConsoleLeavesTheScreen) {
    StartWithPage(AfterGate("exit", "b2c('{\"m\":1,\"s\":1}');"));
    ASSERT_TRUE(Eventually([&] { return ShowsWholePage(); })) << host->Trace();

    intranet.Release("exit");
    const int status = host->WaitForExit();
    ASSERT_NE(status, -1) << host->Trace();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_TRUE(Eventually([&] { return ScreenPixelsOf(kConsoleRgb) == 0; }));
}

}  // namespace

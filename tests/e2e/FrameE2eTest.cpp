#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <X11/extensions/Xfixes.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr unsigned long kBackground = 0x464646;

bool Xdotool(const std::string& arguments) {
    return system(("xdotool " + arguments).c_str()) == 0;
}

// Colour of the strip image at client column `x`, row `y`, stretched to
// `width` columns as the host draws it.
class StripImage {
public:
    StripImage(const std::string& path, int width) {
        GdkPixbuf* image = gdk_pixbuf_new_from_file(path.c_str(), nullptr);
        m_scaled = gdk_pixbuf_scale_simple(image, width, gdk_pixbuf_get_height(image),
                                           GDK_INTERP_BILINEAR);
        g_object_unref(image);
    }
    ~StripImage() { g_object_unref(m_scaled); }
    unsigned long At(int x, int y) const {
        const guchar* p = gdk_pixbuf_get_pixels(m_scaled) + y * gdk_pixbuf_get_rowstride(m_scaled) +
                          x * gdk_pixbuf_get_n_channels(m_scaled);
        return (static_cast<unsigned long>(p[0]) << 16) | (p[1] << 8) | p[2];
    }

private:
    GdkPixbuf* m_scaled;
};

bool Near(unsigned long a, unsigned long b) {
    for (int shift : {0, 8, 16}) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 8 || d < -8) return false;
    }
    return true;
}

class FrameE2eTest : public HostE2eTest {
protected:
    Window window = 0;

    // Presses at screen point (x, y), moves the pointer by (dx, dy) until `done`
    // holds, then releases. The window manager takes the pointer over only once
    // it has handled the host's move or resize request, and motion before that
    // is lost, so the pointer steps off the target and back onto it until the
    // window follows.
    template <typename Done>
    bool Drag(int x, int y, int dx, int dy, Done done) {
        if (!Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1"))
            return false;
        const std::string target = std::to_string(x + dx) + " " + std::to_string(y + dy);
        const std::string beside = std::to_string(x + dx + 1) + " " + std::to_string(y + dy + 1);
        const bool followed = Eventually([&] {
            Xdotool("mousemove " + beside + " mousemove " + target);
            return WaitUntil(done, 1000);
        });
        Xdotool("mouseup 1");
        return followed;
    }

    void StartWithPage(const std::string& script = "") {
        StartIntranet();
        intranet->Serve("/", ColourPage("#2060c0", script));
        window = StartHost();
        ASSERT_NE(window, 0u) << host->Trace();
    }
    // True when strip rows 1..15 (window rows 2..16) show `image` stretched to
    // the client width.
    bool StripShows(const std::string& image) {
        const StripImage expected(host->Folder() + "/ZURizOdo/" + image, 1020);
        for (int x : {0, 100, 509, 900, 1019})
            for (int y : {0, 7, 14})
                if (!Near(Pixel(window, x + 2, y + 2), expected.At(x, y))) return false;
        return true;
    }
};

TEST_F(FrameE2eTest, TheStripFollowsTheCaptionLookMessages) {
    StartWithPage(AfterGate(
        "working", "b2c('{\"m\":1,\"s\":5}');" + AfterGate("login", "b2c('{\"m\":1,\"s\":4}');")));
    EXPECT_TRUE(Eventually([&] { return StripShows("back_login.png"); }));
    intranet->Release("working");
    EXPECT_TRUE(Eventually([&] { return StripShows("back_all.png"); }));
    intranet->Release("login");
    EXPECT_TRUE(Eventually([&] { return StripShows("back_login.png"); }));
}

TEST_F(FrameE2eTest, WithoutItsImagesTheStripShowsTheBackground) {
    StartWithPage(AfterGate("look", "b2c('{\"m\":1,\"s\":5}');"));
    std::filesystem::remove(host->Folder() + "/ZURizOdo/back_login.png");
    std::filesystem::remove(host->Folder() + "/ZURizOdo/back_all.png");
    intranet->Release("look");
    ASSERT_TRUE(host->WaitForTrace("json:{\"m\":1,\"s\":5}\n"));
    EXPECT_TRUE(Eventually([&] {
        return Pixel(window, 2, 2) == kBackground && Pixel(window, 600, 10) == kBackground;
    }));
    EXPECT_TRUE(host->Running());
}

TEST_F(FrameE2eTest, DraggingTheStripMovesTheWindow) {
    StartWithPage();
    const WindowGeometry before = GetWindowGeometry(display, window);
    EXPECT_TRUE(Drag(before.x + 500, before.y + 8, 120, 80,
                     [&] {
                         const WindowGeometry after = GetWindowGeometry(display, window);
                         return after.x == before.x + 120 && after.y == before.y + 80;
                     }))
        << GetWindowGeometry(display, window).x << "," << GetWindowGeometry(display, window).y;
}

TEST_F(FrameE2eTest, TheBottomRightCornerResizesAndTheSizeStaysAboveTheMinimum) {
    StartWithPage();
    const WindowGeometry before = GetWindowGeometry(display, window);
    // The corner pixel belongs to the host (system border) even over the browser.
    const int cx = before.x + before.width - 1, cy = before.y + before.height - 1;
    EXPECT_TRUE(Drag(cx, cy, 200, 120, [&] {
        const WindowGeometry after = GetWindowGeometry(display, window);
        return after.width == before.width + 200 && after.height == before.height + 120;
    }));
    EXPECT_TRUE(Eventually([&] { return Pixel(window, 1221, 885) == 0x2060C0; }));

    // Every size the window takes is recorded; the window manager handles the
    // requests in order, so once the second one shows, the first was handled.
    XSelectInput(display, window, StructureNotifyMask);
    XResizeWindow(display, window, 800, 600);
    XResizeWindow(display, window, 1100, 800);
    XFlush(display);
    int narrowest = INT_MAX, lowest = INT_MAX;
    auto record = [&] {
        XEvent event;
        while (XCheckTypedWindowEvent(display, window, ConfigureNotify, &event)) {
            narrowest = std::min(narrowest, event.xconfigure.width);
            lowest = std::min(lowest, event.xconfigure.height);
        }
    };
    ASSERT_TRUE(Eventually([&] {
        record();
        const WindowGeometry g = GetWindowGeometry(display, window);
        return g.width == 1100 && g.height == 800;
    }));
    record();
    EXPECT_GE(narrowest, 1024);
    EXPECT_GE(lowest, 768);
}

TEST_F(FrameE2eTest, ThePointerShowsTheResizeCursorOverEdgesAndCorners) {
    // The pointer comes in from outside, as an operator's does; a pointer that
    // the window was mapped under has not entered anything the toolkit tracks.
    ASSERT_TRUE(Xdotool("mousemove 0 0"));
    StartWithPage();
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 2, 17) == 0x2060C0; }));
    const WindowGeometry g = GetWindowGeometry(display, window);
    // True once the pointer at window (x, y) shows the cursor named `expected`.
    auto cursorAt = [&](int x, int y, const std::string& expected) {
        Xdotool("mousemove " + std::to_string(g.x + x) + " " + std::to_string(g.y + y));
        return Eventually([&] {
            XFixesCursorImage* image = XFixesGetCursorImage(display);
            const bool shown =
                image != nullptr && image->name != nullptr && expected == image->name;
            if (image != nullptr) XFree(image);
            return shown;
        });
    };
    EXPECT_TRUE(cursorAt(g.width - 1, 400, "e-resize"));
    EXPECT_TRUE(cursorAt(0, 400, "w-resize"));
    EXPECT_TRUE(cursorAt(500, 2, "n-resize"));
    EXPECT_TRUE(cursorAt(g.width - 1, g.height - 1, "se-resize"));
    EXPECT_TRUE(cursorAt(500, 8, "default"));  // the strip moves the window
}

TEST_F(FrameE2eTest, AFolderPathOfThreeHundredBytesKeepsTheStripImagesAndTheSound) {
    // A portable copy deep in a Chinese-named folder: over 300 bytes of path.
    host = std::make_unique<HostProcess>(
        VARNHOLT_E2E_EXE,
        "\u8ba2\u5355/" + std::string(250, 'x') + "/\u63a7\u5236\u53f0/" + std::string(20, 'y'));
    ASSERT_GT(host->Folder().size(), 300u);
    StartWithPage(AfterGate("order", "b2c('{\"m\":1,\"s\":5}'); b2c('{\"m\":10000,\"s\":3}');"));
    EXPECT_TRUE(Eventually([&] { return StripShows("back_login.png"); })) << host->Trace();
    intranet->Release("order");
    EXPECT_TRUE(Eventually([&] { return StripShows("back_all.png"); })) << host->Trace();
    const std::string sound = host->Folder() + "/ZURizOdo/freshorder.mp3";
    EXPECT_TRUE(Eventually([&] {
        for (const pid_t pid : WebProcessesOf(host->Pid()))
            if (HoldsFileOpen(pid, sound)) return true;
        return false;
    })) << host->Trace();
    EXPECT_EQ(host->Trace().find("too long"), std::string::npos) << host->Trace();
}

}  // namespace

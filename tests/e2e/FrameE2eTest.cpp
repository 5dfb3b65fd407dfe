#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <X11/extensions/Xfixes.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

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
    StartWithPage(
        "setTimeout(function () { b2c('{\"m\":1,\"s\":5}'); fetch('/report?working'); }, 1500);"
        "setTimeout(function () { b2c('{\"m\":1,\"s\":4}'); fetch('/report?login'); }, 3000);");
    EXPECT_TRUE(WaitUntil([&] { return StripShows("back_login.png"); }));
    ASSERT_TRUE(WaitUntil([&] { return intranet->WasRequested("/report?working"); }));
    EXPECT_TRUE(WaitUntil([&] { return StripShows("back_all.png"); }));
    ASSERT_TRUE(WaitUntil([&] { return intranet->WasRequested("/report?login"); }));
    EXPECT_TRUE(WaitUntil([&] { return StripShows("back_login.png"); }));
}

TEST_F(FrameE2eTest, WithoutItsImagesTheStripShowsTheBackground) {
    StartWithPage("setTimeout(function () { b2c('{\"m\":1,\"s\":5}'); }, 1500);");
    std::filesystem::remove(host->Folder() + "/ZURizOdo/back_login.png");
    std::filesystem::remove(host->Folder() + "/ZURizOdo/back_all.png");
    ASSERT_TRUE(host->WaitForTrace("json:{\"m\":1,\"s\":5}\n"));
    EXPECT_TRUE(WaitUntil([&] {
        return Pixel(window, 2, 2) == kBackground && Pixel(window, 600, 10) == kBackground;
    }));
    EXPECT_TRUE(host->Running());
}

TEST_F(FrameE2eTest, DraggingTheStripMovesTheWindow) {
    StartWithPage();
    const WindowGeometry before = GetWindowGeometry(display, window);
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(before.x + 500) + " " +
                        std::to_string(before.y + 8) +
                        " mousedown 1 sleep 0.2 mousemove_relative -- 60 40 sleep 0.2"
                        " mousemove_relative -- 60 40 sleep 0.3 mouseup 1"));
    EXPECT_TRUE(WaitUntil([&] {
        const WindowGeometry after = GetWindowGeometry(display, window);
        return after.x == before.x + 120 && after.y == before.y + 80;
    })) << GetWindowGeometry(display, window).x
        << "," << GetWindowGeometry(display, window).y;
}

TEST_F(FrameE2eTest, TheBottomRightCornerResizesAndTheSizeStaysAboveTheMinimum) {
    StartWithPage();
    const WindowGeometry before = GetWindowGeometry(display, window);
    // The corner pixel belongs to the host (system border) even over the browser.
    const int cx = before.x + before.width - 1, cy = before.y + before.height - 1;
    ASSERT_TRUE(Xdotool("mousemove " + std::to_string(cx) + " " + std::to_string(cy) +
                        " mousedown 1 sleep 0.2 mousemove_relative -- 100 60 sleep 0.2"
                        " mousemove_relative -- 100 60 sleep 0.3 mouseup 1"));
    EXPECT_TRUE(WaitUntil([&] {
        const WindowGeometry after = GetWindowGeometry(display, window);
        return after.width == before.width + 200 && after.height == before.height + 120;
    }));
    EXPECT_TRUE(WaitUntil([&] { return Pixel(window, 1221, 885) == 0x2060C0; }));

    XResizeWindow(display, window, 800, 600);
    XFlush(display);
    usleep(500000);
    const WindowGeometry small = GetWindowGeometry(display, window);
    EXPECT_GE(small.width, 1024);
    EXPECT_GE(small.height, 768);
}

TEST_F(FrameE2eTest, ThePointerShowsTheResizeCursorOverEdgesAndCorners) {
    // The pointer comes in from outside, as an operator's does; a pointer that
    // the window was mapped under has not entered anything the toolkit tracks.
    ASSERT_TRUE(Xdotool("mousemove 0 0"));
    StartWithPage();
    ASSERT_TRUE(WaitUntil([&] { return Pixel(window, 2, 17) == 0x2060C0; }, 15000));
    const WindowGeometry g = GetWindowGeometry(display, window);
    // True once the pointer at window (x, y) shows the cursor named `expected`.
    auto cursorAt = [&](int x, int y, const std::string& expected) {
        Xdotool("mousemove " + std::to_string(g.x + x) + " " + std::to_string(g.y + y));
        return WaitUntil(
            [&] {
                XFixesCursorImage* image = XFixesGetCursorImage(display);
                const bool shown =
                    image != nullptr && image->name != nullptr && expected == image->name;
                if (image != nullptr) XFree(image);
                return shown;
            },
            2000);
    };
    EXPECT_TRUE(cursorAt(g.width - 1, 400, "e-resize"));
    EXPECT_TRUE(cursorAt(0, 400, "w-resize"));
    EXPECT_TRUE(cursorAt(500, 2, "n-resize"));
    EXPECT_TRUE(cursorAt(g.width - 1, g.height - 1, "se-resize"));
    EXPECT_TRUE(cursorAt(500, 8, "default"));  // the strip moves the window
}

}  // namespace

/*
 * Checks the host window's size and position against the space a desktop panel leaves free, by
 * window geometry and by the colours on the screen. The fixture first maps a panel and waits until
 * the window manager has shrunk the work area; only then do the tests start the host, since they
 * compare against the stored area. One test covers the starting and maximised sizes, the other the
 * download bar over a maximised page.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/UserFolders.h"

// Runs on a display of its own size (scripts/with-test-display.sh --screen)
// at the toolkit's scale GDK_SCALE, with a panel of the test's own along the
// bottom edge. Sizes here are the X server's pixels.

namespace {

// The same colour as the "#2060c0" given to ColourPage in the tests; change them together. The
// panel's colour has to differ from it, so that a pixel tells page from panel.
constexpr unsigned long kPage = 0x2060C0;
constexpr unsigned long kPanel = 0x00C000;
constexpr int kPanelHeight = 40;

// A desktop panel: a dock window along the screen's bottom edge that reserves
// its height, which the window manager takes off the work area.
class BottomPanel {
public:
    explicit BottomPanel(Display* display) : m_display(display) {
        const int screen = DefaultScreen(display);
        const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
        m_window = XCreateSimpleWindow(display, RootWindow(display, screen), 0,
                                       height - kPanelHeight, width, kPanelHeight, 0, 0, kPanel);
        Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False),
                        XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
        // The order is left, right, top, bottom, then a start and end for each edge. The last pair
        // is the bottom's, ends included: 0 to 1919 on a screen 1920 wide. Xlib takes 32-bit
        // property items as longs, whatever the size of long. _NET_WM_STRUT uses just the first
        // four.
        long strut[12] = {0, 0, 0, kPanelHeight, 0, 0, 0, 0, 0, 0, 0, width - 1};
        XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_STRUT", False),
                        XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(strut),
                        4);
        XChangeProperty(display, m_window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False),
                        XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(strut),
                        12);
        XSizeHints place{};
        // Marks the position and size as the user's choice, which asks the window manager to keep
        // them rather than place the panel itself.
        place.flags = USPosition | USSize;
        place.x = 0;
        place.y = height - kPanelHeight;
        place.width = width;
        place.height = kPanelHeight;
        XSetWMNormalHints(display, m_window, &place);
        // Mapped last, so that the type, struts and hints are already there when the window
        // manager first handles the window.
        XMapWindow(display, m_window);
        XFlush(display);
    }
    ~BottomPanel() {
        // The display is borrowed and must still be open here. The flush sends the request now
        // instead of leaving it in Xlib's buffer.
        XDestroyWindow(m_display, m_window);
        XFlush(m_display);
    }
    BottomPanel(const BottomPanel&) = delete;
    BottomPanel& operator=(const BottomPanel&) = delete;

private:
    Display* m_display;
    Window m_window;
};

// The window manager's work area of the first desktop, in root coordinates.
WindowGeometry WorkArea(Display* display) {
    WindowGeometry area;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The property holds x, y, width and height for each desktop in turn, so reading four items
    // from offset 0 gives the first desktop. With fewer items, or on failure, the area keeps its
    // initial values.
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count >= 4) {
        const long* values = reinterpret_cast<const long*>(data);
        area = {static_cast<int>(values[0]), static_cast<int>(values[1]),
                static_cast<int>(values[2]), static_cast<int>(values[3])};
    }
    // Outside the check above because Xlib may have allocated data even when too few items came
    // back.
    if (data != nullptr) XFree(data);
    return area;
}

// Touching edges count as inside: in an area 1040 high from y 0, a window 768 high fits at y 272
// but not at 273.
bool Inside(const WindowGeometry& window, const WindowGeometry& area) {
    return window.x >= area.x && window.y >= area.y &&
           window.x + window.width <= area.x + area.width &&
           window.y + window.height <= area.y + area.height;
}

std::string Describe(const WindowGeometry& g) {
    return std::to_string(g.width) + "x" + std::to_string(g.height) + "+" + std::to_string(g.x) +
           "+" + std::to_string(g.y);
}

class WorkAreaE2eTest : public HostE2eTest {
protected:
    Window window = 0;
    WindowGeometry screen;
    WindowGeometry workArea;
    std::unique_ptr<BottomPanel> panel;
    // Turns the toolkit's logical pixels into the X server's, in which the geometry here is
    // measured; 1 when the variable is unset.
    const int scale = getenv("GDK_SCALE") != nullptr ? atoi(getenv("GDK_SCALE")) : 1;
    // Inside the page's last rows, above the window's frame.
    int LastPageRow() const { return workArea.y + workArea.height - 3 * scale; }

    void SetUp() override {
        HostE2eTest::SetUp();
        const int number = DefaultScreen(display.get());
        screen = {0, 0, DisplayWidth(display.get(), number), DisplayHeight(display.get(), number)};
        panel = std::make_unique<BottomPanel>(display);
        // The window manager reacts to the panel in its own time, so the area is read again until
        // it fits: 1040 high on a screen of 1080. The last reading stays in workArea for the
        // tests.
        ASSERT_TRUE(Eventually([&] {
            workArea = WorkArea(display);
            return workArea.height == screen.height - kPanelHeight;
        })) << "work area "
            << Describe(workArea);
    }
    // Both states are needed, as a window can be maximised in one direction alone.
    bool Maximised() {
        return HasNetWmState(display, window, "_NET_WM_STATE_MAXIMIZED_VERT") &&
               HasNetWmState(display, window, "_NET_WM_STATE_MAXIMIZED_HORZ");
    }
};

TEST_F(WorkAreaE2eTest, TheWindowStartsInsideAndMaximisedFillsTheWorkAreaExactly) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", AfterGate("maximise", "b2c('{\"m\":1,\"s\":2}');")));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    // 1024 x 768 logical pixels, within the work area.
    WindowGeometry start;
    EXPECT_TRUE(Eventually([&] {
        start = GetWindowGeometry(display, window);
        // The wished size is cut to the work area. At scale 2 the wish is 2048 x 1536, so an area
        // of 1920 x 1040 is filled whole; at scale 1 the window stays 1024 x 768 there.
        return Inside(start, workArea) && start.width == std::min(1024 * scale, workArea.width) &&
               start.height == std::min(768 * scale, workArea.height);
    })) << Describe(start)
        << " in " << Describe(workArea);

    intranet->Release("maximise");
    ASSERT_TRUE(Eventually([&] { return Maximised(); })) << host->Trace();
    WindowGeometry maximised;
    // Polled apart from the state, since the state and the new geometry need not change at the
    // same moment. Equality on all four values catches a gap at an edge as well as an overlap with
    // the panel.
    EXPECT_TRUE(Eventually([&] {
        maximised = GetWindowGeometry(display, window);
        return maximised.x == workArea.x && maximised.y == workArea.y &&
               maximised.width == workArea.width && maximised.height == workArea.height;
    })) << Describe(maximised)
        << " for the work area " << Describe(workArea);
    // The page's last rows show, above the panel.
    EXPECT_TRUE(
        Eventually([&] { return ScreenPixel(display, workArea.x + 500, LastPageRow()) == kPage; }));
}

TEST_F(WorkAreaE2eTest, MaximisedTheDownloadBarShowsAboveThePanel) {
    const UserFolders folders = GiveUserFolders(*host);
    StartIntranet();
    intranet->ServeAttachment("/export", "orders.csv", std::string(64 * 1024, 'x'));
    // The "rest" gate stays shut until the test's last line, so the bar is checked before the test
    // lets the attachment go on.
    intranet->StallAttachment("/export", "rest");
    // The link is a block as high as its parent, which gives the click in the middle of the work
    // area a large target without knowing the page's layout.
    intranet->Serve("/", ColourPage("#2060c0",
                                    "b2c('{\"m\":1,\"s\":2}');"
                                    "var a = document.createElement('a');"
                                    "a.href = '/export';"
                                    "a.style = 'display:block;height:100%';"
                                    "document.body.append(a);"
                                    "fetch('/report?linked');"));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return Maximised(); })) << host->Trace();
    const int bottom = workArea.y + workArea.height;
    // The page's colour must be seen here first. Otherwise the later check for a different colour
    // could pass just because the page had not been painted yet.
    ASSERT_TRUE(Eventually([&] { return ScreenPixel(display, 500, LastPageRow()) == kPage; }));

    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?linked"); }));
    ASSERT_TRUE(Click(500, workArea.y + workArea.height / 2));
    // The bar lies over the page's bottom rows: they no longer show the page,
    // and the panel below is untouched.
    EXPECT_TRUE(Eventually([&] { return ScreenPixel(display, 500, LastPageRow()) != kPage; }))
        << host->Trace();
    // Samples the panel's middle row: with the work area ending at 1040 and a panel 40 high, that
    // is row 1060. Read once, after the bar has been waited for.
    EXPECT_EQ(ScreenPixel(display, 500, bottom + kPanelHeight / 2), kPanel);
    EXPECT_TRUE(host->WaitForTrace("Download started"));
    intranet->Release("rest");
}

}  // namespace

// gtest comes before Xlib, whose macros (None, Bool) clash with its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on
#include <unistd.h>

#include <algorithm>
#include <string>

#include "platform/TopLevelWindows.h"
#include "tests/support/TestDisplay.h"

namespace {

// Windows made by this test's own client, titled like the host window but
// unique to this process so no other window on the display matches.
class TopLevelWindowsTest : public ::testing::Test {
protected:
    std::string title = "Orvane控制台V2.0 search-" + std::to_string(getpid());
    TestDisplay owner;   // the "program" that owns the windows
    TestDisplay search;  // the searching process's own connection

    // Returns the window unmapped. The XSync makes the server process the creation and the title
    // before the search connection asks for them.
    Window Make(const std::string& windowTitle) {
        const Window w =
            XCreateSimpleWindow(owner, DefaultRootWindow(owner.get()), 10, 10, 200, 100, 0, 0, 0);
        XChangeProperty(owner, w, XInternAtom(owner, "_NET_WM_NAME", False),
                        XInternAtom(owner, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(windowTitle.data()),
                        static_cast<int>(windowTitle.size()));
        XSync(owner, False);
        return w;
    }
    // Mapping may pass through the window manager, so the XSync alone doesn't prove that the
    // window is shown; the search connection is polled until it sees it. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void Show(Window w) {
        XMapRaised(owner, w);
        XSync(owner, False);
        ASSERT_TRUE(WaitUntil([&] { return IsTopLevelWindowVisible(search, w); }));
    }
    // Changes ASCII letters only. The bytes of the Chinese characters lie outside a to z and stay
    // as they are, so the result is still valid UTF-8.
    std::string Upper(std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return s;
    }
};

// Three windows share the title in different states, and a fourth has a longer one. The search
// must return the three whatever their state, while the visibility check tells them apart.
TEST_F(TopLevelWindowsTest, FindsShownHiddenAndMinimisedWindowsByWholeTitleIgnoringCase) {
    const Window shown = Make(title);
    const Window hidden = Make(title);
    const Window minimised = Make(title);
    Make(title + " other");  // a longer title is no match
    Show(shown);
    Show(minimised);
    // This only asks the window manager to iconify; the manager does it later and records it in
    // WM_STATE, which is what the wait below polls.
    XIconifyWindow(owner, minimised, DefaultScreen(owner.get()));
    XSync(owner, False);
    ASSERT_TRUE(WaitUntil([&] {
        const Atom wmState = XInternAtom(search, "WM_STATE", False);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = nullptr;
        bool iconic = false;
        // Reads a single 32-bit item, as the state is the first field of WM_STATE. A missing
        // property still returns Success, but with no data, hence the null check.
        if (XGetWindowProperty(search, minimised, wmState, 0, 1, False, wmState, &type, &format, &n,
                               &after, &data) == Success &&
            data != nullptr) {
            // Xlib hands out format 32 items as longs, so reading through an int pointer would be
            // wrong in general.
            iconic = n == 1 && *reinterpret_cast<long*>(data) == IconicState;
            XFree(data);
        }
        return iconic;
    }));

    // Searching with capitals for titles set in lower case shows that case is ignored.
    const auto found = FindTopLevelWindows(search, Upper(title));
    ASSERT_EQ(found.size(), 3u);
    EXPECT_NE(std::find(found.begin(), found.end(), shown), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), hidden), found.end());
    EXPECT_NE(std::find(found.begin(), found.end(), minimised), found.end());

    EXPECT_TRUE(IsTopLevelWindowVisible(search, shown));
    // A minimised window still counts as visible here; only the one never mapped doesn't.
    EXPECT_TRUE(IsTopLevelWindowVisible(search, minimised));
    EXPECT_FALSE(IsTopLevelWindowVisible(search, hidden));
    // The searched title is one character longer than the real ones, so a match on the beginning
    // alone would show up here.
    EXPECT_TRUE(FindTopLevelWindows(search, title + "x").empty());
}

TEST_F(TopLevelWindowsTest, ListsTopmostFirstAndTheShownSearchSkipsGoneAndHidden) {
    const Window lower = Make(title);
    const Window upper = Make(title);
    const Window hidden = Make(title);
    Show(lower);
    Show(upper);
    // Searches afresh at each call. A window that isn't found gets the index found.size(), behind
    // those that are listed.
    auto indexOf = [&](Window w) {
        const auto found = FindTopLevelWindows(search, title);
        return std::find(found.begin(), found.end(), w) - found.begin();
    };
    EXPECT_EQ(FindTopLevelWindows(search, title).size(), 3u);
    // Polled, because the window manager may restack the windows some time after the request.
    EXPECT_TRUE(WaitUntil([&] { return indexOf(upper) < indexOf(lower); }));
    XRaiseWindow(owner, lower);
    XSync(owner, False);
    EXPECT_TRUE(WaitUntil([&] { return indexOf(lower) < indexOf(upper); }));
    XRaiseWindow(owner, upper);
    XSync(owner, False);
    // The test can't go on without this order: the next search must have the upper window on top
    // to choose it over the lower.
    ASSERT_TRUE(WaitUntil([&] { return indexOf(upper) < indexOf(lower); }));
    EXPECT_EQ(FindShownTopLevelWindow(search, title), upper);

    XDestroyWindow(owner, upper);
    XSync(owner, False);
    // The XSync has made the server process the destruction, so the dead id is tested without
    // polling.
    EXPECT_FALSE(IsTopLevelWindowAlive(search, upper));
    EXPECT_EQ(FindShownTopLevelWindow(search, title), lower);
    XDestroyWindow(owner, lower);
    XSync(owner, False);
    EXPECT_EQ(FindShownTopLevelWindow(search, title), None);  // only the hidden one left
    (void)hidden;
}

}  // namespace

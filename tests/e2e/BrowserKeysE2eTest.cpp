/*
 * Presses real keys with xdotool and judges the host by what its pages tell a local console
 * server. The pages fetch /report addresses carrying load numbers and widths, and the tests wait
 * for these in the server's request list; pixel colours only show that a page is up. Each test
 * starts the server and serves "/" before StartAndFocus, which relies on that page having the blue
 * background and the load counter. Reloading, history, zoom with its saved file, and printing are
 * covered.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/UserFolders.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The background #2060c0 of the pages at "/": red 0x20, green 0x60, blue 0xC0. StartAndFocus waits
// for this colour, so a page at "/" with another background fails there.
constexpr unsigned long kPage = 0x2060C0;

// Counts its loads in the tab's session and reports each one; reports its
// width whenever the viewport changes (zoom changes it).
const std::string kCountLoads =
    "var load = Number(sessionStorage.loads || 0) + 1; sessionStorage.loads = load;"
    "fetch('/report?load=' + load);"
    "addEventListener('resize', function () { fetch('/report?width=' + innerWidth); });";

// Whether `server` was asked for "<report><width>", `width` within a pixel
// (zoom rounds), among the requests from the `from`th on.
bool ReportedWidth(const ConsoleServer& server, size_t from, const std::string& report, int width) {
    // Requests returns a copy, so the loop needs no lock; what arrives meanwhile is seen by the
    // caller's next poll.
    const auto requests = server.Requests();
    for (size_t i = from; i < requests.size(); ++i) {
        // The prefix has to match at position 0, which leaves just the number for stoi.
        // "/report?width=926" with the prefix "/report?width=" gives 926, which passes for a
        // wanted width of 927.
        if (requests[i].rfind(report, 0) != 0) continue;
        if (std::abs(std::stoi(requests[i].substr(report.size())) - width) <= 1) return true;
    }
    return false;
}

// A page of another origin that reports its width as it starts and resizes.
void ServeOtherOrigin(ConsoleServer& other) {
    other.Serve("/", ColourPage("#20c060",
                                "fetch('/report?other=' + innerWidth);"
                                "addEventListener('resize', function () {"
                                "  fetch('/report?other=' + innerWidth); });"));
}

// Page script: the key "o" leads to `other`'s page.
std::string LeaveForOnO(const ConsoleServer& other) {
    return "addEventListener('keydown', function (e) {"
           "  if (e.key === 'o') location.href = '" +
           other.Url() + "/'; });";
}

bool SendKeys(const std::string& keys) {
    // True means that xdotool succeeded, not that the page has handled the key, so callers wait
    // for the effect. The keys go to the window that has the focus, and the text becomes part of a
    // shell command, so it must be plain key names.
    return system(("xdotool key --clearmodifiers " + keys).c_str()) == 0;
}

// Shown client windows that the window manager keeps above `owner`.
std::vector<Window> TransientWindowsOf(Display* display, Window owner) {
    std::vector<Window> found;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The window manager keeps the list of its client windows in this property of the root window.
    // If the property is missing, data stays null and the result is empty.
    if (XGetWindowProperty(display, DefaultRootWindow(display),
                           XInternAtom(display, "_NET_CLIENT_LIST", False), 0, 1024, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) != Success ||
        data == nullptr)
        return found;
    // Xlib delivers 32-bit property items as an array of long, the width of Window, so the cast
    // also holds where long has 64 bits.
    const auto* windows = reinterpret_cast<const Window*>(data);
    for (unsigned long i = 0; i < count; ++i) {
        Window transientFor = 0;
        XWindowAttributes attributes{};
        // A window can carry the hint while it is not mapped, so the hint alone does not prove
        // that a dialog is on the screen.
        if (XGetTransientForHint(display, windows[i], &transientFor) && transientFor == owner &&
            XGetWindowAttributes(display, windows[i], &attributes) &&
            attributes.map_state == IsViewable)
            found.push_back(windows[i]);
    }
    XFree(data);
    return found;
}

class BrowserKeysE2eTest : public HostE2eTest {
protected:
    Window window = 0;

    // Starts the host on the console "/" and gives its page the keyboard.
    void StartAndFocus() {
        window = StartHost();
        ASSERT_NE(window, 0u) << host->Trace();
        // The blue pixel shows that the page is painted at the spot clicked next. The pixel is
        // given relative to the window, the click relative to the screen: a window at (100, 50) is
        // clicked at (600, 450).
        ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == kPage; }));
        const WindowGeometry g = GetWindowGeometry(display, window);
        ASSERT_TRUE(Click(g.x + 500, g.y + 400));
        ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?load=1"); }));
    }
};

TEST_F(BrowserKeysE2eTest, ReloadKeysLoadThePageAgain) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", kCountLoads));
    StartAndFocus();
    const char* keys[] = {"F5", "ctrl+r", "ctrl+shift+r", "ctrl+F5"};
    // sessionStorage outlives a reload in the same tab, so the four keys must produce the loads 2,
    // 3, 4 and 5 in turn.
    int load = 1;
    for (const char* key : keys) {
        ASSERT_TRUE(SendKeys(key));
        EXPECT_TRUE(Eventually([&] {
            return intranet->WasRequested("/report?load=" + std::to_string(load + 1));
        })) << key;
        ++load;
    }
}

TEST_F(BrowserKeysE2eTest, AltLeftAndAltRightGoBackAndForward) {
    StartIntranet();
    // The click that StartAndFocus makes for the focus also leads on to "/next". Coming back is
    // load 2, which adds no click listener, so the page stays.
    intranet->Serve(
        "/", ColourPage("#2060c0", kCountLoads + "if (load === 1) addEventListener('click', "
                                                 "function () { location.href = '/next'; });"));
    intranet->Serve("/next", ColourPage("#20c060", "fetch('/report?next');"));
    StartAndFocus();
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?next"); }));

    ASSERT_TRUE(SendKeys("alt+Left"));
    // Going forward needs the step back to be finished, so alt+Right is sent only after this wait.
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?load=2"); }));
    ASSERT_TRUE(SendKeys("alt+Right"));
    EXPECT_TRUE(Eventually([&] {
        const auto requests = intranet->Requests();
        // One report is from the first visit and one from the return. WasRequested would already
        // be true after the first.
        return std::count(requests.begin(), requests.end(), "/report?next") == 2;
    }));
}

class KeptKeyE2eTest : public BrowserKeysE2eTest,
                       public ::testing::WithParamInterface<const char*> {};

// Each key would leave its own mark if the host acted on it: F5 and ctrl+shift+r would load
// "/keeper" again, alt+Left would load "/" a second time, and ctrl+plus would resize the viewport.
TEST_P(KeptKeyE2eTest, APageThatTakesTheKeyKeepsIt) {
    StartIntranet();
    // "/" leads to the page under test, so there is a page to go back to.
    intranet->Serve(
        "/", ColourPage("#2060c0", kCountLoads + "if (load === 1) addEventListener('click', "
                                                 "function () { location.href = '/keeper'; });"));
    // It takes every key for itself; after the test's look it says which of
    // its loads it is.
    intranet->Serve(
        "/keeper",
        ColourPage(
            "#20c060",
            "var load = Number(sessionStorage.keeper || 0) + 1; sessionStorage.keeper = load;"
            "addEventListener('resize', function () { fetch('/report?resized'); });"
            "addEventListener('keydown', function (e) {"
            "  if (e.key === 'Control' || e.key === 'Alt' || e.key === 'Shift') return;"
            "  e.preventDefault();"
            "  fetch('/report?kept').then(function () {" +
                AfterGate("looked", "fetch('/report?still=' + load);") + "}); });"));
    StartAndFocus();
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/keeper"); }));

    // The modifiers arrive as key presses of their own, which the page skips, so the report "kept"
    // stands for the main key.
    ASSERT_TRUE(SendKeys(GetParam()));
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?kept"); }));
    // The page sends "still" only after this gate opens. The value 1 shows that the document which
    // took the key is still alive; a reload would have ended its script before it could report.
    intranet->Release("looked");
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?still=1"); }));
    // These absences mean something only after "still=1" has come, because by then the host has
    // had the whole round trip in which to act on the key.
    EXPECT_FALSE(intranet->WasRequested("/report?load=2"));   // not back on "/"
    EXPECT_FALSE(intranet->WasRequested("/report?resized"));  // not zoomed
}

INSTANTIATE_TEST_SUITE_P(Keys, KeptKeyE2eTest,
                         ::testing::Values("F5", "ctrl+shift+r", "alt+Left", "ctrl+plus"));

TEST_F(BrowserKeysE2eTest, ZoomKeysScaleThePageAndCtrlZeroRestoresIt) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", kCountLoads));
    StartAndFocus();
    // The page is 1020 CSS pixels wide at 100 %; zoomed, fewer or more fit.
    struct Step {
        const char* keys;
        // The level reached after the step, not a factor. The steps build on each other: 1.0 to
        // 1.1, to 1.25, back to 1.0, then down to 0.9.
        double zoom;
    } steps[] = {{"ctrl+plus", 1.1}, {"ctrl+plus", 1.25}, {"ctrl+0", 1.0}, {"ctrl+minus", 0.9}};
    for (const Step& step : steps) {
        // Counted before the key is sent, so that a quick report is not missed and a width from an
        // earlier step is not taken for this one.
        const size_t before = intranet->Requests().size();
        ASSERT_TRUE(SendKeys(step.keys));
        // Truncated, 1020 / 1.1 is 927, 1020 / 1.25 is 816 and 1020 / 0.9 is 1133.
        const int expected = static_cast<int>(1020 / step.zoom);
        EXPECT_TRUE(Eventually([&] {
            return ReportedWidth(*intranet, before, "/report?width=", expected);
        })) << step.keys
            << " wanted a width near " << expected;
    }
}

TEST_F(BrowserKeysE2eTest, TheZoomOfTheConsoleOriginIsKeptAcrossARestart) {
    StartIntranet();
    ConsoleServer other;
    ServeOtherOrigin(other);
    // Reports its width as it starts; "o" leads to a page of another origin.
    intranet->Serve("/",
                    ColourPage("#2060c0", kCountLoads + "fetch('/report?start=' + innerWidth);" +
                                              LeaveForOnO(other)));
    StartAndFocus();
    const int zoomed = static_cast<int>(1020 / 1.25);
    ASSERT_TRUE(SendKeys("ctrl+plus"));
    ASSERT_TRUE(SendKeys("ctrl+plus"));
    ASSERT_TRUE(Eventually([&] { return ReportedWidth(*intranet, 0, "/report?width=", zoomed); }));

    CloseHostWindow(window);
    // The first process has to be gone before its saved file is examined and a second one is
    // started on the same folder.
    ASSERT_NE(host->WaitForExit(), -1);
    // Kept for this user, in the user's state folder.
    EXPECT_TRUE(FileExists(host->Folder() + "/profile/state/varnholt/zoom-levels"));
    // The server keeps its list across the restart, so only "start" reports from here on belong to
    // the second run.
    const size_t before = intranet->Requests().size();
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    // The page lays itself out at that level from its start.
    EXPECT_TRUE(Eventually([&] {
        return ReportedWidth(*intranet, before, "/report?start=", zoomed);
    })) << ::testing::PrintToString(intranet->Requests());

    // Another origin keeps its own level: 100 % (its page may start at the
    // level of the page it came from).
    ASSERT_TRUE(Eventually([&] { return Pixel(window, 500, 400) == kPage; }));
    // The second run has a window of its own, so its position is read anew before the click that
    // gives the page the keyboard.
    const WindowGeometry g = GetWindowGeometry(display, window);
    ASSERT_TRUE(Click(g.x + 500, g.y + 400));
    ASSERT_TRUE(SendKeys("o"));
    EXPECT_TRUE(Eventually([&] { return ReportedWidth(other, 0, "/report?other=", 1020); }))
        << ::testing::PrintToString(other.Requests());
}

TEST_F(BrowserKeysE2eTest, TheZoomOfAnotherOriginIsNotKept) {
    StartIntranet();
    ConsoleServer other;
    ServeOtherOrigin(other);
    intranet->Serve("/", ColourPage("#2060c0", kCountLoads + LeaveForOnO(other)));
    StartAndFocus();
    ASSERT_TRUE(SendKeys("ctrl+plus"));
    ASSERT_TRUE(Eventually([&] {
        return ReportedWidth(*intranet, 0, "/report?width=", static_cast<int>(1020 / 1.1));
    }));
    ASSERT_TRUE(SendKeys("o"));
    // The other page may begin at the console's 1.1, so the test waits until it is at 100 %. From
    // there ctrl+plus leads to 1.1 and a width of 927.
    ASSERT_TRUE(Eventually([&] { return other.WasRequested("/report?other=1020"); }));
    ASSERT_TRUE(SendKeys("ctrl+plus"));
    ASSERT_TRUE(Eventually(
        [&] { return ReportedWidth(other, 0, "/report?other=", static_cast<int>(1020 / 1.1)); }));

    CloseHostWindow(window);
    ASSERT_NE(host->WaitForExit(), -1);
    // The console's level and nothing of the other site.
    EXPECT_EQ(ReadFile(host->Folder() + "/profile/state/varnholt/zoom-levels"),
              "1.1 " + intranet->Url() + "\n");
}

struct ZoomFileCase {
    const char* name;
    // A plain function pointer is enough because the lambdas in the cases capture nothing.
    void (*make)(const std::string& path);
    // The end of the host's trace line, compared character for character.
    const char* reason;
};

// GoogleTest finds this overload through the type's namespace and shows the name for a case
// instead of the raw bytes of the struct.
void PrintTo(const ZoomFileCase& c, std::ostream* out) {
    *out << c.name;
}

class ZoomFileE2eTest : public BrowserKeysE2eTest,
                        public ::testing::WithParamInterface<ZoomFileCase> {};

TEST_P(ZoomFileE2eTest, AZoomFileThatIsNoSmallTextFileIsRefusedWithATraceAndTheConsoleShows) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", kCountLoads));
    const std::string file = host->Folder() + "/profile/state/varnholt/zoom-levels";
    fs::create_directories(fs::path(file).parent_path());
    // The file has to be in place before the host starts, since saved levels apply from the first
    // layout. StartAndFocus then checks the other half of the test, that the console's page still
    // appears.
    GetParam().make(file);
    StartAndFocus();
    EXPECT_EQ(host->TraceCount("Zoom levels " + file + " not read: " + GetParam().reason + "\n"), 1)
        << host->Trace();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZoomFileE2eTest,
    ::testing::Values(ZoomFileCase{"a FIFO",
                                   [](const std::string& path) { mkfifo(path.c_str(), 0600); },
                                   "不是普通文件"},
                      ZoomFileCase{"a 300 MB file",
                                   [](const std::string& path) {
                                       // The first line has the form of a proper entry, so it is
                                       // the size that gets the file refused. Extending it with
                                       // truncate fills the rest with zero bytes without writing
                                       // 300 MB.
                                       WriteFile(path, "1.25 http://127.0.0.1:1\n");
                                       ASSERT_EQ(truncate(path.c_str(), 300LL * 1024 * 1024), 0);
                                   },
                                   "超过 65536 字节"},
                      ZoomFileCase{"a binary file",
                                   [](const std::string& path) {
                                       // The literal is split because E is a hex digit and would
                                       // otherwise join the \x7f escape. The length 10 is passed
                                       // because a plain C string would end at the first zero
                                       // byte, after 7.
                                       WriteFile(path, std::string("\x7f"
                                                                   "ELF\x02\x01\x01\0\0\0",
                                                                   10));
                                   },
                                   "不是文本文件"}));

TEST_F(BrowserKeysE2eTest, CtrlPOpensThePrintDialogOverTheHostAndPrintsToDocuments) {
    StartIntranet();
    const UserFolders folders = GiveUserFolders(*host);
    fs::create_directories(folders.documents);
    // The title gives the printed file its name, orders.pdf. The background and the load counter
    // are still needed by StartAndFocus, and the text lies clear of the pixel it examines.
    intranet->Serve("/",
                    "<!doctype html><title>orders</title><body style='margin:0;height:100%;"
                    "background:#2060c0'><p>1, tea</p><script>" +
                        kCountLoads + "</script>");
    StartAndFocus();

    ASSERT_TRUE(SendKeys("ctrl+p"));
    ASSERT_TRUE(Eventually([&] { return TransientWindowsOf(display, window).size() == 1; }))
        << host->Trace();
    // "Print to File" is the only printer here: choose it and print.
    ASSERT_TRUE(SendKeys("Down"));
    ASSERT_TRUE(SendKeys("Return"));
    // The file may exist before its content is written, so the poll also asks for the leading
    // "%PDF".
    EXPECT_TRUE(Eventually([&] {
        return FileExists(folders.documents + "/orders.pdf") &&
               ReadFile(folders.documents + "/orders.pdf").rfind("%PDF", 0) == 0;
    })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return TransientWindowsOf(display, window).empty(); }));
    // Nothing printed lands beside the executable.
    for (const std::string& name : FolderEntries(host->Folder()))
        EXPECT_NE(fs::path(name).extension(), ".pdf") << name;
}

}  // namespace

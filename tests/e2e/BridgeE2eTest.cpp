/*
 * Exercises b2c, the function through which a console page sends JSON messages to the host. Page
 * scripts call it and then fetch a /report address, so the test learns from the intranet server
 * that the call returned. The effect is checked separately, in the window's X11 state, the exit
 * status of the host or its trace. A trace line with "Pid:", a window id and a length is matched
 * apart from one with the host's own "pid:". A report does not mean that the host has already
 * acted, so window state and trace are mostly polled.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <signal.h>
#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <set>

#include "platform/TopLevelWindows.h"

namespace {

// Sends a bridge message from the page and reports back once b2c returned.
std::string Send(const std::string& json, const std::string& tag) {
    // If b2c threw, the fetch would never run, so a report also shows that the call did not throw.
    // The tag "sent" arrives as /report?sent.
    return "b2c('" + json + "'); fetch('/report?" + tag + "');";
}

class BridgeE2eTest : public ConsolePageE2eTest {};

TEST_F(BridgeE2eTest, MinimiseReachesTheHostWindowWithTracesOnBothSides) {
    StartWithPage(Send(R"({"m":1,"s":3})", "sent"));
    ASSERT_TRUE(Reported("sent")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }));
    EXPECT_TRUE(IsTopLevelWindowVisible(display, window));  // iconic still counts as shown

    char hwnd[32];
    // The trace writes the window id in upper-case hexadecimal without a prefix, so the expected
    // text is built the same way.
    snprintf(hwnd, sizeof hwnd, "Hwnd:%lX ", window);
    const std::string trace = host->Trace();
    // The length 13 is that of {"m":1,"s":3}. The process number in this line is left open, while
    // the line checked after it must carry the host's own.
    EXPECT_TRUE(std::regex_search(
        trace, std::regex(std::string("Pid:[0-9]+ ") + hwnd + R"(json:\{"m":1,"s":3\} len:13\n)")))
        << trace;
    EXPECT_NE(trace.find("pid:" + std::to_string(host->HostPid()) +
                         R"( json:{"m":1,"s":3})"
                         "\n"),
              std::string::npos)
        << trace;
}

TEST_F(BridgeE2eTest, MaximiseRestoreTogglesAndTheLookMessagesRepaint) {
    StartWithPage(Send(R"({"m":1,"s":2})", "max") +
                  AfterGate("restore", Send(R"({"m":1,"s":2})", "restore")));
    ASSERT_TRUE(Reported("max")) << host->Trace();
    // The same message maximises and restores, so the second may go out only once the first has
    // taken effect.
    ASSERT_TRUE(
        Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_MAXIMIZED_VERT"); }));
    intranet->Release("restore");
    ASSERT_TRUE(Reported("restore")) << host->Trace();
    EXPECT_TRUE(Eventually(
        [&] { return !HasNetWmState(display, window, "_NET_WM_STATE_MAXIMIZED_VERT"); }));
    EXPECT_EQ(GetWindowGeometry(display, window).width, 1024);
}

// SIGKILL cannot be caught, so a host ended by it ran no shutdown code. The page's report is not
// awaited, since the host may be gone before the request leaves.
TEST_F(BridgeE2eTest, ExitKillsTheHostWithoutItsShutdown) {
    StartWithPage(Send(R"({"m":1,"s":1})", "sent"));
    const int status = host->WaitForExit();
    ASSERT_NE(status, -1) << host->Trace();
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
}

// Tries no argument, two arguments, an object in place of a string, text that is not JSON, and
// JSON whose "m" is a string. Each must add "undefined" to the report; an exception would add
// "threw".
TEST_F(BridgeE2eTest, BadCallsReturnUndefinedWithoutThrowingOrTracing) {
    StartWithPage(
        "var results = [];"
        "[[], ['{\"m\":1,\"s\":3}', 'x'], [{m: 1, s: 3}], ['not json'], ['{\"m\":\"1\",\"s\":3}']]"
        ".forEach(function (args) {"
        "  try { results.push(String(b2c.apply(null, args))); }"
        "  catch (e) { results.push('threw'); } });"
        "fetch('/report?' + results.join(','));");
    ASSERT_TRUE(Reported("undefined,undefined,undefined,undefined,undefined")) << host->Trace();
    EXPECT_EQ(host->TraceCount("Pid:"), 0) << host->Trace();
    EXPECT_EQ(host->TraceCount("json:"), 0) << host->Trace();
}

TEST_F(BridgeE2eTest, ALongMessageIsCutTo255BytesAndTheHostRejectsIt) {
    // The JSON around the padding takes 20 characters, 18 before it and 2 after, so 280 letters
    // make exactly 300.
    const std::string padding(300 - 20, 'x');
    const std::string json = R"({"m":1,"s":3,"p":")" + padding + R"("})";
    ASSERT_EQ(json.size(), 300u);
    StartWithPage(Send(json, "sent"));
    ASSERT_TRUE(Reported("sent")) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace(" len:300\n")) << host->Trace();
    // The first 255 bytes are the 18 of the opening and 237 letters, without the closing quote and
    // brace, so what the host receives is no longer valid JSON.
    EXPECT_TRUE(host->WaitForTrace("pid:" + std::to_string(host->HostPid()) +
                                   " json:" + json.substr(0, 255) + "\n"));
    // The untruncated message asks to minimise, so a window that is not hidden shows that the host
    // did not act on it.
    EXPECT_FALSE(HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"));
}

TEST_F(BridgeE2eTest, FramesOfTheConsoleOriginGetB2cOthersDoNot) {
    StartIntranet();
    ConsoleServer foreign;
    // Reports to the intranet server by its full address, because a relative one would go to the
    // foreign server. Its different port makes it another origin.
    foreign.Serve("/frame",
                  "<script>fetch('" + intranet->Url() + "/report?foreign=' + typeof b2c)</script>");
    // This frame also sends the minimise message, so the hidden window at the end shows that its
    // b2c works and is not merely defined.
    intranet->Serve("/frame", "<script>fetch('/report?same=' + typeof b2c);" +
                                  Send(R"({"m":1,"s":3})", "frame-sent") + "</script>");
    intranet->Serve("/", ColourPage("#2060c0",
                                    "fetch('/report?top=' + typeof b2c);"
                                    "var a = document.createElement('iframe'); a.src = '/frame';"
                                    "var b = document.createElement('iframe');"
                                    "b.src = '" +
                                        foreign.Url() +
                                        "/frame';"
                                        "document.body.append(a, b);"));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    EXPECT_TRUE(Reported("top=function")) << host->Trace();
    EXPECT_TRUE(Reported("same=function"));
    EXPECT_TRUE(Reported("foreign=undefined"));
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }));
}

TEST_F(BridgeE2eTest, AfterAReloadB2cWorksAgain) {
    // sessionStorage survives the reload, so the first visit reloads and the second sends. Without
    // the mark the page would reload forever.
    StartWithPage(
        "if (!sessionStorage.reloaded) { sessionStorage.reloaded = '1'; location.reload(); }"
        "else {" +
        Send(R"({"m":1,"s":5})", "after-reload") + "}");
    ASSERT_TRUE(Reported("after-reload")) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace(R"(json:{"m":1,"s":5})"
                                   "\n"));
}

TEST_F(BridgeE2eTest, NothingIsSentWhileTheAboutBoxDisablesTheHost) {
    // The page repeats its message every 300 ms, so one is sure to be sent while the About box is
    // open.
    StartWithPage("setInterval(function () {" + Send(R"({"m":1,"s":4})", "tick") + "}, 300);");
    ASSERT_TRUE(Reported("tick")) << host->Trace();
    const WindowGeometry g = GetWindowGeometry(display, window);
    // Right-click on the caption strip opens the window menu; "a" picks About.
    const std::set<Window> before = MappedPopups(display);
    const std::string click = "xdotool mousemove " + std::to_string(g.x + 500) + " " +
                              std::to_string(g.y + 8) + " click 3";
    ASSERT_EQ(system(click.c_str()), 0);
    // The key must not be sent before the menu is mapped, or it would go to the console page.
    ASSERT_TRUE(Eventually([&] { return MappedPopups(display) != before; }));
    ASSERT_EQ(system("xdotool key a"), 0);
    // With the host window disabled the trace shows window id 0, so no window was found to send
    // to.
    EXPECT_TRUE(host->WaitForTrace(" Hwnd:0 json:{\"m\":1,\"s\":4} len:13\n")) << host->Trace();
}

}  // namespace

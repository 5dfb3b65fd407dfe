/*
 * Breaks the console or the host in different ways, such as killed processes, refused connections,
 * error answers and silence, and checks what the operator ends up seeing. The tests judge by three
 * signs: the requests a server recorded, where `/report?loaded` marks a page whose script ran, the
 * colour of a pixel in the window, and lines in the host's trace. Pages have one flat background,
 * so a single pixel tells the console from the host's own page. host->Pid() is the supervisor,
 * which outlives a crash, while host->HostPid() is the host under it and changes with each
 * restart.
 */
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>
#include <vector>

#include "tests/e2e/UserFolders.h"

#include "platform/TopLevelWindows.h"

namespace {

using Clock = std::chrono::steady_clock;

// The host's own page for a console it cannot reach.
constexpr unsigned long kErrorPageBackground = 0x2d3540;
// The same colour as the \"#2060c0\" given to ColourPage; the two must change together or
// PagePixel comparisons fail.
constexpr unsigned long kConsoleBackground = 0x2060c0;
// Its advice line, such as the server's request to wait.
constexpr unsigned long kErrorPageAdvice = 0xf0d890;

// The load deadline these tests give the host, so a console can outlive
// several of them in a few seconds; the built-in one is a minute.
constexpr int kDeadlineSeconds = 3;
// Passed to StartHost by the tests about slow answers. It is the host's own limit, unlike
// kDeadlineMs, which bounds how long a test waits.
const std::vector<std::string> kShortDeadline = {"VARNHOLT_LOAD_DEADLINE_SECONDS=" +
                                                 std::to_string(kDeadlineSeconds)};

// A plain sleep, because its callers show that something does not happen, which cannot be waited
// for. OutliveDeadlines(3) sleeps 9 s, time enough for a deadline of 3 s to strike.
void OutliveDeadlines(int deadlines) {
    std::this_thread::sleep_for(std::chrono::seconds(deadlines * kDeadlineSeconds));
}

// Steps shared by the tests below. The load count and the trace are read as running totals, so a
// test compares them with the number it expects so far.
class RecoveryE2eTest : public HostE2eTest {
protected:
    Window window = 0;

    // Counts exact matches over the server's whole life. A request for `/` alone adds nothing: the
    // page must have come and run its script.
    int Loads(const ConsoleServer& server) {
        const auto requests = server.Requests();
        return static_cast<int>(std::count(requests.begin(), requests.end(), "/report?loaded"));
    }
    // Kills every web process of the host, as a crash or the OOM killer would.
    void KillWebProcesses() {
        // Starts from the supervisor's pid, so it finds the web processes of whichever host is
        // running under it.
        const std::vector<pid_t> web = WebProcessesOf(host->Pid());
        ASSERT_FALSE(web.empty());
        for (const pid_t pid : web) kill(pid, SIGKILL);
    }
    // The host on a console page that reports each load, once it has loaded.
    void StartOnConsoleThatReportsItsLoads() {
        // Callers wrap this in ASSERT_NO_FATAL_FAILURE, since a failed ASSERT leaves only this
        // method and the test would go on without a window. It ends with exactly one load, so the
        // next one is number 2.
        StartIntranet();
        intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
        window = StartHost();
        ASSERT_NE(window, 0u) << host->Trace();
        ASSERT_TRUE(Eventually([&] { return Loads(*intranet) == 1; })) << host->Trace();
    }
    // A point inside the web view.
    unsigned long PagePixel() { return Pixel(window, 500, 400); }
    // Whether any pixel of the window is `colour`, as the glyphs of a line in it.
    bool ShowsColour(unsigned long colour) {
        // The image is taken from the root window at the window's place, so it holds what is on
        // the screen there. XGetImage needs that rectangle to lie wholly on the screen.
        const WindowGeometry g = GetWindowGeometry(display, window);
        XImage* image = XGetImage(display, DefaultRootWindow(display.get()), g.x, g.y,
                                  static_cast<unsigned>(g.width), static_cast<unsigned>(g.height),
                                  AllPlanes, ZPixmap);
        // No image counts as colour not shown, so a caller that polls simply tries again.
        if (image == nullptr) return false;
        bool found = false;
        // One pixel in the full colour is enough, as the smoothed edges of glyphs are blends. The
        // mask drops whatever lies above the 24 colour bits.
        for (int y = 0; y < g.height && !found; ++y)
            for (int x = 0; x < g.width && !found; ++x)
                found = (XGetPixel(image, x, y) & 0xFFFFFF) == colour;
        XDestroyImage(image);
        return found;
    }
    // Looks at the trace from the start, so a false answer at the end of a test covers the whole
    // run, including a page that came and went.
    bool HostsPageCame() const {
        return host->Trace().find("Console unreachable") != std::string::npos;
    }
};

TEST_F(RecoveryE2eTest, AKilledWebProcessIsReplacedAndTheConsoleReloadedWithItsBridge) {
    StartIntranet();
    intranet->Serve("/",
                    ColourPage("#2060c0", "fetch('/report?loaded');" +
                                              AfterGate("minimise", "b2c('{\"m\":1,\"s\":3}');")));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return Loads(*intranet) == 1; })) << host->Trace();

    const Clock::time_point killed = Clock::now();
    KillWebProcesses();
    ASSERT_TRUE(Eventually([&] { return Loads(*intranet) == 2; })) << host->Trace();
    const auto back = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - killed);
    std::printf("console reloaded %lld ms after the web process was killed\n",
                static_cast<long long>(back.count()));
    EXPECT_NE(host->Trace().find("Web process crashed; reloading " + intranet->Url()),
              std::string::npos)
        << host->Trace();

    // The gate opens only after the reload, when the first page's process is dead. The message can
    // thus come only from the new page, and the hidden window shows that its bridge works.
    intranet->Release("minimise");
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();
}

TEST_F(RecoveryE2eTest, AWebProcessThatKeepsDyingGetsTheHostsPageInsteadOfAReloadLoop) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    // Load 1 is the start and loads 2 to 4 are the reloads after the first three kills. The fourth
    // kill is the one that brings the host's page.
    for (int load = 1; load <= 4; ++load) {
        ASSERT_TRUE(Eventually([&] { return Loads(*intranet) == load; })) << host->Trace();
        KillWebProcesses();
    }
    EXPECT_TRUE(host->WaitForTrace("again; no reload")) << host->Trace();
    // Checked before the next load is awaited, because the host's page stays only until its own
    // retry succeeds.
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kErrorPageBackground; })) << host->Trace();
    // The page retries on its own: the console is back without any input.
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) == 5; })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; }));
}

TEST_F(RecoveryE2eTest, AnUnreachableConsoleGetsTheHostsPageAndComesBackWithoutInput) {
    window = StartHost();  // both endpoints refuse
    ASSERT_NE(window, 0u) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace("Console unreachable at " + LoopbackUrl(down.port())))
        << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kErrorPageBackground; })) << host->Trace();
    // The console comes up on the port it was refused on; a retry finds it.
    publicServer = std::make_unique<ConsoleServer>(down.TakeSocket());
    // Loads are counted on this new server, so the first one to succeed is number 1 whatever was
    // refused before.
    publicServer->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    EXPECT_TRUE(Eventually([&] { return Loads(*publicServer) == 1; })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; }));
    EXPECT_TRUE(host->WaitForTrace("Console back at " + publicServer->Url())) << host->Trace();
}

TEST_F(RecoveryE2eTest, AProxysBadGatewayCountsAsUnreachableAndTheConsoleComesBack) {
    StartIntranet();
    // A 502 arrives with a body and loads like a page, so only its status tells the host that this
    // is not the console.
    intranet->ServeStatus("/", 502, "<p>Bad Gateway</p>");
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    // The full-width bracket is part of the host's message and has to match exactly. 2 s is the
    // first back-off step.
    EXPECT_TRUE(host->WaitForTrace("HTTP 502）; retry in 2 s\n")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kErrorPageBackground; }));
    // The backend is back behind the proxy.
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) == 1; })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; }));
    EXPECT_TRUE(host->WaitForTrace("Console back at " + intranet->Url())) << host->Trace();
}

TEST_F(RecoveryE2eTest, AConsoleThatNeverAnswersGetsTheHostsPageAfterTheDeadline) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    // The connection is accepted but gets no answer, so there is no error to react to and only the
    // deadline can end the wait.
    intranet->HoldUntil("/", "answer");
    const auto started = Clock::now();
    window = StartHost(kShortDeadline);
    ASSERT_NE(window, 0u) << host->Trace();
    // The text says that no answer came within that many seconds; the number is the one passed in
    // the environment.
    ASSERT_TRUE(host->WaitForTrace(std::to_string(kDeadlineSeconds) + " 秒内没有应答"))
        << host->Trace();
    std::printf("the host's page came %.1f s after the start\n",
                std::chrono::duration<double>(Clock::now() - started).count());
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kErrorPageBackground; }));
    // From here on a request for the console is answered, so the next retry of the host's page
    // succeeds.
    intranet->Release("answer");
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; })) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace("Console back at " + intranet->Url())) << host->Trace();
}

TEST_F(RecoveryE2eTest, AConsoleBackBehindItsProxyIsShownWithinAboutTwoSeconds) {
    StartIntranet();
    intranet->ServeStatus("/", 502, "<p>Bad Gateway</p>");
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    // Two failed retries in, the next one is 8 s away.
    ASSERT_TRUE(Eventually([&] {
        // The waits grow 2, 4, 8 s, so this line comes with the third failure: the first load and
        // two retries.
        return host->Trace().find("HTTP 502）; retry in 8 s\n") != std::string::npos;
    })) << host->Trace();
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    const auto back = Clock::now();
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) == 1; })) << host->Trace();
    const double seconds = std::chrono::duration<double>(Clock::now() - back).count();
    std::printf("the console behind its proxy was shown %.2f s after its back end answered\n",
                seconds);
    // The bound has to stay well below 8 s. A host that just sat out its back-off would need about
    // that long, so passing means it noticed the answer earlier.
    EXPECT_LE(seconds, 5.0) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace("answers HEAD with 200; loading it again")) << host->Trace();
}

TEST_F(RecoveryE2eTest, ARedirectToASignInHostThatIsDownIsTheConsolesFailure) {
    StartIntranet();
    // The console sends the operator to a sign-in host of another origin, down.
    RefusingPort signIn;
    // The console itself answers; what fails is the address it redirects to, and the trace must
    // name that one.
    intranet->ServeStatus("/", 302, "", "Location: " + LoopbackUrl(signIn.port()) + "/login");
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace("Console unreachable at " + LoopbackUrl(signIn.port())))
        << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kErrorPageBackground; }));
    // The sign-in port still refuses. The console can come back only if the retry asks for the
    // console's own address and not for the one that failed.
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; })) << host->Trace();
}

TEST_F(RecoveryE2eTest, AWebProcessKilledAfterEveryLoadForAMinuteStaysWithinTheBudget) {
    ASSERT_NO_FATAL_FAILURE(StartOnConsoleThatReportsItsLoads());
    // Whatever is on screen, the console's web process dies once it has loaded.
    const auto end = Clock::now() + std::chrono::seconds(60);
    // The load count at the last kill. Comparing with it gives each load one round of kills and
    // spares the processes that show the host's page in between.
    int killedAfter = 0;
    while (Clock::now() < end) {
        const int loads = Loads(*intranet);
        // If a load is counted while no web process is found, killedAfter stays as it is and the
        // next round tries again.
        if (loads > killedAfter && !WebProcessesOf(host->Pid()).empty()) {
            killedAfter = loads;
            KillWebProcesses();
        }
        // Waits for a new load or the end of the minute, but at most 200 ms, so the loop neither
        // spins nor overruns by much.
        WaitUntil([&] { return Loads(*intranet) > killedAfter || Clock::now() >= end; }, 200);
    }
    const int loads = Loads(*intranet);
    std::printf("%d console loads in the minute of deaths\n", loads);
    // Three reloads, then retries that back off (2, 4, 8, 16, 30 s).
    EXPECT_LE(loads, 12) << host->Trace();
    EXPECT_TRUE(host->Running());
    // Left alone, the console comes back without any input.
    EXPECT_TRUE(WaitUntil([&] { return Loads(*intranet) > loads; }, 60000)) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; }));
}

TEST_F(RecoveryE2eTest, AHostTakenDownByTheEngineIsStartedAgainByItsSupervisor) {
    ASSERT_NO_FATAL_FAILURE(StartOnConsoleThatReportsItsLoads());
    const pid_t first = host->HostPid();
    ASSERT_NE(first, 0);
    // As the engine's UI process aborts when a web process dies at birth.
    kill(first, SIGABRT);
    // Signal 6 is SIGABRT.
    EXPECT_TRUE(host->WaitForTrace("Host ended by signal 6; starting it again\n")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) == 2; })) << host->Trace();
    // Between the death and the restart there may be no host at all, which reads as 0, so both 0
    // and the old pid are ruled out.
    EXPECT_TRUE(Eventually([&] { return host->HostPid() != 0 && host->HostPid() != first; }));
    // `window` belonged to the dead host, so the new host's window is looked for afresh.
    EXPECT_NE(WaitForHostWindow(display, kDeadlineMs), 0u);
    EXPECT_TRUE(host->Running());

    // A host that keeps going down is not started a fourth time in a minute.
    for (int load = 3; load <= 5; ++load) {
        // Each round aborts a host that has its window up. The first two aborts bring loads 3 and
        // 4; the third is the fourth abort in all and brings none, so load 5 is not waited for.
        pid_t current = 0;
        ASSERT_TRUE(Eventually([&] { return (current = host->HostPid()) != 0; }));
        ASSERT_TRUE(WaitForHostWindow(display, kDeadlineMs) != 0u) << host->Trace();
        kill(current, SIGABRT);
        if (load < 5) {
            ASSERT_TRUE(Eventually([&] { return Loads(*intranet) == load; })) << host->Trace();
        }
    }
    const int status = host->WaitForExit();
    // The supervisor ends by the same signal as its host, so whoever started it can tell a crash
    // from a normal exit.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGABRT) << status << host->Trace();
    EXPECT_TRUE(host->WaitForTrace("not starting it again\n"));
}

TEST_F(RecoveryE2eTest, ASegmentationFaultStillStartsTheHostAgain) {
    if (VH_ENGINE_KEEPS_ITS_HOST)
        GTEST_SKIP() << "this engine's signal handler takes a SIGSEGV sent by kill()";
    ASSERT_NO_FATAL_FAILURE(StartOnConsoleThatReportsItsLoads());
    const pid_t first = host->HostPid();
    // The same course as after an abort, with signal 11, SIGSEGV.
    kill(first, SIGSEGV);
    EXPECT_TRUE(host->WaitForTrace("Host ended by signal 11; starting it again\n"))
        << host->Trace();
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) == 2; })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return host->HostPid() != 0 && host->HostPid() != first; }));
    EXPECT_TRUE(host->Running());
}

TEST_F(RecoveryE2eTest, AForceQuitKeepsTheConsoleClosed) {
    ASSERT_NO_FATAL_FAILURE(StartOnConsoleThatReportsItsLoads());
    // What a desktop's Force Quit sends to the window's process.
    kill(host->HostPid(), SIGKILL);
    const int status = host->WaitForExit();
    // SIGKILL is taken as a wish to end the console, not as a crash: the supervisor passes the
    // signal on as its own end.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status << host->Trace();
    // Read after the supervisor's exit, when it can no longer start another host.
    EXPECT_EQ(host->TraceCount("starting it again"), 0) << host->Trace();
    EXPECT_EQ(Loads(*intranet), 1);
}

TEST_F(RecoveryE2eTest, AHostThatDoesNotCloseInTimeIsEndedByItsSupervisor) {
    ASSERT_NO_FATAL_FAILURE(StartOnConsoleThatReportsItsLoads());
    const pid_t stuck = host->HostPid();
    // Stopped, it cannot take the request to close.
    kill(stuck, SIGSTOP);
    const auto asked = Clock::now();
    // Goes to the supervisor, which has to get its stopped host to close. A stopped process does
    // not act on SIGTERM, but SIGKILL ends it all the same.
    kill(host->Pid(), SIGTERM);
    const int status = host->WaitForExit(kDeadlineMs);
    const double seconds = std::chrono::duration<double>(Clock::now() - asked).count();
    // An exit status of 128 plus the signal number, here 143, as shells report it; the supervisor
    // exits and is not itself killed by the signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM)
        << status << host->Trace();
    // Shows that the host was given its 10 s. The half second less allows for imprecise timing.
    EXPECT_GE(seconds, 9.5);
    EXPECT_TRUE(host->WaitForTrace("Host did not close within 10 s; ending it\n")) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return !ProcessAlive(stuck); }));
    EXPECT_EQ(Loads(*intranet), 1);
}

TEST_F(RecoveryE2eTest, AHostThatDiesAtEveryStartIsToldToTheOperatorNotLooped) {
    if (VH_ENGINE_KEEPS_ITS_HOST)
        GTEST_SKIP() << "this engine keeps its host when web processes die at birth";
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    std::vector<std::string> environment = EndpointEnvironment();
    // The message window is looked up by its English title.
    environment.push_back("LANGUAGE=en");
    // Start and not StartHost, because no host window is expected that could be waited for.
    host->Start(environment);
    // Every web process dies at birth, which makes the engine abort its host
    // before any page shows.
    std::vector<Window> told;
    // The condition also does the killing: each poll ends whatever web processes exist by then. It
    // stops at the message or when the supervisor is gone.
    WaitUntil(
        [&] {
            for (const pid_t pid : WebProcessesOf(host->Pid())) kill(pid, SIGKILL);
            told = FindTopLevelWindows(display, "Varnholt cannot start");
            return !told.empty() || !host->Running();
        },
        60000);
    ASSERT_EQ(told.size(), 1u) << host->Trace();
    // Three starts are two restarts. The leading \"; \" keeps the closing line from being counted,
    // as that one reads \"; not starting it again\".
    EXPECT_EQ(host->TraceCount("; starting it again\n"), 2) << host->Trace();
    EXPECT_EQ(host->TraceCount("at start 3 times in a row; not starting it again\n"), 1)
        << host->Trace();
    // No page ever ran its script, so each of these deaths came before the console was shown.
    EXPECT_EQ(Loads(*intranet), 0);
    // The supervisor is the one still running here: it waits for its message to be closed.
    EXPECT_TRUE(host->Running());
    // The supervisor ends once the operator has closed the message.
    CloseHostWindow(told[0]);
    const int status = host->WaitForExit();
    EXPECT_TRUE(WIFSIGNALED(status)) << status << host->Trace();
}

// As on Wayland after a protocol error: the toolkit ends a host whose display
// connection is gone with status 1, which is no end the host chose.
TEST_F(RecoveryE2eTest, AHostThatLosesItsDisplayConnectionIsStartedAgain) {
    ASSERT_NO_FATAL_FAILURE(StartOnConsoleThatReportsItsLoads());
    const pid_t first = host->HostPid();
    // The X server cuts the connection of the client that owns the window. The host's process gets
    // no signal and ends by itself.
    XKillClient(display, window);
    // Xlib buffers requests. Without the flush this one could stay in the test's process while the
    // test waits for its effect.
    XFlush(display);
    EXPECT_TRUE(
        host->WaitForTrace("Host ended with status 1 outside its own exit; starting it again\n"))
        << host->Trace();
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) == 2; })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return host->HostPid() != 0 && host->HostPid() != first; }));
    EXPECT_NE(WaitForHostWindow(display, kDeadlineMs), 0u);
    EXPECT_TRUE(host->Running());
}

TEST_F(RecoveryE2eTest, AReplacementWebProcessKilledAtBirthStillGetsTheConsoleBack) {
    ASSERT_NO_FATAL_FAILURE(StartOnConsoleThatReportsItsLoads());
    // The console's web process dies; its replacement is killed as it is born,
    // which makes the engine abort its own process.
    std::set<pid_t> seen;
    // The processes already there are noted before they are killed, so that only one born later
    // counts as the replacement.
    for (const pid_t pid : WebProcessesOf(host->Pid())) seen.insert(pid);
    KillWebProcesses();
    const auto killed = Clock::now();
    bool bornAndKilled = false;
    WaitUntil(
        [&] {
            for (const pid_t pid : WebProcessesOf(host->Pid())) {
                // insert reports true only for a pid not seen before, so each newcomer is killed
                // once.
                if (seen.insert(pid).second) {
                    kill(pid, SIGKILL);
                    bornAndKilled = true;
                }
            }
            return bornAndKilled;
        },
        kDeadlineMs);
    // At least 2 and not exactly 2: the console may come back by a reload or through a restart of
    // the host, and the message below tells which.
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) >= 2; })) << host->Trace();
    std::printf("console back %.1f s after the kill%s\n",
                std::chrono::duration<double>(Clock::now() - killed).count(),
                host->Trace().find("Host ended by signal") != std::string::npos
                    ? ", through the supervisor"
                    : "");
    EXPECT_NE(WaitForHostWindow(display, kDeadlineMs), 0u);
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; }));
    EXPECT_TRUE(host->Running());
}

TEST_F(RecoveryE2eTest, AConsoleWhoseImageFrameAndStreamsNeverAnswerStaysOnScreen) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0",
                                    "fetch('/report?loaded');"
                                    "var img = new Image(); img.src = '/stuck.png';"
                                    "document.body.append(img);"
                                    "var frame = document.createElement('iframe');"
                                    "frame.src = '/stuck-frame'; document.body.append(frame);"
                                    "new EventSource('/events'); fetch('/poll');"));
    // One gate for all four. An image and a frame without an answer keep the document from
    // finishing, while the stream and the poll stay open after it, so the deadline must not wait
    // for a page to be complete.
    for (const char* path : {"/stuck.png", "/stuck-frame", "/events", "/poll"})
        intranet->HoldUntil(path, "never");
    window = StartHost(kShortDeadline);
    ASSERT_NE(window, 0u) << host->Trace();
    // The page's script has run and all four requests are waiting at the server; only then does
    // the time measured below mean anything.
    ASSERT_TRUE(Eventually([&] { return Loads(*intranet) == 1 && intranet->Held() == 4; }))
        << host->Trace();
    OutliveDeadlines(3);
    // Still the same four: a host that gave up or reloaded the page would also have changed the
    // load count or left its trace.
    EXPECT_EQ(intranet->Held(), 4);
    EXPECT_FALSE(HostsPageCame()) << host->Trace();
    EXPECT_EQ(Loads(*intranet), 1);
    EXPECT_EQ(PagePixel(), kConsoleBackground);
    intranet->Release("never");
}

TEST_F(RecoveryE2eTest, TheSignInDialogStaysForAsLongAsTheOperatorTakes) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    intranet->RequireSignIn("/", "b3FzgcZ2c1B0k4AwenC4");  // operator:secret
    window = StartHost(kShortDeadline);
    ASSERT_NE(window, 0u) << host->Trace();
    // The server has answered, with a demand to sign in, so the time that follows is the
    // operator's and must not count against the deadline.
    ASSERT_TRUE(host->WaitForTrace("Console asks the operator to sign in")) << host->Trace();
    OutliveDeadlines(3);
    EXPECT_FALSE(HostsPageCame()) << host->Trace();
    // Only the host's page is ruled out, as the console has no page to show before the sign-in.
    EXPECT_NE(PagePixel(), kErrorPageBackground);
    // The operator, slow but there, signs in.
    ASSERT_EQ(system("xdotool type --delay 30 operator && xdotool key Tab && "
                     "xdotool type --delay 30 secret && xdotool key Return"),
              0);
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) == 1; })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; }));
    EXPECT_FALSE(HostsPageCame()) << host->Trace();
}

TEST_F(RecoveryE2eTest, AnExportThatTakesLongerThanTheDeadlineBecomesADownloadAndThePageStays) {
    StartIntranet();
    const UserFolders folders = GiveUserFolders(*host);
    const std::string orders = "id,item\n1,tea\n2,rice\n";
    intranet->Serve(
        "/", ColourPage("#2060c0", "fetch('/report?loaded');" + AfterGate("export",
                                                                          "location.href = "
                                                                          "'/export.csv';")));
    intranet->ServeAttachment("/export.csv", "orders.csv", orders);
    // Until its headers arrive, an export looks like any page load that gets no answer; only then
    // does it prove to be a download.
    intranet->HoldUntil("/export.csv", "answer");
    window = StartHost(kShortDeadline);
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; })) << host->Trace();
    // The operator asks for the export; the server takes its time.
    intranet->Release("export");
    // The export's request is now waiting at the server, so the sleep that follows is spent
    // entirely on an unanswered load.
    ASSERT_TRUE(Eventually([&] {
        return intranet->WasRequested("/gate?export") && intranet->Held() == 1;
    })) << host->Trace();
    OutliveDeadlines(3);
    intranet->Release("answer");
    // Compares the whole content, so a missing or half-written file just means another try.
    EXPECT_TRUE(Eventually([&] { return ReadFile(folders.downloads + "/orders.csv") == orders; }))
        << host->Trace();
    EXPECT_FALSE(HostsPageCame()) << host->Trace();
    // Still one load: the page the operator was working in was neither replaced nor reloaded.
    EXPECT_EQ(Loads(*intranet), 1);
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; })) << host->Trace();
}

TEST_F(RecoveryE2eTest, AConsoleWhoseFirstByteComesJustInsideTheDeadlineLoads) {
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    intranet->HoldUntil("/", "answer");
    // A longer deadline than in the other tests. The answer comes about 5 s after the request,
    // which leaves some 3 s for a slow machine.
    window = StartHost({"VARNHOLT_LOAD_DEADLINE_SECONDS=8"});
    ASSERT_NE(window, 0u) << host->Trace();
    // The sleep starts only once the request has reached the server, so the host's start-up time
    // is not part of it.
    ASSERT_TRUE(Eventually([&] { return intranet->Held() == 1; })) << host->Trace();
    std::this_thread::sleep_for(std::chrono::seconds(5));
    intranet->Release("answer");
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) == 1; })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; }));
    EXPECT_FALSE(HostsPageCame()) << host->Trace();
}

TEST_F(RecoveryE2eTest, AnEmptyPageCountsAsUnreachableAndIsRetried) {
    StartIntranet();
    // A successful answer without a body: neither the connection nor the status tells of a
    // failure, only the empty page does.
    intranet->Serve("/", "");
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    EXPECT_TRUE(
        host->WaitForTrace("Console unreachable at " + intranet->Url() + "/: 控制台页面为空"))
        << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kErrorPageBackground; }));
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) == 1; })) << host->Trace();
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kConsoleBackground; }));
}

TEST_F(RecoveryE2eTest, ANoContentAnswerShowsTheConsolesAddressEveryTime) {
    StartIntranet();
    // A 204 carries no document, so the web view has no new page whose address it could give; the
    // host must report the one it asked for.
    intranet->ServeStatus("/", 204, "");
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    const std::string shown = "Console unreachable at " + intranet->Url() + "/: ";
    // The second line comes from a retry, made while the host's own page is up, and must still
    // name the console.
    EXPECT_TRUE(Eventually([&] { return host->TraceCount(shown) >= 2; })) << host->Trace();
    EXPECT_EQ(host->TraceCount("Console unreachable at about:blank"), 0) << host->Trace();
    EXPECT_EQ(host->TraceCount("Console unreachable at :"), 0) << host->Trace();
}

TEST_F(RecoveryE2eTest, ABusyServersRetryAfterIsHonouredOnTheHostsPage) {
    StartIntranet();
    // The server's 6 s take the place of the first back-off step.
    intranet->ServeStatus("/", 503, "<p>busy</p>", "Retry-After: 6");
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(host->WaitForTrace("HTTP 503）; retry in 6 s\n")) << host->Trace();
    const auto shown = Clock::now();
    EXPECT_TRUE(host->WaitForTrace("Console asks for 6 s before a retry\n"));
    EXPECT_TRUE(Eventually([&] { return PagePixel() == kErrorPageBackground; }));
    EXPECT_TRUE(Eventually([&] { return ShowsColour(kErrorPageAdvice); }));
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?loaded');"));
    EXPECT_TRUE(Eventually([&] { return Loads(*intranet) == 1; })) << host->Trace();
    const double after = std::chrono::duration<double>(Clock::now() - shown).count();
    std::printf("the console was asked for again %.1f s after the 503\n", after);
    // Not at the first back-off step of 2 s.
    EXPECT_GE(after, 5.0) << host->Trace();
    const std::vector<std::string> requests = intranet->Requests();
    // One request got the 503 and one got the page. A retry that ignored the server's wish would
    // add a third.
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "/"), 2);
}

TEST_F(RecoveryE2eTest, AConsoleThatFlapsIsBackWithinAboutTwoSecondsOfAnsweringEveryTime) {
    StartIntranet();
    // A console that reloads itself, so an outage shows as soon as it begins.
    intranet->Serve("/", ColourPage("#2060c0",
                                    "fetch('/report?loaded').then(function () {"
                                    "  setTimeout(function () { location.reload(); }, 300); });"));
    window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return Loads(*intranet) >= 1; })) << host->Trace();
    std::vector<double> back;
    for (int flap = 0; flap < 10; ++flap) {
        // Earlier rounds left the same line in the trace, so this outage shows as a count above
        // the one taken before the server goes down.
        const int outages = host->TraceCount("Console unreachable at " + intranet->Url());
        intranet->GoDown();
        ASSERT_TRUE(Eventually([&] {
            return host->TraceCount("Console unreachable at " + intranet->Url()) > outages;
        })) << host->Trace();
        // Down a little longer each time: the return falls anywhere between two checks.
        std::this_thread::sleep_for(std::chrono::milliseconds(300 + 170 * flap));
        // Taken while the server is down, when no load can be added, so any higher count is the
        // console's return.
        const int loads = Loads(*intranet);
        intranet->ComeBack();
        const auto up = Clock::now();
        ASSERT_TRUE(Eventually([&] { return Loads(*intranet) > loads; })) << host->Trace();
        back.push_back(std::chrono::duration<double>(Clock::now() - up).count());
    }
    std::vector<double> sorted = back;
    std::sort(sorted.begin(), sorted.end());
    // The mean of the two middle values of ten; the indices depend on the number of flaps in the
    // loop above.
    const double median = (sorted[4] + sorted[5]) / 2;
    std::printf("reachable to console shown over %zu flaps: median %.2f s, worst %.2f s (",
                back.size(), median, sorted.back());
    for (const double seconds : back) std::printf(" %.2f", seconds);
    std::printf(" )\n");
    // The median holds the usual return to about two seconds, while the looser bound on the worst
    // one allows for a single slow round.
    EXPECT_LE(median, 2.5);
    EXPECT_LE(sorted.back(), 5.0);
}

}  // namespace

// A shift at the console: the host shows the demo console for a while (30
// minutes unless told), the page reloads itself every 2 minutes and plays the
// new-order sound and switches the caption look every 5 s through its own
// buttons (b2c), and the window stays minimised for the middle third. The
// tree's PSS, descriptors and threads are sampled every 30 s; the growth per
// hour after the first 10 minutes is fitted by least squares.
// Usage (scripts/with-test-display.sh):
//   vh_shift_soak [--minutes M] [--warm-up-minutes W] [--sample-seconds S]
#include <gtest/gtest.h>
// Xlib after gtest.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcessTree.h"
#include "bench/Spread.h"
#include "tests/e2e/ConsoleServer.h"
#include "tests/e2e/HostProcess.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TestDisplay.h"

namespace {

constexpr int kReloadSeconds = 120;
constexpr int kTickSeconds = 5;

std::string SourceFile(const std::string& path) {
    std::ifstream in(std::string(VH_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Added to the demo's page: every tick it presses the demo's own buttons for
// the sound and the caption look, and the minimise button while the window is
// to stay minimised; it reloads itself once its document is old enough.
// Times in ms since the soak's start.
std::string DriverScript(long long startEpochMs, int minimiseFromS, int minimiseToS) {
    std::ostringstream script;
    script << "<script>\n(function () {\n"
           << "  const start = " << startEpochMs << ", loaded = Date.now();\n"
           << "  const tick = " << kTickSeconds * 1000 << ", reload = " << kReloadSeconds * 1000
           << ";\n"
           << "  const minimiseFrom = " << minimiseFromS * 1000
           << ", minimiseTo = " << minimiseToS * 1000 << ";\n"
           << R"(  let ticks = 0;
  function press(action) {
    const button = document.querySelector('button[data-action="' + action + '"]');
    if (button) button.click();
  }
  setInterval(function () {
    const t = Date.now() - start;
    press('new-order-sound');
    press(++ticks % 2 ? 'look-working' : 'look-login');
    if (t >= minimiseFrom && t < minimiseTo) press('minimize');
    fetch('/tick?t=' + t);
    if (Date.now() - loaded >= reload) location.reload();
  }, tick);
})();
</script>)";
    return script.str();
}

long long NowEpochMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Asks the window manager to bring `window` back, as a taskbar click does.
void Activate(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;  // from a pager
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

int CountRequests(const ConsoleServer& server, const std::string& prefix) {
    int count = 0;
    for (const std::string& request : server.Requests())
        if (request.rfind(prefix, 0) == 0) ++count;
    return count;
}

struct Sample {
    double minutes = 0;
    TreeUsage usage;
};

void PrintGrowth(const char* what, const char* unit, const std::vector<double>& hours,
                 const std::vector<double>& values) {
    const LineFit fit = FitLine(hours, values);
    const Spread range = SpreadOf(values);
    printf(
        "  %-12s %+8.2f %s/h ± %.2f (standard error); samples %.1f to %.1f, %.2f around the "
        "line\n",
        what, fit.slope, unit, fit.slopeError, range.low, range.high, fit.residual);
}

}  // namespace

int main(int argc, char** argv) {
    int minutes = 30, warmUpMinutes = 10, sampleSeconds = 30;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--minutes") == 0) minutes = atoi(argv[i + 1]);
        if (strcmp(argv[i], "--warm-up-minutes") == 0) warmUpMinutes = atoi(argv[i + 1]);
        if (strcmp(argv[i], "--sample-seconds") == 0) sampleSeconds = atoi(argv[i + 1]);
    }
    TestDisplay display;
    const int totalS = minutes * 60, minimiseFromS = totalS / 3, minimiseToS = 2 * totalS / 3;
    const long long start = NowEpochMs();

    ConsoleServer console;
    std::string index = SourceFile("demo/index.html");
    index.insert(index.rfind("</body>"), DriverScript(start, minimiseFromS, minimiseToS));
    console.Serve("/", index);
    for (const char* file : {"console.js", "console.css", "frame.html"})
        console.Serve(std::string("/") + file, SourceFile(std::string("demo/") + file));
    console.Serve("/sdk/varnholt-bridge.js", SourceFile("sdk/varnholt-bridge.js"));
    RefusingPort down;
    HostProcess host(VARNHOLT_E2E_EXE);
    host.Start({"VARNHOLT_INTRANET_URL=" + console.Url(),
                "VARNHOLT_PUBLIC_URL=" + LoopbackUrl(down.port())});
    const Window window = WaitForHostWindow(display, 60000);
    if (window == 0) {
        fprintf(stderr, "the host window did not show:\n%s\n", host.Trace().c_str());
        return 1;
    }
    printf(
        "%d minutes, minimised from minute %d to %d, samples every %d s; growth fitted from "
        "minute %d\n",
        minutes, minimiseFromS / 60, minimiseToS / 60, sampleSeconds, warmUpMinutes);
    printf("%8s %9s %10s %6s %8s %10s %6s %6s %7s\n", "minute", "PSS (MB)", "anon (MB)", "fds",
           "threads", "processes", "ticks", "loads", "sounds");
    std::vector<Sample> samples;
    bool restored = false;
    for (int s = 0; s <= totalS; s += sampleSeconds) {
        const auto due = std::chrono::system_clock::time_point(std::chrono::milliseconds(start)) +
                         std::chrono::seconds(s);
        // The window comes back when the minimised third ends, whenever that falls.
        while (std::chrono::system_clock::now() < due) {
            if (!restored && NowEpochMs() - start >= minimiseToS * 1000LL) {
                Activate(display, window);
                restored = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        if (!host.Running()) {
            fprintf(stderr, "the host ended:\n%s\n", host.Trace().c_str());
            return 1;
        }
        Sample sample{s / 60.0, MeasureTree(host.Pid())};
        samples.push_back(sample);
        printf("%8.1f %9.1f %10.1f %6d %8d %10d %6d %6d %7d\n", sample.minutes, sample.usage.pssMb,
               sample.usage.anonMb, sample.usage.descriptors, sample.usage.threads,
               sample.usage.processes, CountRequests(console, "/tick"),
               CountRequests(console, "/console.js"),
               host.TraceCount("json:{\"m\":10000,\"s\":3}"));
        fflush(stdout);
    }
    std::vector<double> hours, pss, anon, fds, threads;
    for (const Sample& sample : samples) {
        if (sample.minutes < warmUpMinutes) continue;
        hours.push_back(sample.minutes / 60);
        pss.push_back(sample.usage.pssMb);
        anon.push_back(sample.usage.anonMb);
        fds.push_back(sample.usage.descriptors);
        threads.push_back(sample.usage.threads);
    }
    printf("\nGrowth from minute %d on (%zu samples), least squares:\n", warmUpMinutes,
           hours.size());
    PrintGrowth("PSS", "MB", hours, pss);
    PrintGrowth("PSS, anon", "MB", hours, anon);
    PrintGrowth("descriptors", "", hours, fds);
    PrintGrowth("threads", "", hours, threads);
    return 0;
}

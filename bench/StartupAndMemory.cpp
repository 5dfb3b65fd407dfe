// Start to first paint and the memory of the whole process tree, for the host
// and for a bare GTK + WebKitGTK window (without and with the engine's
// sandbox) loading the same page, interleaved round by round.
// Usage (on a display with a window manager, scripts/with-test-display.sh):
//   vh_startup_memory_bench [--rounds N] [--settle-ms MS] [--host-env NAME=VALUE]...
// --host-env adds to the host's environment, e.g.
// WEBKIT_SKIA_ENABLE_CPU_RENDERING=0 to see what rasterising page tiles on the
// CPU saves.
#include <gtest/gtest.h>
// Xlib after gtest.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/ProcessTree.h"
#include "bench/Spread.h"
#include "tests/e2e/ConsoleServer.h"
#include "tests/e2e/HostProcess.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDisplay.h"

namespace {

// Upper limit for one run's wait for the paint report. Reaching it makes RunOnce return nothing,
// which ends the whole benchmark, so it has to exceed the slowest start that should still count.
constexpr int kDeadlineMs = 60000;

// The page reports the wall-clock time of its first frame on screen: the
// second animation frame runs once the first one was presented, and the engine
// runs none while the view is not shown. The first contentful paint, as the
// engine marks it, comes along for comparison.
constexpr const char* kPaintPage = R"(<!doctype html>
<html><head><meta charset="utf-8"><title>Console</title>
<style>body { margin: 0; background: #26a; color: #fff; font: 24px sans-serif; }</style>
</head><body><h1>Orders</h1><p>Waiting for orders.</p>
<script>
requestAnimationFrame(function () {
  requestAnimationFrame(function () {
    var painted = Date.now();
    var fcp = performance.getEntriesByName('first-contentful-paint')[0];
    fetch('/painted?at=' + painted + '&fcp=' +
          (fcp ? Math.round(performance.timeOrigin + fcp.startTime) : 0));
  });
});
</script></body></html>)";

// Wall-clock time since the Unix epoch, the same scale as the page's Date.now(), so that a time
// taken here can be subtracted from one taken in the web process. A monotonic clock has another
// origin and would not fit.
double NowEpochMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

// The value of `name` in the first request for `path`, once there is one.
std::optional<double> QueryValue(const ConsoleServer& server, const std::string& path,
                                 const std::string& name) {
    for (const std::string& request : server.Requests()) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test. The "?" keeps out requests for the bare path.
        if (request.rfind(path + "?", 0) != 0) continue;
        const size_t at = request.find(name + "=");
        if (at == std::string::npos) return std::nullopt;
        // stod stops at the first character that cannot belong to a number: "at=1700&fcp=0" gives
        // 1700 for "at".
        return std::stod(request.substr(at + name.size() + 1));
    }
    return std::nullopt;
}

// The bare window, started as the host is: a fresh profile, output to a file.
class BareWindow {
public:
    BareWindow(const std::string& url, bool sandbox) {
        const std::string profile = m_dir.path();
        m_pid = fork();
        if (m_pid == 0) {
            const int fd = open((profile + "/trace.txt").c_str(), O_WRONLY | O_CREAT, 0644);
            dup2(fd, STDERR_FILENO);
            close(fd);
            setenv("XDG_CACHE_HOME", (profile + "/cache").c_str(), 1);
            setenv("XDG_DATA_HOME", (profile + "/data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (profile + "/config").c_str(), 1);
            // Without the sandbox the third argument is itself the null that ends the list, and
            // the last one goes unread.
            execl(VH_BARE_WINDOW_EXE, VH_BARE_WINDOW_EXE, url.c_str(),
                  sandbox ? "--sandbox" : static_cast<char*>(nullptr), static_cast<char*>(nullptr));
            // Reached only if execl failed. _exit skips the exit handlers and stdio buffers copied
            // from the parent, which exit would run and flush a second time.
            _exit(127);
        }
    }
    // Sends no signal, so the process must already be ending or this blocks; RunOnce kills the
    // tree first. If the child has been reaped by then, waitpid fails at once and the result is
    // ignored. m_dir is destroyed after this body, so it outlasts the process.
    ~BareWindow() { waitpid(m_pid, nullptr, 0); }
    BareWindow(const BareWindow&) = delete;
    BareWindow& operator=(const BareWindow&) = delete;
    pid_t Pid() const { return m_pid; }

private:
    TempDir m_dir;
    pid_t m_pid = -1;
};

enum class Kind { Host, Bare, BareSandbox };
constexpr Kind kKinds[] = {Kind::Host, Kind::Bare, Kind::BareSandbox};

const char* NameOf(Kind kind) {
    switch (kind) {
        case Kind::Host: return "host";
        case Kind::Bare: return "bare window";
        case Kind::BareSandbox: return "bare window, sandbox";
    }
    return "";
}

// Both times count from just before the launch. An fcpMs of 0 means that the page found no
// first-contentful-paint entry.
struct RunFigures {
    double startMs = 0;
    double fcpMs = 0;
    TreeUsage usage;
};

std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::optional<RunFigures> RunOnce(Kind kind, int settleMs,
                                  const std::vector<std::string>& hostEnvironment) {
    // The server and the port are declared before the processes that use them, so they are
    // destroyed after them.
    ConsoleServer console;
    console.Serve("/", kPaintPage);
    RefusingPort down;
    std::optional<HostProcess> host;
    std::optional<BareWindow> bare;
    // Constructed before the clock is read, to keep the constructor's work out of the measured
    // time; Start launches the host further down.
    if (kind == Kind::Host) host.emplace(VARNHOLT_E2E_EXE);
    const double started = NowEpochMs();
    pid_t root = -1;
    if (kind == Kind::Host) {
        std::vector<std::string> environment = hostEnvironment;
        environment.push_back("VARNHOLT_INTRANET_URL=" + console.Url());
        environment.push_back("VARNHOLT_PUBLIC_URL=" + LoopbackUrl(down.port()));
        root = host->Start(environment);
    } else {
        bare.emplace(console.Url() + "/", kind == Kind::BareSandbox);
        root = bare->Pid();
    }
    std::optional<double> painted;
    // Each poll stores its result in painted, so the value is still there after the wait, and a
    // timeout leaves it empty.
    WaitUntil([&] { return (painted = QueryValue(console, "/painted", "at")).has_value(); },
              kDeadlineMs);
    std::optional<RunFigures> figures;
    if (painted) {
        figures.emplace();
        figures->startMs = *painted - started;
        const double fcp = QueryValue(console, "/painted", "fcp").value_or(0);
        // The page sends 0 for a missing entry; subtracting the start from that would give a huge
        // negative time.
        figures->fcpMs = fcp > 0 ? fcp - started : 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
        // Measured while the tree is still running, hence before KillAndWait. The settling time
        // comes after the paint and does not enter startMs.
        figures->usage = MeasureTree(root);
    } else if (host) {
        fprintf(stderr, "the host's page did not paint:\n%s\n", host->Trace().c_str());
    }
    // Runs whether or not the page painted, so that no process is left to disturb the next run and
    // BareWindow's destructor has nothing to wait for.
    KillAndWait(ProcessTree(root));
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 5, settleMs = 5000;
    std::vector<std::string> hostEnvironment;
    // Options are read in pairs. A last argument without a value is ignored, and an unknown name
    // is skipped together with its value. A repeated --host-env adds an entry, while for the other
    // two the last one counts.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--rounds") == 0) rounds = atoi(argv[i + 1]);
        if (strcmp(argv[i], "--settle-ms") == 0) settleMs = atoi(argv[i + 1]);
        if (strcmp(argv[i], "--host-env") == 0) hostEnvironment.push_back(argv[i + 1]);
    }
    TestDisplay display;  // fails early without one
    printf("%d rounds, PSS %d ms after the first paint; load average %s\n", rounds, settleMs,
           LoadAverage().c_str());
    for (const std::string& entry : hostEnvironment)
        printf("host environment: %s\n", entry.c_str());
    std::map<Kind, std::vector<RunFigures>> runs;
    std::vector<double> startRatios, pssRatios;
    for (int round = 0; round < rounds; ++round) {
        std::map<Kind, RunFigures> thisRound;
        // Each kind goes first as often as the others.
        for (int k = 0; k < 3; ++k) {
            // Round 0 runs host, bare, sandbox; round 1 bare, sandbox, host; round 2 sandbox,
            // host, bare; then the order repeats.
            const Kind kind = kKinds[(round + k) % 3];
            const std::optional<RunFigures> figures = RunOnce(kind, settleMs, hostEnvironment);
            // One missing paint ends the benchmark, so the ratios below always have figures for
            // all three kinds.
            if (!figures) {
                fprintf(stderr, "round %d: %s did not paint\n", round + 1, NameOf(kind));
                return 1;
            }
            printf(
                "round %d  %-22s start %6.0f ms  fcp %6.0f ms  PSS %6.1f MB (anon %5.1f)  %d "
                "processes, %d threads, %d descriptors\n",
                round + 1, NameOf(kind), figures->startMs, figures->fcpMs, figures->usage.pssMb,
                figures->usage.anonMb, figures->usage.processes, figures->usage.threads,
                figures->usage.descriptors);
            // Shows each run as it finishes even when the output goes to a file or pipe, where
            // stdout is fully buffered.
            fflush(stdout);
            runs[kind].push_back(*figures);
            thisRound[kind] = *figures;
        }
        // Dividing within a round compares runs made close together, under similar load. Start is
        // set against the sandboxed window, memory against the one without: 600 ms for the host
        // and 500 ms for the sandboxed window give 1.20.
        startRatios.push_back(thisRound[Kind::Host].startMs / thisRound[Kind::BareSandbox].startMs);
        pssRatios.push_back(thisRound[Kind::Host].usage.pssMb / thisRound[Kind::Bare].usage.pssMb);
    }
    printf("\nMedian [lowest-highest] over %d rounds; load average now %s\n", rounds,
           LoadAverage().c_str());
    printf("%-22s %-22s %-22s %s\n", "", "start to paint (ms)", "first contentful (ms)",
           "PSS of the tree (MB)");
    std::map<Kind, Spread> start, pss;
    for (Kind kind : kKinds) {
        std::vector<double> s, f, p;
        for (const RunFigures& run : runs[kind]) {
            s.push_back(run.startMs);
            f.push_back(run.fcpMs);
            p.push_back(run.usage.pssMb);
        }
        start[kind] = SpreadOf(s);
        pss[kind] = SpreadOf(p);
        const Spread fcp = SpreadOf(f);
        printf("%-22s %6.0f [%4.0f-%4.0f]      %6.0f [%4.0f-%4.0f]      %6.1f [%5.1f-%5.1f]\n",
               NameOf(kind), start[kind].median, start[kind].low, start[kind].high, fcp.median,
               fcp.low, fcp.high, pss[kind].median, pss[kind].low, pss[kind].high);
    }
    // The median of the ratios can differ from the ratio of the medians. Host times 100, 200, 300
    // against 100, 100, 300 give ratios 1, 2, 1 with median 1, while the medians 200 and 100 give
    // 2. Both are printed.
    const Spread startRatio = SpreadOf(startRatios), pssRatio = SpreadOf(pssRatios);
    printf("\nstart, host / bare window with sandbox: %.2f (medians); per round %.2f [%.2f-%.2f]\n",
           start[Kind::Host].median / start[Kind::BareSandbox].median, startRatio.median,
           startRatio.low, startRatio.high);
    printf("PSS, host / bare window:                %.2f (medians); per round %.2f [%.2f-%.2f]\n",
           pss[Kind::Host].median / pss[Kind::Bare].median, pssRatio.median, pssRatio.low,
           pssRatio.high);
    return 0;
}

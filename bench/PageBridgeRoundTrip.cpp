#include <benchmark/benchmark.h>
// Xlib after the benchmark library.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/DesktopCrowd.h"
#include "bench/RunFigures.h"
#include "bench/ScriptMessageReference.h"
#include "bench/TimingPageServer.h"
#include "platform/TopLevelWindows.h"
#include "protocol/HostWindowTitle.h"
#include "tests/e2e/HostProcess.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TestDisplay.h"

namespace {

constexpr int kWarmUpCalls = 300;
constexpr int kSettleMs = 1000;
constexpr int kTimedCalls = 3000;
constexpr int kDeadlineMs = 180000;
constexpr double kCoarsestStepUs = 50;
const int kCrowdSizes[] = {0, 100, 300};

// A window-group message that the host receives and ignores.
constexpr const char* kMessage = R"({"m":1,"s":99})";

// Page script: waits at the gate, makes the warm-up calls and lets the page
// settle, then times each call with performance.now() and reports per-call
// figures and the clock's step in µs: "/report?median=..&p90=..&p99=..&min=..
// &mean=..&over_1ms=..&step=..". CALL is one statement; it may await. The
// clock counts in steps, so the quantiles spread the times that fall on one
// step evenly over it.
constexpr const char* kTimingScript = R"JS(
(async function () {
  await fetch('/gate?go');
  const message = 'MESSAGE';
  for (let i = 0; i < WARM_UP; ++i) { CALL }
  await new Promise(function (settled) { setTimeout(settled, SETTLE_MS); });
  const n = TIMED;
  const t = new Float64Array(n);
  for (let i = 0; i < n; ++i) {
    const a = performance.now();
    CALL
    t[i] = performance.now() - a;
  }
  let step = Infinity;
  for (let k = 0; k < 20; ++k) {
    const a = performance.now();
    let b;
    while ((b = performance.now()) === a) {}
    step = Math.min(step, b - a);
  }
  const mean = t.reduce(function (sum, x) { return sum + x; }, 0) / n;
  const slow = t.filter(function (x) { return x > 1; }).length;
  t.sort();
  const quantile = function (q) {
    const rank = q * n, i = Math.min(n - 1, Math.floor(rank));
    let lo = i, hi = i;
    while (lo > 0 && t[lo - 1] === t[i]) --lo;
    while (hi < n - 1 && t[hi + 1] === t[i]) ++hi;
    return t[i] - step / 2 + (rank - lo) / (hi - lo + 1) * step;
  };
  const us = function (ms) { return (ms * 1000).toFixed(2); };
  fetch('/report?median=' + us(quantile(0.5)) + '&p90=' + us(quantile(0.9)) +
        '&p99=' + us(quantile(0.99)) + '&min=' + us(t[0]) + '&mean=' + us(mean) +
        '&over_1ms=' + slow + '&step=' + us(step));
})();
)JS";

void ReplaceAll(std::string& text, const std::string& name, const std::string& value) {
    for (auto at = text.find(name); at != std::string::npos;
         at = text.find(name, at + value.size()))
        text.replace(at, name.size(), value);
}

std::string TimedCallsPage(const std::string& call) {
    std::string script = kTimingScript;
    ReplaceAll(script, "MESSAGE", kMessage);
    ReplaceAll(script, "WARM_UP", std::to_string(kWarmUpCalls));
    ReplaceAll(script, "SETTLE_MS", std::to_string(kSettleMs));
    ReplaceAll(script, "TIMED", std::to_string(kTimedCalls));
    ReplaceAll(script, "CALL", call);
    return "<!doctype html><html><head><meta charset='utf-8'></head><body><script>" + script +
           "</script></body></html>";
}

struct PageFigures {
    std::map<std::string, double> values;  // as reported; times in µs
    double operator[](const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? 0 : found->second;
    }
};

PageFigures ParseReport(const std::string& query) {
    PageFigures figures;
    std::istringstream fields(query);
    std::string field;
    while (std::getline(fields, field, '&')) {
        const auto equals = field.find('=');
        if (equals != std::string::npos)
            figures.values[field.substr(0, equals)] = std::stod(field.substr(equals + 1));
    }
    return figures;
}

std::optional<PageFigures> WaitForReport(const TimingPageServer& server) {
    std::optional<std::string> query;
    WaitUntil([&] { return (query = server.Report()).has_value(); }, kDeadlineMs);
    if (!query) return std::nullopt;
    return ParseReport(*query);
}

// A step of 1 ms (a page that is not isolated) leaves no sub-millisecond figure.
std::optional<std::string> Unusable(const PageFigures& figures) {
    if (figures["step"] > kCoarsestStepUs)
        return "performance.now() steps by " + std::to_string(figures["step"]) + " µs";
    return std::nullopt;
}

// The name under which runs keep one of their figures for the summary.
std::string FigureName(const std::string& kind, int crowd, const std::string& figure) {
    return kind + "/" + std::to_string(crowd) + "/" + figure;
}

void Record(benchmark::State& state, const std::string& kind, int crowd,
            const PageFigures& figures) {
    state.SetIterationTime(figures["median"] / 1e6);
    state.counters["median_us"] = figures["median"];
    state.counters["p90_us"] = figures["p90"];
    state.counters["p99_us"] = figures["p99"];
    state.counters["min_us"] = figures["min"];
    state.counters["mean_us"] = figures["mean"];
    state.counters["over_1ms"] = figures["over_1ms"];
    state.counters["clock_step_us"] = figures["step"];
    for (const char* figure : {"median", "p99"})
        KeepFigure(FigureName(kind, crowd, figure), figures[figure]);
}

// The end of the host's trace, for an error message.
std::string TraceTail(const HostProcess& host) {
    const std::string trace = host.Trace();
    return trace.size() > 2000 ? "..." + trace.substr(trace.size() - 2000) : trace;
}

// Kills the host and waits until its window and its web processes are gone,
// so that the next run starts on a quiet desktop.
void StopHost(Display* display, HostProcess& host) {
    const std::vector<pid_t> web = WebProcessesOf(host.Pid());
    kill(host.Pid(), SIGKILL);
    host.WaitForExit();
    WaitUntil([&] { return FindTopLevelWindows(display, kHostWindowTitle).empty(); }, kDeadlineMs);
    WaitUntil([&] { return std::none_of(web.begin(), web.end(), ProcessAlive); }, kDeadlineMs);
}

// Starts `host` on `console`'s page, lets the page go once the window shows
// (the host takes no call before) and stops the host once the page reported;
// `hostPid` gets the host process. Nothing, and `error` says why, when the
// window or the report never came.
std::optional<PageFigures> RunConsolePage(Display* display, TimingPageServer& console,
                                          HostProcess& host, pid_t& hostPid, std::string& error) {
    RefusingPort down;
    host.Start({"VARNHOLT_INTRANET_URL=" + console.Url(),
                "VARNHOLT_PUBLIC_URL=" + LoopbackUrl(down.port())});
    if (WaitForHostWindow(display, kDeadlineMs) == 0) {
        StopHost(display, host);
        error = "host window not shown: " + TraceTail(host);
        return std::nullopt;
    }
    hostPid = host.HostPid();
    console.Release();
    const std::optional<PageFigures> figures = WaitForReport(console);
    StopHost(display, host);
    if (!figures) error = "the page did not report: " + TraceTail(host);
    return figures;
}

// The product: the real host's console page calls b2c, which goes from the web
// extension over its web process's private channel to the host's main loop and
// back.
void ProductRoundTrip(benchmark::State& state, int crowdSize) {
    TestDisplay display;
    const std::string page = TimedCallsPage("b2c(message);");
    for (auto _ : state) {
        DesktopCrowd crowd(crowdSize);
        TimingPageServer console(page);
        HostProcess host(VARNHOLT_E2E_EXE);
        pid_t hostPid = 0;
        std::string error;
        const std::optional<PageFigures> figures =
            RunConsolePage(display, console, host, hostPid, error);
        if (!figures) {
            state.SkipWithError(error.c_str());
            break;
        }
        if (const auto reason = Unusable(*figures)) {
            state.SkipWithError(reason->c_str());
            break;
        }
        // Every call reached the host window: the host traced each one.
        const int received =
            host.TraceCount("pid:" + std::to_string(hostPid) + " json:" + kMessage + "\n");
        if (received != kWarmUpCalls + kTimedCalls) {
            state.SkipWithError(
                ("the host received " + std::to_string(received) + " calls").c_str());
            break;
        }
        Record(state, "product", crowdSize, *figures);
    }
}

// The first new-order alert of a web process, and the ones after it: the page
// waits kAlertSettleMs after its load (the player is prepared off the page's
// path when the web process starts), then times each b2c call in ms.
constexpr int kAlertSettleMs = 2000;
constexpr int kLaterAlerts = 5;
constexpr const char* kAlertScript = R"JS(
(async function () {
  await fetch('/gate?go');
  await new Promise(function (settled) { setTimeout(settled, SETTLE_MS); });
  const times = [];
  for (let i = 0; i <= LATER; ++i) {
    const a = performance.now();
    b2c('{"m":10000,"s":3}');
    times.push(performance.now() - a);
    await new Promise(function (settled) { setTimeout(settled, 300); });
  }
  const later = times.slice(1).sort(function (x, y) { return x - y; });
  fetch('/report?first=' + times[0].toFixed(3) + '&later=' +
        later[Math.floor(later.length / 2)].toFixed(3));
})();
)JS";

void FirstAlert(benchmark::State& state) {
    TestDisplay display;
    std::string script = kAlertScript;
    ReplaceAll(script, "SETTLE_MS", std::to_string(kAlertSettleMs));
    ReplaceAll(script, "LATER", std::to_string(kLaterAlerts));
    const std::string page =
        "<!doctype html><html><head><meta charset='utf-8'></head><body><script>" + script +
        "</script></body></html>";
    for (auto _ : state) {
        TimingPageServer console(page);
        HostProcess host(VARNHOLT_E2E_EXE);
        pid_t hostPid = 0;
        std::string error;
        const std::optional<PageFigures> figures =
            RunConsolePage(display, console, host, hostPid, error);
        if (!figures) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime((*figures)["first"] / 1e3);
        state.counters["first_ms"] = (*figures)["first"];
        state.counters["later_median_ms"] = (*figures)["later"];
        KeepFigure("alert/first", (*figures)["first"]);
        KeepFigure("alert/later", (*figures)["later"]);
    }
}

// The reference: the engine's own script message with a reply, to a window of
// this process.
void ReferenceRoundTrip(benchmark::State& state, int crowdSize) {
    const std::string page =
        TimedCallsPage("await window.webkit.messageHandlers.x.postMessage(message);");
    for (auto _ : state) {
        DesktopCrowd crowd(crowdSize);
        TimingPageServer console(page);
        const bool finished = RunScriptMessagePage(
            console.Url() + "/", [&] { console.Release(); },
            [&] { return console.Report().has_value(); }, kDeadlineMs);
        if (!finished) {
            state.SkipWithError("the reference page did not report");
            break;
        }
        const PageFigures figures = ParseReport(*console.Report());
        if (const auto reason = Unusable(figures)) {
            state.SkipWithError(reason->c_str());
            break;
        }
        Record(state, "reference", crowdSize, figures);
    }
}

// The median over all runs of each benchmark's per-call median and p99, and the
// ratios that the targets are set on.
void PrintSummary() {
    std::printf("\nOver all runs, the median of each figure (µs), and ratios\n");
    std::printf(
        "  windows  b2c median  b2c p99  script median  script p99"
        "  b2c/script  b2c p99/median\n");
    for (const int crowd : kCrowdSizes) {
        const auto median = KeptMedian(FigureName("product", crowd, "median"));
        const auto p99 = KeptMedian(FigureName("product", crowd, "p99"));
        const auto reference = KeptMedian(FigureName("reference", crowd, "median"));
        const auto referenceP99 = KeptMedian(FigureName("reference", crowd, "p99"));
        if (median && p99 && reference && referenceP99)
            std::printf("  %7d  %10.1f  %7.1f  %13.1f  %10.1f  %10.2f  %14.2f\n", crowd, *median,
                        *p99, *reference, *referenceP99, *median / *reference, *p99 / *median);
    }
    const auto first = KeptMedian("alert/first");
    const auto later = KeptMedian("alert/later");
    if (first && later)
        std::printf("  new-order alert: first %.2f ms, later ones %.2f ms\n", *first, *later);
    const auto quiet = KeptMedian(FigureName("product", 0, "median"));
    const auto busy = KeptMedian(FigureName("product", 300, "median"));
    if (quiet && busy)
        std::printf("  b2c median with 300 windows / with 0 windows: %.2f\n", *busy / *quiet);
}

}  // namespace

int main(int argc, char** argv) {
    // Unless told otherwise, three runs of each in random order: a change in the
    // machine's load then falls on product and reference alike.
    std::vector<char*> arguments(argv, argv + argc);
    const bool repetitionsGiven = std::any_of(arguments.begin(), arguments.end(), [](char* a) {
        return std::string(a).rfind("--benchmark_repetitions", 0) == 0;
    });
    char repetitions[] = "--benchmark_repetitions=3";
    char interleaving[] = "--benchmark_enable_random_interleaving=true";
    if (!repetitionsGiven) {
        arguments.push_back(repetitions);
        arguments.push_back(interleaving);
    }
    int count = static_cast<int>(arguments.size());
    for (const int crowd : kCrowdSizes) {
        const std::string suffix = "/windows:" + std::to_string(crowd);
        benchmark::RegisterBenchmark(("ProductB2c" + suffix).c_str(), ProductRoundTrip, crowd)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("ReferenceScriptMessage" + suffix).c_str(),
                                     ReferenceRoundTrip, crowd)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("ProductFirstAlert", FirstAlert)
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    PrintSummary();
    return 0;
}

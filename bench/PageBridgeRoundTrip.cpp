#include <benchmark/benchmark.h>
// Xlib after the benchmark library.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/DesktopCrowd.h"
#include "bench/HostWindowSearch.h"
#include "bench/ScriptMessageReference.h"
#include "bench/TimingPageServer.h"
#include "platform/TopLevelWindows.h"
#include "protocol/HostWindowTitle.h"
#include "tests/e2e/HostProcess.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TestDisplay.h"

namespace {

constexpr int kWarmUpCalls = 300;
constexpr int kTimedCalls = 30000;
constexpr int kDeadlineMs = 180000;
constexpr double kCoarsestStepUs = 50;
const int kCrowdSizes[] = {0, 100, 300};

// A window-group message that the host receives and ignores.
constexpr const char* kMessage = R"({"m":1,"s":99})";

// Page script: waits at the gate, makes the warm-up calls, then times each of
// the timed ones with performance.now() and reports the per-call figures and
// the clock's step in µs: "/report?median=..&p90=..&min=..&mean=..&step=..".
// `call` is one statement; it may await. The clock counts in steps, so the
// times that fall on one step are spread evenly over it for the quantiles.
std::string TimedCallsPage(const std::string& call) {
    std::ostringstream script;
    script << "(async function () {"
              "  await fetch('/gate?go');"
              "  const message = '"
           << kMessage << "';"
           << "  for (let i = 0; i < " << kWarmUpCalls << "; ++i) { " << call
           << " }"
              "  const n = "
           << kTimedCalls
           << ";"
              "  const t = new Float64Array(n); const st = new Float64Array(n); const t0 = performance.now();"
              "  for (let i = 0; i < n; ++i) {"
              "    const a = performance.now(); "
           << call
           << " t[i] = performance.now() - a; st[i] = a - t0;"
              "  }"
              "  let step = Infinity;"
              "  for (let k = 0; k < 20; ++k) {"
              "    const a = performance.now(); let b;"
              "    while ((b = performance.now()) === a) {}"
              "    step = Math.min(step, b - a);"
              "  }"
              "  const mean = t.reduce(function (s, x) { return s + x; }, 0) / n;"
              "  const slow = t.filter(function (x) { return x > 1; }).length;"
              "  let diag = ''; for (let i = 0; i < n; ++i) if (t[i] > 1) diag += i + ':' + st[i].toFixed(2) + ':' + t[i].toFixed(2) + ',';"
              "  diag += 'total:' + (performance.now() - t0).toFixed(1);"
              "  t.sort();"
              "  const quantile = function (q) {"
              "    const rank = q * n, i = Math.min(n - 1, Math.floor(rank));"
              "    let lo = i, hi = i;"
              "    while (lo > 0 && t[lo - 1] === t[i]) --lo;"
              "    while (hi < n - 1 && t[hi + 1] === t[i]) ++hi;"
              "    return t[i] - step / 2 + (rank - lo) / (hi - lo + 1) * step;"
              "  };"
              "  const us = function (ms) { return (ms * 1000).toFixed(2); };"
              "  fetch('/report?median=' + us(quantile(0.5)) + '&p90=' + us(quantile(0.9)) +"
              "        '&min=' + us(t[0]) + '&mean=' + us(mean) + '&over_1ms=' + slow +"
              "        '&step=' + us(step) +"
              "        '&isolated=' + (self.crossOriginIsolated ? 1 : 0) + '&diag=' + diag);"
              "})();";
    return "<!doctype html><html><head><meta charset='utf-8'></head><body><script>" + script.str() +
           "</script></body></html>";
}

struct PageFigures {
    std::map<std::string, double> values;  // median, p90, min, mean, step in µs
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
    if (getenv("VH_DIAG")) fprintf(stderr, "DIAG %s\n", query->c_str());
    return ParseReport(*query);
}

// A step of 1 ms (a page that is not isolated) leaves no sub-millisecond figure.
std::optional<std::string> Unusable(const PageFigures& figures) {
    if (figures["step"] > kCoarsestStepUs)
        return "performance.now() steps by " + std::to_string(figures["step"]) + " µs";
    return std::nullopt;
}

// Medians of every run, by kind and crowd size, for the closing ratios.
std::map<std::pair<std::string, int>, std::vector<double>>& Medians() {
    static std::map<std::pair<std::string, int>, std::vector<double>> medians;
    return medians;
}

void Record(benchmark::State& state, const std::string& kind, int crowd,
            const PageFigures& figures) {
    state.SetIterationTime(figures["median"] / 1e6);
    state.counters["median_us"] = figures["median"];
    state.counters["p90_us"] = figures["p90"];
    state.counters["min_us"] = figures["min"];
    state.counters["mean_us"] = figures["mean"];
    state.counters["over_1ms"] = figures["over_1ms"];
    state.counters["clock_step_us"] = figures["step"];
    Medians()[{kind, crowd}].push_back(figures["median"]);
}

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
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

// The product: the real host's console page calls b2c, which goes to the host
// window and back over the display.
void ProductRoundTrip(benchmark::State& state, int crowdSize) {
    TestDisplay display;
    const std::string page = TimedCallsPage("b2c(message);");
    for (auto _ : state) {
        DesktopCrowd crowd(crowdSize);
        TimingPageServer console(page);
        RefusingPort down;
        HostProcess host(VARNHOLT_E2E_EXE);
        host.Start({"VARNHOLT_INTRANET_URL=" + console.Url(),
                    "VARNHOLT_PUBLIC_URL=" + LoopbackUrl(down.port())});
        // Calls made before the window is shown would find no host.
        if (WaitForHostWindow(display, kDeadlineMs) == 0) {
            StopHost(display, host);
            state.SkipWithError(("host window not shown: " + host.Trace()).c_str());
            break;
        }
        console.Release();
        const std::optional<PageFigures> figures = WaitForReport(console);
        StopHost(display, host);
        if (!figures) {
            state.SkipWithError(("the page did not report: " + host.Trace()).c_str());
            break;
        }
        if (const auto reason = Unusable(*figures)) {
            state.SkipWithError(reason->c_str());
            break;
        }
        // Every call reached the host window: the host traced each one.
        const int received = Occurrences(
            host.Trace(), "pid:" + std::to_string(host.Pid()) + " json:" + kMessage + "\n");
        if (received != kWarmUpCalls + kTimedCalls) {
            state.SkipWithError(
                ("the host received " + std::to_string(received) + " calls").c_str());
            break;
        }
        Record(state, "product", crowdSize, *figures);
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

double MedianOf(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void PrintRatios() {
    const auto median = [](const char* kind, int crowd) {
        const auto found = Medians().find({kind, crowd});
        return found == Medians().end() ? 0.0 : MedianOf(found->second);
    };
    std::printf("\nPer-call medians (µs) and ratios\n");
    for (const int crowd : kCrowdSizes) {
        const double product = median("product", crowd);
        const double reference = median("reference", crowd);
        if (product > 0 && reference > 0)
            std::printf("  %3d windows: product %8.1f  reference %8.1f  product/reference %.2f\n",
                        crowd, product, reference, product / reference);
    }
    const double quiet = median("product", 0);
    const double busy = median("product", 300);
    if (quiet > 0 && busy > 0)
        std::printf("  product with 300 windows / product on a quiet desktop: %.2f\n",
                    busy / quiet);
    const double search = FullSearchMicroseconds(300);
    if (search > 0) std::printf("  full host window search with 300 windows: %.1f µs\n", search);
}

}  // namespace

int main(int argc, char** argv) {
    // Product and reference take turns at each crowd size, so that a change in
    // the machine's load falls on both.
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    return 0;
}

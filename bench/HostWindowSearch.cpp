#include <benchmark/benchmark.h>
// Xlib after the benchmark library.
#include <chrono>
#include <string>

#include "bench/DesktopCrowd.h"
#include "bench/RunFigures.h"
#include "platform/HostMark.h"
#include "platform/HostSelection.h"
#include "platform/HostWindowLookup.h"
#include "protocol/HostWindowTitle.h"
#include "tests/support/TestDisplay.h"

namespace {

// A shown window titled and marked as the host, made before the crowd and so
// at the bottom of the stacking order, the last place a search looks.
class HostLikeWindow {
public:
    explicit HostLikeWindow(const std::string& mark) {
        m_window = XCreateSimpleWindow(m_owner, DefaultRootWindow(m_owner.get()), 100, 100, 1024,
                                       768, 0, 0, 0x464646);
        SetWindowTitle(m_owner, m_window, kHostWindowTitle);
        SetHostMark(m_owner, m_window, mark);
        XMapWindow(m_owner, m_window);
        XSync(m_owner, False);
    }
    ~HostLikeWindow() {
        XDestroyWindow(m_owner, m_window);
        XSync(m_owner, False);
    }
    HostLikeWindow(const HostLikeWindow&) = delete;
    HostLikeWindow& operator=(const HostLikeWindow&) = delete;
    Window window() const { return m_window; }

private:
    TestDisplay m_owner;
    Window m_window = 0;
};

// One search from scratch, as a web process's first call (or its first after
// the host window changed) makes, with state.range(0) other windows around;
// state.range(1) 1: the window is named by the one-host claim, as the running
// host names its main window, 0: it must be found among all windows.
void FullHostWindowSearch(benchmark::State& state) {
    TestDisplay search;
    const std::string mark = NewHostMark();
    HostLikeWindow host(mark);
    HostSelection claim;
    if (state.range(1) == 1) {
        if (claim.Take() != HostSelection::Claim::Taken) {
            state.SkipWithError("another host holds the claim on this display");
            return;
        }
        claim.PublishHostWindow(host.window());
    }
    // Shown once the window manager has set its state.
    if (!WaitUntil([&] { return FindHostWindow(search, kHostWindowTitle, mark) == host.window(); },
                   30000)) {
        state.SkipWithError("the host-like window was not shown");
        return;
    }
    const DesktopCrowd crowd(static_cast<int>(state.range(0)));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const Window found = FindHostWindow(search, kHostWindowTitle, mark);
        if (found != host.window()) {
            state.SkipWithError("the search missed the host-like window");
            return;
        }
        benchmark::DoNotOptimize(found);
    }
    const std::chrono::duration<double, std::micro> elapsed =
        std::chrono::steady_clock::now() - start;
    KeepFigure(std::string(state.range(1) == 1 ? "named search/" : "search/") +
                   std::to_string(state.range(0)),
               elapsed.count() / static_cast<double>(state.iterations()));
}

// A fixed count, so that each repetition runs once and leaves one figure.
BENCHMARK(FullHostWindowSearch)
    ->ArgsProduct({{0, 100, 300}, {0, 1}})
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// A later call's lookup: the kept answer, checked against the events queued
// for the window without a round trip.
void KeptHostWindowAnswer(benchmark::State& state) {
    TestDisplay search;
    const std::string mark = NewHostMark();
    HostLikeWindow host(mark);
    HostWindowLookup lookup(search, kHostWindowTitle, mark);
    if (!WaitUntil([&] { return lookup.Find() == host.window(); }, 30000)) {
        state.SkipWithError("the host-like window was not shown");
        return;
    }
    const DesktopCrowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(lookup.Find());
}

BENCHMARK(KeptHostWindowAnswer)
    ->Arg(0)
    ->Arg(300)
    ->Iterations(20000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

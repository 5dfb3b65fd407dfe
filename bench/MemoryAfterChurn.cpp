// What the host's UI process holds after a page made it take and drop a few
// hundred MB (ten 48 MB titles), beside a bare engine window that was not
// forked, and one that was (the shape of a supervisor that forks its host),
// interleaved round by round.
// Usage (on a display with a window manager, scripts/with-test-display.sh):
//   vh_memory_churn_bench [--rounds N]
#include <gtest/gtest.h>
// Xlib after gtest.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "bench/ProcessTree.h"
#include "bench/Spread.h"
#include "tests/e2e/BareWindowProcess.h"
#include "tests/e2e/ConsoleServer.h"
#include "tests/e2e/HostProcess.h"
#include "tests/e2e/TitleChurn.h"
#include "tests/support/LoopbackPorts.h"
#include "tests/support/TestDisplay.h"

namespace {

constexpr int kDeadlineMs = 60000;

enum class Kind { Host, Bare, BareForked };
// The order here sets both the starting order of the rounds and the rows of the summary. The loop
// in main counts to 3 and takes indices modulo 3, so a new kind must change those numbers too.
constexpr Kind kKinds[] = {Kind::Host, Kind::Bare, Kind::BareForked};

const char* NameOf(Kind kind) {
    switch (kind) {
        case Kind::Host: return "host";
        case Kind::Bare: return "bare window";
        case Kind::BareForked: return "bare window, forked";
    }
    // Reached only by a value outside the enumerators, since every case above returns.
    return "";
}

// Each run gets its own server and its own process tree, so nothing a kind has allocated carries
// over into the next run. Empty when FollowTitleChurn gives no figures.
std::optional<ChurnFigures> RunOnce(Kind kind) {
    ConsoleServer console;
    console.Serve("/", TitleChurnPage("churn"));
    RefusingPort down;
    std::optional<HostProcess> host;
    std::optional<BareWindowProcess> bare;
    pid_t root = -1;
    // A callable rather than a pid, so the UI process is looked up when FollowTitleChurn asks. The
    // lambdas hold `host` and `bare` by reference and so must not outlive this call.
    std::function<pid_t()> uiProcess;
    if (kind == Kind::Host) {
        host.emplace(VARNHOLT_E2E_EXE);
        root = host->Start({"VARNHOLT_INTRANET_URL=" + console.Url(),
                            "VARNHOLT_PUBLIC_URL=" + LoopbackUrl(down.port())});
        uiProcess = [&] { return host->HostPid(); };
    } else {
        bare.emplace(console.Url() + "/", kind == Kind::BareForked);
        root = bare->Pid();
        uiProcess = [&] { return bare->WindowPid(); };
    }
    const std::optional<ChurnFigures> figures =
        FollowTitleChurn(console, "churn", uiProcess, kDeadlineMs);
    if (!figures && host)
        fprintf(stderr, "the host's page did not churn:\n%s\n", host->Trace().c_str());
    // The tree is listed in full before the first kill: children of a dead parent are reparented
    // and could no longer be found below `root`. This also runs when there are no figures.
    KillAndWait(ProcessTree(root));
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = 3;
    // Options come in pairs, so a last `--rounds` without a value is ignored and the default of 3
    // stays.
    for (int i = 1; i + 1 < argc; i += 2)
        if (strcmp(argv[i], "--rounds") == 0) rounds = atoi(argv[i + 1]);
    TestDisplay display;  // fails early without one
    printf("%d rounds; resident memory of the UI process (MB)\n", rounds);
    std::map<Kind, std::vector<ChurnFigures>> runs;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 3; ++k) {
            // Rotates the order: round 0 runs host, bare, forked; round 1 bare, forked, host;
            // round 2 forked, host, bare. Over three rounds each kind takes each place once, which
            // spreads any drift of the machine.
            const Kind kind = kKinds[(round + k) % 3];
            const std::optional<ChurnFigures> figures = RunOnce(kind);
            if (!figures) {
                fprintf(stderr, "round %d: %s did not churn\n", round + 1, NameOf(kind));
                return 1;
            }
            char back[16] = "no";
            // A negative time leaves the "no" in place.
            if (figures->returnedAfterS >= 0)
                snprintf(back, sizeof back, "%.1f s", figures->returnedAfterS);
            printf(
                "round %d  %-20s start %5.0f  peak %5.0f  1 s after %5.0f  10 s after %5.0f  "
                "back within 20 %%: %s\n",
                round + 1, NameOf(kind), figures->startMb, figures->peakMb, figures->after1sMb,
                figures->after10sMb, back);
            // Output to a pipe or file is block-buffered, so without this the rows would not
            // appear as runs finish.
            fflush(stdout);
            runs[kind].push_back(*figures);
        }
    }
    printf("\nMedian [lowest-highest] over %d rounds (MB)\n", rounds);
    printf("%-20s %-20s %-20s %-20s %s\n", "", "start", "peak", "1 s after", "10 s after");
    for (const Kind kind : kKinds) {
        std::vector<double> start, peak, after1, after10;
        for (const ChurnFigures& run : runs[kind]) {
            start.push_back(run.startMb);
            peak.push_back(run.peakMb);
            after1.push_back(run.after1sMb);
            after10.push_back(run.after10sMb);
        }
        printf("%-20s", NameOf(kind));
        // The order must match the column headings printed above.
        for (const auto* figures : {&start, &peak, &after1, &after10}) {
            const Spread spread = SpreadOf(*figures);
            printf(" %5.0f [%4.0f-%4.0f]     ", spread.median, spread.low, spread.high);
        }
        printf("\n");
    }
    return 0;
}

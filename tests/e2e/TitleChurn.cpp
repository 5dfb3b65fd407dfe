/*
 * Makes a page flood the UI process with huge titles and samples that process's resident memory
 * before, during and after. The page's two reports mark the start and end for FollowTitleChurn,
 * and the gate between them lets the start figure be taken first. Page and follower must be given
 * the same gate name.
 */
#include "tests/e2e/TitleChurn.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "tests/e2e/E2eFixture.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point then) {
    return std::chrono::duration<double>(Clock::now() - then).count();
}

}  // namespace

std::string TitleChurnPage(const std::string& gate) {
    // Rounds 0 to 9 set a long title, and the round number at its end keeps them all different.
    // Round 10 only shortens the title and reports.
    return ColourPage("#2060c0",
                      "function churn(round) {"
                      "  if (round == 10) {"
                      "    document.title = 'Console';"
                      "    fetch('/report?churned-" +
                          gate +
                          "');"
                          "    return;"
                          "  }"
                          "  document.title = 'x'.repeat(48 * 1024 * 1024) + round;"
                          "  setTimeout(function () { churn(round + 1); }, 200);"
                          "}"
                          "fetch('/report?shown-" +
                          gate + "');" + AfterGate(gate, "churn(0);"));
}

double ResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The kernel gives the value in kB and stod stops at the unit, so 204800 kB becomes 200.
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

std::optional<ChurnFigures> FollowTitleChurn(ConsoleServer& server, const std::string& gate,
                                             const std::function<pid_t()>& uiProcess,
                                             int timeoutMs) {
    if (!WaitUntil([&] { return server.WasRequested("/report?shown-" + gate); }, timeoutMs))
        return std::nullopt;
    // Whatever the first paint still frees, before the start figure.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const pid_t pid = uiProcess();
    ChurnFigures figures;
    figures.startMb = figures.peakMb = ResidentMb(pid);
    server.Release(gate);
    // The condition doubles as the sampler, so the peak is the highest value seen at a poll. The
    // time limit counts anew for this wait.
    if (!WaitUntil(
            [&] {
                figures.peakMb = std::max(figures.peakMb, ResidentMb(pid));
                return server.WasRequested("/report?churned-" + gate);
            },
            timeoutMs))
        return std::nullopt;
    const Clock::time_point churned = Clock::now();
    while (SecondsSince(churned) < 10) {
        const double now = ResidentMb(pid);
        figures.peakMb = std::max(figures.peakMb, now);
        // 0 and -1 mark figures not yet taken, so later samples leave them alone. From a start of
        // 200 MB, the first sample at or below 240 counts as returned.
        if (figures.after1sMb == 0 && SecondsSince(churned) >= 1) figures.after1sMb = now;
        if (figures.returnedAfterS < 0 && now <= figures.startMb * 1.2)
            figures.returnedAfterS = SecondsSince(churned);
        figures.after10sMb = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return figures;
}

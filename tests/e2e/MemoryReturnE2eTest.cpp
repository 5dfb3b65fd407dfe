#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/e2e/BareWindowProcess.h"

namespace {

using Clock = std::chrono::steady_clock;

// Ten titles of 48 MB each: the engine hands every one to the UI process,
// which holds it until the next replaces it, then the title is short again.
std::string ChurnPage(const std::string& gate) {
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

// Resident memory of `pid` in MB, 0 when it cannot be read.
double ResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0;
}

struct Churn {
    double startMb = 0, peakMb = 0, afterMb = 0;
    bool returned = false;  // within 20 % of the start in 10 s
};

class MemoryReturnE2eTest : public HostE2eTest {
protected:
    void SetUp() override {
        HostE2eTest::SetUp();
        StartIntranet();
    }
    // The page at `path` churns once its gate opens; `process` shows it.
    Churn ChurnIn(const std::string& gate, const std::function<pid_t()>& process) {
        Churn churn;
        if (!Eventually([&] { return intranet->WasRequested("/report?shown-" + gate); }))
            return churn;
        // Whatever the first paint still frees, before the start figure.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const pid_t pid = process();
        churn.startMb = churn.peakMb = ResidentMb(pid);
        intranet->Release(gate);
        Eventually([&] {
            churn.peakMb = std::max(churn.peakMb, ResidentMb(pid));
            return intranet->WasRequested("/report?churned-" + gate);
        });
        const Clock::time_point churned = Clock::now();
        while (Clock::now() - churned < std::chrono::seconds(10)) {
            churn.afterMb = ResidentMb(pid);
            churn.peakMb = std::max(churn.peakMb, churn.afterMb);
            if ((churn.returned = churn.afterMb <= churn.startMb * 1.2)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::printf("%s: %.0f MB at start, %.0f MB at most, %.0f MB %s\n", gate.c_str(),
                    churn.startMb, churn.peakMb, churn.afterMb,
                    churn.returned ? "once returned" : "10 s after the churn");
        return churn;
    }
};

TEST_F(MemoryReturnE2eTest, TheHostGivesBackWhatAPageMadeItHoldAsAnUnforkedEngineDoes) {
    intranet->Serve("/", ChurnPage("host"));
    intranet->Serve("/forked", ChurnPage("forked"));
    ASSERT_NE(StartHost(), 0u) << host->Trace();
    const Churn hosted = ChurnIn("host", [&] { return host->HostPid(); });
    // The page did make the host hold a few hundred MB for a while.
    EXPECT_GT(hosted.peakMb - hosted.startMb, 100) << host->Trace();
    EXPECT_TRUE(hosted.returned) << host->Trace();

    // The control: the same engine started in a child forked from a process in
    // which the engine's static start had run keeps what it freed.
    host.reset();
    BareWindowProcess forked(intranet->Url() + "/forked", true);
    ASSERT_NE(forked.WaitForWindow(display, kDeadlineMs), 0u);
    const Churn control = ChurnIn("forked", [&] { return forked.WindowPid(); });
    EXPECT_GT(control.peakMb - control.startMb, 100);
    EXPECT_FALSE(control.returned) << "a forked engine gave its memory back: the control no "
                                      "longer shows the fault";
}

}  // namespace

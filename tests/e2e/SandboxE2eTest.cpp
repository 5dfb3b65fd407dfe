#include "tests/e2e/PulseE2eFixture.h"
// Xlib after gtest.
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/PidNamespace.h"
#include "tests/sound/MonitorRecorder.h"

namespace {

// Far above a silent null sink (0), far below the chime's peaks (about 23000).
constexpr int kAudible = 2000;

// The host's web processes reach the test's sound server only if the sandbox
// lets them.
class SandboxE2eTest : public PulseHostE2eTest {};

TEST_F(SandboxE2eTest, ConfinedWebProcessesStillReachTheHostWindowAndPlayTheSound) {
    MonitorRecorder recorder(pulse->Address(), "vhtest.monitor");
    ASSERT_TRUE(recorder.Start());
    StartIntranet();
    intranet->Serve("/",
                    ColourPage("#2060c0", "b2c('{\"m\":10000,\"s\":3}');" +
                                              AfterGate("minimise", "b2c('{\"m\":1,\"s\":3}');")));
    const Window window = StartHost({"PULSE_SERVER=" + pulse->Address()});
    ASSERT_NE(window, 0u) << host->Trace();
    const std::string trace = host->Trace();
    const auto off = trace.find("Web process sandbox off: ");
    if (off != std::string::npos)
        GTEST_SKIP() << "no sandbox on this machine: "
                     << trace.substr(off, trace.find('\n', off) - off);
    ASSERT_NE(trace.find("Web process sandbox on\n"), std::string::npos) << trace;

    std::vector<pid_t> web;
    ASSERT_TRUE(Eventually([&] { return !(web = WebProcessesOf(host->Pid())).empty(); }));
    for (const pid_t pid : web) EXPECT_NE(PidNamespace(pid), PidNamespace(getpid())) << pid;

    // The sound file lies in the host's folder, which the sandbox must bind.
    EXPECT_TRUE(Eventually([&] { return recorder.Peak() > kAudible; }))
        << "loudest sample " << recorder.Peak() << "\n"
        << host->Trace();
    intranet->Release("minimise");
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();
}

}  // namespace

#include "tests/e2e/PulseE2eFixture.h"
// Xlib after gtest.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/e2e/NotificationService.h"
#include "tests/e2e/PidNamespace.h"
#include "tests/sound/MonitorRecorder.h"
#include "tests/support/TempDir.h"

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

// A session's runtime folder of the test's own, where a sound server that
// the test starts once the host runs puts its socket.
class SoundServerFolderE2eTest : public HostE2eTest {
protected:
    TempDir runtime;

    void SetUp() override {
        HostE2eTest::SetUp();
        if (!PrivatePulseServer::Installed())
            GTEST_SKIP() << "pulseaudio is not installed (scripts/install-deps.sh installs it)";
        // The host and its web processes look for the server where a session's would be.
        unsetenv("PULSE_SERVER");
        StartIntranet();
        intranet->Serve(
            "/", ColourPage("#2060c0", "fetch('/report?shown');" +
                                           AfterGate("alert", "b2c('{\"m\":10000,\"s\":3}');")));
    }
    // Skips the test where the engine runs its web processes unconfined.
    void NeedSandbox() {
        const std::string trace = host->Trace();
        const auto off = trace.find("Web process sandbox off: ");
        if (off != std::string::npos)
            GTEST_SKIP() << "no sandbox on this machine: "
                         << trace.substr(off, trace.find('\n', off) - off);
    }
};

TEST_F(SoundServerFolderE2eTest, ASoundServerThatStartsAfterTheHostIsHeardOnceItIsUp) {
    ASSERT_NE(StartHost({"XDG_RUNTIME_DIR=" + runtime.path()}), 0u) << host->Trace();
    ASSERT_TRUE(Eventually([&] { return intranet->WasRequested("/report?shown"); }))
        << host->Trace();
    NeedSandbox();
    // Made before the first web process, as private as a server makes it.
    struct stat info {};
    ASSERT_EQ(stat((runtime / "pulse").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    PrivatePulseServer pulse(runtime / "pulse/native");
    ASSERT_TRUE(pulse.Running()) << pulse.Log();
    MonitorRecorder recorder(pulse.Address(), "vhtest.monitor");
    ASSERT_TRUE(recorder.Start());
    intranet->Release("alert");
    EXPECT_TRUE(Eventually([&] { return recorder.Peak() > kAudible; }))
        << "loudest sample " << recorder.Peak() << "\n"
        << host->Trace() << pulse.Log();
}

TEST_F(SoundServerFolderE2eTest, ASoundServerSocketRightInTheRuntimeFolderLeavesTheSandboxWorking) {
    PrivatePulseServer pulse(runtime / "native");
    ASSERT_TRUE(pulse.Running()) << pulse.Log();
    MonitorRecorder recorder(pulse.Address(), "vhtest.monitor");
    ASSERT_TRUE(recorder.Start());
    // With a session bus the engine puts its proxy's socket into the runtime folder.
    const NotificationService bus(false);
    ASSERT_NE(StartHost({"XDG_RUNTIME_DIR=" + runtime.path(), "PULSE_SERVER=" + pulse.Address(),
                         bus.Environment()}),
              0u)
        << host->Trace();
    EXPECT_TRUE(Eventually([&] { return intranet->WasRequested("/report?shown"); }))
        << host->Trace();
    NeedSandbox();
    intranet->Release("alert");
    // The engine binds the socket itself: the sound is heard as well.
    EXPECT_TRUE(Eventually([&] { return recorder.Peak() > kAudible; }))
        << "loudest sample " << recorder.Peak() << "\n"
        << host->Trace() << pulse.Log();
    EXPECT_EQ(host->TraceCount("Host ended by signal"), 0) << host->Trace();
    EXPECT_TRUE(host->Running());
}

}  // namespace

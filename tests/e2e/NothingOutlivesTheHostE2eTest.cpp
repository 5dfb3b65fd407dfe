// However the host ends, nothing its start brought up is left: no process of
// its environment, nothing of the start in the runtime folder; on a plain X
// session as on a desktop that runs a session bus.
#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <glib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/DesktopSessionBus.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

enum class Bus { Absent, Desktops };
enum class Ending { AltF4, ExitCommand, StopSignal };

struct Case {
    Bus bus;
    Ending ending;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    const char* bus = info.param.bus == Bus::Absent ? "WithoutASessionBus" : "OnTheDesktopsBus";
    const char* ending = info.param.ending == Ending::AltF4         ? "ClosedByAltF4"
                         : info.param.ending == Ending::ExitCommand ? "EndedByTheExitCommand"
                                                                    : "StoppedBySigterm";
    return std::string(ending) + "_" + bus;
}

// What the desktop's libraries keep in the runtime folder for every program,
// made on first use and found there on any desktop, and the sound server's
// own folder, made so a server that starts later is reached: none of them is
// a start's.
const std::set<std::string> kShared = {".flatpak", "webkitgtk", "dconf", "dconf/user", "pulse"};

std::set<std::string> Entries(const std::string& folder) {
    std::set<std::string> entries;
    std::error_code error;
    for (auto it = fs::recursive_directory_iterator(folder, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error))
        entries.insert(fs::relative(it->path(), folder).string());
    return entries;
}

std::string CommandLines(const std::vector<pid_t>& pids) {
    std::string text;
    for (const pid_t pid : pids) {
        std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
        std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        std::replace(line.begin(), line.end(), '\0', ' ');
        text += std::to_string(pid) + " " + line + "\n";
    }
    return text;
}

class NothingOutlivesTheHostE2eTest : public ConsolePageE2eTest,
                                      public testing::WithParamInterface<Case> {
protected:
    TempDir runtime;
    std::unique_ptr<DesktopSessionBus> bus;

    void SetUp() override {
        ConsolePageE2eTest::SetUp();
        // Whatever session runs the tests, the host gets only the bus this test gives it.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        unsetenv("AT_SPI_BUS_ADDRESS");
        chmod(runtime.path().c_str(), 0700);
    }
    // The host's processes and those it started, still running.
    std::vector<pid_t> Left(const std::vector<pid_t>& started) const {
        std::vector<pid_t> left = host->ProcessesOfItsEnvironment();
        for (const pid_t pid : started)
            if (ProcessAlive(pid) && std::find(left.begin(), left.end(), pid) == left.end())
                left.push_back(pid);
        return left;
    }
};

TEST_P(NothingOutlivesTheHostE2eTest, NoProcessNorFolderOfItsStartIsLeft) {
    const Case c = GetParam();
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + runtime.path()};
    if (c.bus == Bus::Desktops) {
        bus = std::make_unique<DesktopSessionBus>(runtime.path());
        ASSERT_FALSE(bus->AccessibilityBusAddress().empty())
            << "the desktop has no accessibility bus";
        environment.push_back(bus->Environment());
    } else if (gchar* launcher = g_find_program_in_path("dbus-launch")) {
        g_free(launcher);
    } else {
        // What starts a bus on X11 for a program without one (dbus-x11, which
        // scripts/install-deps.sh installs): without it only the engine's own
        // processes and folders are put to the test.
        fprintf(stderr, "dbus-launch is missing: no library here could start a bus\n");
    }
    const std::set<std::string> before = Entries(runtime.path());
    StartIntranet();
    const std::string exit = c.ending == Ending::ExitCommand
                                 ? AfterGate("exit", "b2c('{\"m\":1,\"s\":1}');")
                                 : std::string();
    intranet->Serve("/", ColourPage("#2060c0", "fetch('/report?shown');" + exit));
    window = StartHost(environment);
    ASSERT_NE(window, 0u) << host->Trace();
    ASSERT_TRUE(Reported("shown")) << host->Trace();
    if (c.bus == Bus::Desktops) {
        // Accessibility is still there: the host is an application on the desktop's bus.
        EXPECT_TRUE(Eventually([&] {
            const std::vector<pid_t> apps = bus->AccessibleApplications();
            return std::find(apps.begin(), apps.end(), host->HostPid()) != apps.end();
        })) << host->Trace();
    }
    const std::vector<pid_t> started = DescendantsOf(host->Pid());
    ASSERT_FALSE(started.empty());

    switch (c.ending) {
        case Ending::AltF4:
            ASSERT_EQ(system(("xdotool windowactivate --sync " + std::to_string(window) +
                              " key --clearmodifiers alt+F4")
                                 .c_str()),
                      0);
            break;
        case Ending::ExitCommand: intranet->Release("exit"); break;
        case Ending::StopSignal: kill(host->HostPid(), SIGTERM); break;
    }
    ASSERT_NE(host->WaitForExit(), -1) << host->Trace();

    EXPECT_TRUE(WaitUntil([&] { return Left(started).empty(); }, 5000))
        << CommandLines(Left(started));
    std::string added;
    for (const std::string& entry : Entries(runtime.path()))
        if (before.count(entry) == 0 && kShared.count(entry) == 0) added += entry + "\n";
    EXPECT_EQ(added, "");
    const bool saidSo =
        host->Trace().find("No session bus: the host starts none") != std::string::npos;
    EXPECT_EQ(saidSo, c.bus == Bus::Absent) << host->Trace();
}

INSTANTIATE_TEST_SUITE_P(Ends, NothingOutlivesTheHostE2eTest,
                         testing::Values(Case{Bus::Absent, Ending::AltF4},
                                         Case{Bus::Absent, Ending::ExitCommand},
                                         Case{Bus::Desktops, Ending::AltF4},
                                         Case{Bus::Desktops, Ending::ExitCommand}),
                         CaseName);

INSTANTIATE_TEST_SUITE_P(Stops, NothingOutlivesTheHostE2eTest,
                         testing::Values(Case{Bus::Absent, Ending::StopSignal},
                                         Case{Bus::Desktops, Ending::StopSignal}),
                         CaseName);

}  // namespace

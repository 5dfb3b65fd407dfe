#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ConsoleSettings.h"
#include "app/Endpoints.h"
#include "app/HostClaim.h"
#include "app/SessionBus.h"
#include "app/SettingsCheck.h"
#include "app/StartFailureNotice.h"
#include "app/StopSignals.h"
#include "app/Supervisor.h"
#include "app/VarnholtApp.h"
#include "base/DebugTrace.h"
#include "base/Messages.h"
#include "base/TraceText.h"
#include "platform/HomeFolder.h"
#include "platform/MessageCatalogue.h"
#include "platform/ProcessInfo.h"
#include "platform/StandardStreams.h"
#include "platform/Supervision.h"

namespace {

// Status 1 when an answer could not be written (a closed pipe, a full disk),
// so a script asking for the version sees that it got none.
int Answer(const std::string& text) {
    return fputs(text.c_str(), stdout) >= 0 && fflush(stdout) == 0 ? 0 : 1;
}

int RunHost() {
    if (const std::optional<MissingHome> home = ReplaceMissingHome()) {
        for (const std::string& refused : home->refused)
            DebugTrace("Home stand-in refused: %s\n", TraceText(refused).c_str());
        if (home->replacement.empty())
            DebugTrace("Home folder %s does not exist; no stand-in could be made\n",
                       TraceText(home->missing).c_str());
        else
            DebugTrace("Home folder %s does not exist; this run keeps its files in %s\n",
                       TraceText(home->missing).c_str(), TraceText(home->replacement).c_str());
    }
    // The window's class and Wayland app id, which the desktop entry's name
    // and StartupWMClass match, must not follow the name the executable was
    // started under.
    g_set_prgname(kApplicationId);
    CVarnholtApp& app = CVarnholtApp::Instance();
    app.InitInstance(ConsoleEndpoints(BuiltInEndpoints()));
    const int code = app.ExitInstance();
    // Closed by a stop signal: the status a shell gives a program it ended.
    if (const std::optional<int> stop = StopSignalTaken()) return 128 + *stop;
    return code;
}

// The signal a supervisor asks this copy to tell the operator about, if any.
std::optional<int> StartFailureToTell() {
    const char* value = getenv(kStartFailureVariable);
    if (value == nullptr) return std::nullopt;
    const int signal = atoi(value);
    unsetenv(kStartFailureVariable);
    return signal > 0 ? std::optional<int>(signal) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    // First: whatever this process starts must not see the marker.
    TakeSupervisorNotice();
    EnsureStandardDescriptors();
    // Before any text is printed; the toolkit must not take the locale back
    // from the language the catalogue was chosen for.
    LoadMessageCatalogue(ExecutableFolder());
    gtk_disable_setlocale();
    // Answered before the guard, the display or any trace: `--version` must
    // work on a machine with no display and beside a running console.
    const CommandLineRequest request =
        ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (request.action) {
        case CommandLineAction::Help: return Answer(UsageText());
        case CommandLineAction::Version: return Answer(VersionText());
        case CommandLineAction::CheckSettings: {
            const std::vector<std::string> folders = SystemConfigFolders();
            const SettingsReport report = CheckSettings(
                BuiltInEndpoints(),
                request.settingsFile.empty() ? FindSettingsFile(folders) : request.settingsFile,
                folders);
            return Answer(report.text) != 0 ? 1 : report.status;
        }
        case CommandLineAction::Misuse:
            fputs(MisuseText(request.offending).c_str(), stderr);
            return 2;
        case CommandLineAction::Run: break;
    }
    if (const std::optional<int> signal = StartFailureToTell()) {
        TellStartFailure(*signal);
        return 0;
    }
    if (IsSupervised()) return RunHost();
    // Decided once, here: the host and all it starts inherit the answer.
    KeepToTheDesktopsSessionBus();
    // A supervisor, which runs nothing of the toolkit or the engine, starts
    // the host as a fresh copy of this program, and starts it again when the
    // web engine takes it down with itself (it aborts when a web process dies
    // at birth).
    return SuperviseHost(argv, RunHost);
}

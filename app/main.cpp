#include <gtk/gtk.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ConsoleSettings.h"
#include "app/Endpoints.h"
#include "app/HostClaim.h"
#include "app/Supervisor.h"
#include "app/VarnholtApp.h"
#include "base/DebugTrace.h"
#include "base/Messages.h"
#include "base/TraceText.h"
#include "platform/HomeFolder.h"
#include "platform/ProcessInfo.h"
#include "platform/RegularFile.h"
#include "platform/StandardStreams.h"

namespace {

// The catalogues are a few kilobytes.
constexpr size_t kMaxCatalogueBytes = 1 << 20;

// Status 1 when an answer could not be written (a closed pipe, a full disk),
// so a script asking for the version sees that it got none.
int Answer(const std::string& text) {
    return fputs(text.c_str(), stdout) >= 0 && fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    EnsureStandardDescriptors();
    // Before any text is printed; the toolkit must not take the locale back
    // from the language the catalogue was chosen for.
    BindMessageCatalogue(ExecutableFolder());
    const std::string catalogue = CatalogueGettextIgnores();
    if (!catalogue.empty())
        UseCatalogueFile(ReadRegularFile(catalogue, kMaxCatalogueBytes).contents);
    gtk_disable_setlocale();
    // Answered before the guard, the display or any trace: `--version` must
    // work on a machine with no display and beside a running console.
    const CommandLineRequest request =
        ParseCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    switch (request.action) {
        case CommandLineAction::Help: return Answer(UsageText());
        case CommandLineAction::Version: return Answer(VersionText());
        case CommandLineAction::Misuse:
            fputs(MisuseText(request.offending).c_str(), stderr);
            return 2;
        case CommandLineAction::Run: break;
    }
    // A supervisor starts the host, and starts it again when the web engine
    // takes it down with itself (it aborts when a web process dies at birth).
    return SuperviseHost([] {
        if (const std::optional<MissingHome> home = ReplaceMissingHome())
            DebugTrace("Home folder %s does not exist; this run keeps its files in %s\n",
                       TraceText(home->missing).c_str(), TraceText(home->replacement).c_str());
        // The window's class and Wayland app id, which the desktop entry's name
        // and StartupWMClass match, must not follow the name the executable was
        // started under.
        g_set_prgname(kApplicationId);
        CVarnholtApp& app = CVarnholtApp::Instance();
        app.InitInstance(ConsoleEndpoints(BuiltInEndpoints()));
        return app.ExitInstance();
    });
}

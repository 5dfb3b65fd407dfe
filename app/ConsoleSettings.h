#pragma once

#include <string>
#include <vector>

#include "app/SettingsLines.h"
#include "host/ServiceEndpoints.h"

// The settings file (kSettingsFile): a [Console] group of IntranetUrl=,
// PublicUrl= and CaFile=, read as an INI file (app/SettingsLines.h).

// The largest settings file read; it holds a few lines.
constexpr size_t kMaxSettingsBytes = 64 * 1024;

struct SettingsOutcome {
    ServiceEndpoints endpoints;
    std::vector<SettingsProblem> problems;  // in the file's order
    // The line each value was taken from; 0 for the built-in one.
    int intranetLine = 0, publicLine = 0, caFileLine = 0;
    bool refused = false;  // the file could not be read at all
};

// The settings file holding `text`, applied over `builtIn`. Every line that
// can be read counts; a URL that is not http(s) leaves that one value. A
// CaFile that is not an absolute path is kept, so the host's page can say
// why it vouches for nothing.
SettingsOutcome ApplyConsoleSettings(const ServiceEndpoints& builtIn, const std::string& text);

// The settings file at `path` read and applied over `builtIn`; a file that
// cannot be read leaves every built-in value.
SettingsOutcome LoadConsoleSettings(const ServiceEndpoints& builtIn, const std::string& path);

// The system configuration folders ($XDG_CONFIG_DIRS, else /etc/xdg), most
// important first.
std::vector<std::string> SystemConfigFolders();

// The first of `configFolders` (most important first) that holds the settings
// file; empty when none does.
std::string FindSettingsFile(const std::vector<std::string>& configFolders);

// "Settings <path>:<line>: <problem>", a line each, then what is used.
std::vector<std::string> SettingsTraceLines(const std::string& path,
                                            const SettingsOutcome& outcome);

// `builtIn` with the settings file of the system configuration folders
// applied, tracing what it finds.
ServiceEndpoints ConsoleEndpoints(const ServiceEndpoints& builtIn);

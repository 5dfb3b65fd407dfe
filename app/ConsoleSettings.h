#pragma once

#include <string>
#include <vector>

#include "host/ServiceEndpoints.h"

// The settings file (kSettingsFile) is a key file with a [Console] group of
// IntranetUrl=, PublicUrl= and CaFile=.

struct SettingsOutcome {
    ServiceEndpoints endpoints;
    std::vector<std::string> traces;  // what the trace says about the file, a line each
};

// The settings file `path` holding `text`, applied over `builtIn`. A file the
// key-file syntax refuses leaves every built-in value and is named with its
// first bad line; a URL that is not http(s), or a CA file that is not an
// absolute path, leaves that one value; unknown keys are ignored.
SettingsOutcome ApplyConsoleSettings(const ServiceEndpoints& builtIn, const std::string& path,
                                     const std::string& text);

// The first of `configFolders` (most important first) that holds the settings
// file; empty when none does.
std::string FindSettingsFile(const std::vector<std::string>& configFolders);

// `builtIn` with the settings file of the system configuration folders
// ($XDG_CONFIG_DIRS, else /etc/xdg) applied, tracing what it finds.
ServiceEndpoints ConsoleEndpoints(const ServiceEndpoints& builtIn);

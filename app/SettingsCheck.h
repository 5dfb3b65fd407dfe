#pragma once

#include <string>
#include <vector>

#include "host/ServiceEndpoints.h"

// What `varnholt --check-settings [FILE]` prints and ends with.
struct SettingsReport {
    std::string text;  // in the operator's language, ending in a newline
    int status = 0;    // 0 when the file and its CA file hold no problem, else 1
};

// Checks the settings file at `path` over `builtIn`: every problem with its
// line, the values the program will use and where each comes from, and
// whether the CA file can be read and holds certificates. An empty `path`
// means none was found in `searched`, which is no problem.
SettingsReport CheckSettings(const ServiceEndpoints& builtIn, const std::string& path,
                             const std::vector<std::string>& searched);

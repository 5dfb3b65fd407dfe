#pragma once

#include <string>
#include <vector>

// What the arguments ask for. The host takes no arguments of its own beyond
// these: a desktop entry or a shell starts it bare.
enum class CommandLineAction {
    Run,            // no arguments: open the console
    Help,           // usage on standard output, status 0
    Version,        // version line on standard output, status 0
    CheckSettings,  // the settings file's report on standard output, status 0 when all is well
    Misuse,         // usage on standard error, status 2
};

struct CommandLineRequest {
    CommandLineAction action = CommandLineAction::Run;
    std::string offending;     // the first argument not understood, for Misuse
    std::string settingsFile;  // for CheckSettings: the file named, or empty for the program's own
};

// `arguments` without the program name. Anything not understood wins over
// help, and help over the rest, so a script with a typo does not silently go
// on. `--check-settings` takes the argument after it as its file unless that
// is an option.
CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text, ending in a newline.
std::string UsageText();

// The complaint about `argument`, then the usage text.
std::string MisuseText(const std::string& argument);

// "varnholt <project version>", ending in a newline.
std::string VersionText();

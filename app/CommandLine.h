#pragma once

#include <string>
#include <vector>

// What the arguments ask for. The host takes no arguments of its own beyond
// these: a desktop entry or a shell starts it bare.
enum class CommandLineAction {
    Run,      // no arguments: open the console
    Help,     // usage on standard output, status 0
    Version,  // version line on standard output, status 0
    Misuse,   // usage on standard error, status 2
};

struct CommandLineRequest {
    CommandLineAction action = CommandLineAction::Run;
    std::string offending;  // the first argument not understood, for Misuse
};

// `arguments` without the program name. Anything not understood wins over
// help and version, so a script with a typo does not silently go on.
CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments);

// The usage text, ending in a newline.
std::string UsageText();

// The complaint about `argument`, then the usage text.
std::string MisuseText(const std::string& argument);

// "varnholt <project version>", ending in a newline.
std::string VersionText();

/*
 * Checks the command line parser directly, without starting the program. A table pairs argument
 * lists with the action, the offending argument and the settings file expected; a second test
 * holds the usage text against the options the parser accepts. Together the rows fix the
 * precedence: any misuse beats help, and help beats version and the settings check.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

using Action = CommandLineAction;

struct ParseCase {
    const char* name;
    std::vector<std::string> arguments;
    Action action;
    std::string offending;
    // Defaulted so that only a row naming a file has to fill it in.
    std::string settingsFile = "";
};

TEST(CommandLine, ArgumentsChooseWhatTheProgramDoes) {
    // The empty argument is misuse with an empty `offending`, so that field alone cannot tell
    // misuse from success; the action decides.
    const ParseCase cases[] = {
        {"bare start opens the console", {}, Action::Run, ""},
        {"long help", {"--help"}, Action::Help, ""},
        {"short help", {"-h"}, Action::Help, ""},
        {"long version", {"--version"}, Action::Version, ""},
        {"short version", {"-V"}, Action::Version, ""},
        {"help wins over version", {"--version", "--help"}, Action::Help, ""},
        {"repeated version", {"-V", "--version"}, Action::Version, ""},
        {"unknown option", {"--verbose"}, Action::Misuse, "--verbose"},
        {"an operand", {"http://localhost:7511"}, Action::Misuse, "http://localhost:7511"},
        {"a value glued to help", {"--help=all"}, Action::Misuse, "--help=all"},
        {"options are matched whole, not by prefix", {"--vers"}, Action::Misuse, "--vers"},
        {"case matters", {"--HELP"}, Action::Misuse, "--HELP"},
        {"lower-case v is not version", {"-v"}, Action::Misuse, "-v"},
        {"a lone dash", {"-"}, Action::Misuse, "-"},
        {"end of options is not taken", {"--"}, Action::Misuse, "--"},
        {"an empty argument", {""}, Action::Misuse, ""},
        {"misuse wins over help before it", {"--help", "--bogus"}, Action::Misuse, "--bogus"},
        {"misuse wins over version after it", {"--bogus", "--version"}, Action::Misuse, "--bogus"},
        {"the first misuse is named", {"-x", "-y"}, Action::Misuse, "-x"},
        {"check the program's settings", {"--check-settings"}, Action::CheckSettings, ""},
        {"check a file", {"--check-settings", "new.conf"}, Action::CheckSettings, "", "new.conf"},
        {"a second file is misuse",
         {"--check-settings", "a.conf", "b.conf"},
         Action::Misuse,
         "b.conf"},
        {"a file without the check is misuse",
         {"a.conf", "--check-settings"},
         Action::Misuse,
         "a.conf"},
        {"an option after the check is no file",
         {"--check-settings", "--bogus"},
         Action::Misuse,
         "--bogus"},
        {"help wins over the check", {"--check-settings", "--help"}, Action::Help, ""},
    };
    for (const auto& c : cases) {
        const CommandLineRequest request = ParseCommandLine(c.arguments);
        EXPECT_EQ(request.action, c.action) << c.name;
        EXPECT_EQ(request.offending, c.offending) << c.name;
        // After misuse the settings file is left open: with "a.conf b.conf" behind the check, only
        // the offending "b.conf" matters.
        if (request.action != Action::Misuse) {
            EXPECT_EQ(request.settingsFile, c.settingsFile) << c.name;
        }
    }
}

TEST(CommandLine, UsageNamesEveryOptionTheParserTakes) {
    const std::string usage = UsageText();
    for (const char* option : {"--help", "-h", "--version", "-V", "--check-settings"}) {
        // Tested from both sides, so an option dropped from the parser or forgotten in the usage
        // text fails here. A new option has to be added to this list by hand.
        EXPECT_NE(ParseCommandLine({option}).action, Action::Misuse) << option;
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
    // Without a catalogue the texts are as written: Chinese.
    EXPECT_EQ(usage.rfind("用法：varnholt ", 0), 0u);
    EXPECT_EQ(usage.back(), '\n');
}

}  // namespace

#include "app/CommandLine.h"

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineRequest request;
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") {
            if (request.action != CommandLineAction::Misuse)
                request.action = CommandLineAction::Help;
        } else if (argument == "-V" || argument == "--version") {
            if (request.action == CommandLineAction::Run)
                request.action = CommandLineAction::Version;
        } else if (request.action != CommandLineAction::Misuse) {
            request = {CommandLineAction::Misuse, argument};
        }
    }
    return request;
}

std::string UsageText() {
    return "Usage: varnholt [--help | --version]\n"
           "Opens the Orvane operator console in a window of its own.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "  -V, --version  show the version and exit\n";
}

std::string VersionText() {
    return std::string("varnholt ") + VARNHOLT_VERSION + "\n";
}

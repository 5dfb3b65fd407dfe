/*
 * Classifies the arguments and builds the texts that answer them; printing and the exit status are
 * left to the caller.
 */
#include "app/CommandLine.h"

#include "base/Messages.h"

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineRequest request;
    for (const std::string& argument : arguments) {
        if (argument == "-h" || argument == "--help") {
            if (request.action != CommandLineAction::Misuse)
                request.action = CommandLineAction::Help;
        } else if (argument == "-V" || argument == "--version") {
            // Version replaces only Run, so help wins in either order: `-V -h` and `-h -V` both
            // give Help.
            if (request.action == CommandLineAction::Run)
                request.action = CommandLineAction::Version;
        } else if (request.action != CommandLineAction::Misuse) {
            // Later arguments cannot change a Misuse, so `-x -V -y` reports `-x`.
            request = {CommandLineAction::Misuse, argument};
        }
    }
    return request;
}

std::string UsageText() {
    return Tr("用法：varnholt [--help | --version]\n"
              "在单独的窗口中打开 Orvane 操作员控制台。\n"
              "\n"
              "  -h, --help     显示此帮助并退出\n"
              "  -V, --version  显示版本并退出\n");
}

std::string MisuseText(const std::string& argument) {
    return FillText(Tr("varnholt：无法识别的参数“{1}”\n"), {argument}) + UsageText();
}

std::string VersionText() {
    return std::string("varnholt ") + VARNHOLT_VERSION + "\n";
}

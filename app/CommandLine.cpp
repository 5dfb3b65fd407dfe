/*
 * Reduces the argument list to one request in a single pass and builds the texts for help, version
 * and misuse. Misuse outranks help, and help outranks the version and the settings check. Between
 * those last two, the one given first stays.
 */
#include "app/CommandLine.h"

#include "base/Messages.h"

CommandLineRequest ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineRequest request;
    bool fileMayFollow = false;
    for (const std::string& argument : arguments) {
        // The flag lasts for one argument, so only the word directly after an accepted
        // --check-settings can be its file: in `--check-settings a b`, a is the file and b is
        // misuse.
        const bool takesFile = fileMayFollow;
        fileMayFollow = false;
        if (argument == "-h" || argument == "--help") {
            if (request.action != CommandLineAction::Misuse)
                request.action = CommandLineAction::Help;
        } else if (argument == "-V" || argument == "--version") {
            if (request.action == CommandLineAction::Run)
                request.action = CommandLineAction::Version;
        } else if (argument == "--check-settings") {
            if (request.action == CommandLineAction::Run) {
                request.action = CommandLineAction::CheckSettings;
                fileMayFollow = true;
            }
        } else if (takesFile && !argument.empty() && argument[0] != '-') {
            request.settingsFile = argument;
        } else if (request.action != CommandLineAction::Misuse) {
            // Replaces the whole request, so a file taken earlier is dropped; the condition keeps
            // the first offending argument when more follow.
            request = {CommandLineAction::Misuse, argument, ""};
        }
    }
    return request;
}

std::string UsageText() {
    return Tr(
        "用法：varnholt [--help | --version | --check-settings [文件]]\n"
        "在单独的窗口中打开 Orvane 操作员控制台。\n"
        "\n"
        "  -h, --help                 显示此帮助并退出\n"
        "  -V, --version              显示版本并退出\n"
        "  --check-settings [文件]    检查设置文件（默认为程序读取的那个）及其证书\n"
        "                             文件，列出每个问题和程序将使用的值；全部无误\n"
        "                             时退出状态为 0\n");
}

std::string MisuseText(const std::string& argument) {
    return FillText(Tr("varnholt：无法识别的参数“{1}”\n"), {argument}) + UsageText();
}

std::string VersionText() {
    return std::string("varnholt ") + VARNHOLT_VERSION + "\n";
}

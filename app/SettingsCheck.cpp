/*
 * Builds the report for a settings check from the same LoadConsoleSettings the program itself
 * uses, so the values listed are those it would take. The text grows in order: the file, its
 * problems, the values with their origin, the CA file's state and the total. One problem count
 * runs through all of it and decides the exit status.
 */
#include "app/SettingsCheck.h"

#include "app/ConsoleSettings.h"
#include "base/Messages.h"
#include "host/net/CaFileVerification.h"

namespace {

std::string Origin(int line) {
    return line > 0 ? FillText(Tr("（第 {1} 行）"), {std::to_string(line)}) : Tr("（内置）");
}

}  // namespace

SettingsReport CheckSettings(const ServiceEndpoints& builtIn, const std::string& path,
                             const std::vector<std::string>& searched) {
    SettingsReport report;
    SettingsOutcome outcome{builtIn, {}};
    // Without a file the outcome keeps the built-in values and no problems, so the status can
    // still be 0; the folders searched are listed with colons between them.
    if (path.empty()) {
        std::string folders;
        for (const std::string& folder : searched) folders += (folders.empty() ? "" : ":") + folder;
        report.text += FillText(Tr("没有设置文件（在 {1} 中找不到 {2}）；使用内置设置。\n"),
                                {folders, kSettingsFile});
    } else {
        report.text += FillText(Tr("设置文件：{1}\n"), {path});
        outcome = LoadConsoleSettings(builtIn, path);
    }
    // Starts with the settings file's own problems; an unusable CA file adds one more below. Two
    // bad lines and an unreadable CA file make 3, and the status is 1.
    int problems = static_cast<int>(outcome.problems.size());
    for (const SettingsProblem& problem : outcome.problems)
        report.text += path + (problem.line > 0 ? ":" + std::to_string(problem.line) : "") + ": " +
                       problem.text + "\n";
    const ServiceEndpoints& used = outcome.endpoints;
    report.text += Tr("程序将使用：\n");
    report.text += "  IntranetUrl=" + used.intranetUrl + Origin(outcome.intranetLine) + "\n";
    report.text += "  PublicUrl=" + used.publicUrl + Origin(outcome.publicLine) + "\n";
    if (used.caFile.empty()) {
        report.text += Tr("  CaFile：无（只信任系统的证书机构）\n");
    } else {
        report.text += "  CaFile=" + used.caFile + Origin(outcome.caFileLine) + Tr("：");
        const CaFileRead ca = ReadCaFile(used.caFile);
        if (ca.fault != CaFileFault::None) {
            ++problems;
            report.text += FillText(Tr("无法使用（{1}）\n"), {ca.reason});
        } else {
            report.text += FillText(ca.der ? Tr("{1} 个证书（DER 格式）\n") : Tr("{1} 个证书\n"),
                                    {std::to_string(ca.certificates.size())});
        }
    }
    report.text += problems == 0 ? std::string(Tr("没有问题。\n"))
                                 : FillText(Tr("有 {1} 个问题。\n"), {std::to_string(problems)});
    report.status = problems == 0 ? 0 : 1;
    return report;
}

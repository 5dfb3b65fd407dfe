/*
 * Finds the settings file and lays its values over the built-in endpoints, remembering the line
 * each value came from. ConsoleEndpoints runs the whole path: it picks the first folder holding
 * the file, has it read under a size limit, traces the outcome and returns the endpoints. In
 * between, ReadSettingsLines splits the text into entries and ApplyConsoleSettings judges them in
 * file order. Faults do not stop the work; they are collected as problems in the outcome.
 */
#include "app/ConsoleSettings.h"

#include <glib.h>

#include <algorithm>

#include "base/AsciiCase.h"
#include "base/DebugTrace.h"
#include "base/Messages.h"
#include "base/TraceText.h"
#include "platform/RegularFile.h"

namespace {

constexpr const char* kGroup = "Console";
constexpr const char* kKeys[] = {"IntranetUrl", "PublicUrl", "CaFile"};

// Requires both an http or https scheme, in either case, and a host that is not empty.
bool IsWebUrl(const std::string& url) {
    // A URL holds no white space; what follows a space was meant as a note.
    if (url.find_first_of(" \t") != std::string::npos) return false;
    gchar* scheme = g_uri_parse_scheme(url.c_str());
    const bool web = scheme != nullptr && (g_ascii_strcasecmp(scheme, "http") == 0 ||
                                           g_ascii_strcasecmp(scheme, "https") == 0);
    g_free(scheme);
    // Parsed only once the scheme fits; the null otherwise left here makes the host test below
    // fail without a separate branch.
    GUri* parsed = web ? g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr) : nullptr;
    const bool withHost =
        parsed != nullptr && g_uri_get_host(parsed) != nullptr && *g_uri_get_host(parsed) != '\0';
    if (parsed != nullptr) g_uri_unref(parsed);
    return withHost;
}

// The known key `key` differs from only in case, or "".
std::string KeyOfOtherCase(const std::string& key) {
    for (const char* known : kKeys) {
        if (EqualIgnoringAsciiCase(key, known)) return known;
    }
    return "";
}

}  // namespace

SettingsOutcome ApplyConsoleSettings(const ServiceEndpoints& builtIn, const std::string& text) {
    SettingsOutcome outcome{builtIn, {}};
    const SettingsLines lines = ReadSettingsLines(text);
    outcome.problems = lines.problems;
    const auto problem = [&](int line, const std::string& why) {
        outcome.problems.push_back({line, why});
    };
    // The miscased group last reported, such as [console], so that its further keys are passed
    // over in silence. A key under the proper [Console] clears it, and a later [console] is then
    // reported again.
    std::string misnamedGroup;
    for (const SettingsEntry& entry : lines.entries) {
        if (!entry.inGroup) {
            problem(entry.line,
                    FillText(Tr("{1} 不在任何组中（应在 [Console] 之下）；已忽略"), {entry.key}));
            continue;
        }
        if (entry.groupBroken) continue;  // said at the group line
        if (entry.group != kGroup) {
            // Named once per group line, at its first key.
            if (EqualIgnoringAsciiCase(entry.group, kGroup) && misnamedGroup != entry.group) {
                misnamedGroup = entry.group;
                problem(entry.line, FillText(Tr("不读取组 [{1}] 中的设置：是否应为 [Console]？"),
                                             {entry.group}));
            }
            continue;
        }
        misnamedGroup.clear();
        if (!entry.comment.empty())
            problem(entry.line, FillText(Tr("值后的注释“{1}”不属于值；使用 {2}={3}"),
                                         {entry.comment, entry.key, entry.value}));
        // Pairs the endpoint to overwrite with the number recording its source line, so that the
        // checks below serve all three keys. Both pointers lead into `outcome` and stay null for
        // an unknown key.
        struct Target {
            std::string* value;
            int* line;
        };
        Target target{nullptr, nullptr};
        if (entry.key == "IntranetUrl")
            target = {&outcome.endpoints.intranetUrl, &outcome.intranetLine};
        if (entry.key == "PublicUrl") target = {&outcome.endpoints.publicUrl, &outcome.publicLine};
        if (entry.key == "CaFile") target = {&outcome.endpoints.caFile, &outcome.caFileLine};
        if (target.value == nullptr) {
            const std::string known = KeyOfOtherCase(entry.key);
            problem(entry.line, known.empty() ? FillText(Tr("未知的设置 {1}；已忽略"), {entry.key})
                                              : FillText(Tr("未知的设置 {1}：是否应为 {2}？已忽略"),
                                                         {entry.key, known}));
            continue;
        }
        // Line numbers start at 1, so 0 means the built-in value is still in place and this is no
        // repetition.
        if (*target.line != 0)
            problem(entry.line, FillText(Tr("{1} 已在第 {2} 行设置；使用此行的值"),
                                         {entry.key, std::to_string(*target.line)}));
        // The path is stored whatever its form, with only a problem noted for a relative one. An
        // empty value is stored too, without a problem, and so clears a built-in CA file.
        if (entry.key == "CaFile") {
            if (!entry.value.empty() && !g_path_is_absolute(entry.value.c_str()))
                problem(entry.line,
                        FillText(Tr("CaFile={1} 不是绝对路径，证书文件不会被使用"), {entry.value}));
            *target.value = entry.value;
            *target.line = entry.line;
            continue;
        }
        if (!IsWebUrl(entry.value)) {
            const std::string& kept = *target.line != 0            ? *target.value
                                      : entry.key == "IntranetUrl" ? builtIn.intranetUrl
                                                                   : builtIn.publicUrl;
            problem(entry.line, FillText(Tr("{1}={2} 不是 http(s) 网址；使用 {3}"),
                                         {entry.key, entry.value, kept}));
            continue;
        }
        *target.value = entry.value;
        *target.line = entry.line;
    }
    // The problems from splitting the text were put in first, ahead of those found in the entries,
    // so sorting restores the file's order. It must be stable: one line can have several problems,
    // such as a trailing comment and then a bad URL, and they keep the order in which they were
    // found.
    std::stable_sort(
        outcome.problems.begin(), outcome.problems.end(),
        [](const SettingsProblem& a, const SettingsProblem& b) { return a.line < b.line; });
    return outcome;
}

SettingsOutcome LoadConsoleSettings(const ServiceEndpoints& builtIn, const std::string& path) {
    const RegularFileRead read = ReadRegularFile(path, kMaxSettingsBytes);
    if (read.fault == FileReadFault::None) return ApplyConsoleSettings(builtIn, read.contents);
    SettingsOutcome outcome{builtIn, {}};
    outcome.refused = true;
    outcome.problems.push_back({0, FillText(Tr("无法读取（{1}）；使用内置设置"),
                                            {FileReadFaultText(read, kMaxSettingsBytes)})});
    return outcome;
}

std::vector<std::string> SystemConfigFolders() {
    std::vector<std::string> folders;
    // The array ends with a null pointer and belongs to GLib, so the names are copied and nothing
    // is freed.
    for (const gchar* const* folder = g_get_system_config_dirs(); *folder != nullptr; ++folder)
        folders.emplace_back(*folder);
    return folders;
}

std::string FindSettingsFile(const std::vector<std::string>& configFolders) {
    for (const std::string& folder : configFolders) {
        gchar* path = g_build_filename(folder.c_str(), kSettingsFile, nullptr);
        const std::string found = path;
        g_free(path);
        // Only existence is tested. A file that exists but cannot be read still ends the search,
        // and LoadConsoleSettings then reports it rather than a less important folder's file being
        // used.
        if (g_file_test(found.c_str(), G_FILE_TEST_EXISTS)) return found;
    }
    return "";
}

std::vector<std::string> SettingsTraceLines(const std::string& path,
                                            const SettingsOutcome& outcome) {
    // The closing line with the values in use is added even when there are no problems, so the
    // result is never empty.
    std::vector<std::string> lines;
    for (const SettingsProblem& problem : outcome.problems)
        lines.push_back("Settings " + TraceText(path) +
                        (problem.line > 0 ? ":" + std::to_string(problem.line) : "") + ": " +
                        TraceText(problem.text));
    const ServiceEndpoints& used = outcome.endpoints;
    lines.push_back("Settings " + TraceText(path) + ": intranet " + TraceText(used.intranetUrl) +
                    ", public " + TraceText(used.publicUrl) +
                    (used.caFile.empty() ? "" : ", CA file " + TraceText(used.caFile)));
    return lines;
}

ServiceEndpoints ConsoleEndpoints(const ServiceEndpoints& builtIn) {
    const std::string path = FindSettingsFile(SystemConfigFolders());
    if (path.empty()) return builtIn;
    const SettingsOutcome outcome = LoadConsoleSettings(builtIn, path);
    for (const std::string& line : SettingsTraceLines(path, outcome))
        DebugTrace("%s\n", line.c_str());
    return outcome.endpoints;
}

/*
 * Lays the system-wide settings file over the built-in endpoints, one value at a time.
 * ConsoleEndpoints finds the file, reads it and hands the text to ApplyConsoleSettings, which
 * parses and checks it without touching the disk or the trace. Complaints come back as lines in
 * the outcome, and ConsoleEndpoints traces them before the values now in force. Whatever goes
 * wrong, the caller gets usable endpoints, because a refused value leaves the built-in one
 * standing.
 */
#include "app/ConsoleSettings.h"

#include <glib.h>

#include <optional>
#include <sstream>

#include "base/DebugTrace.h"
#include "base/TraceText.h"

namespace {

constexpr const char* kGroup = "Console";

// The key-file syntax names no line, so the first line it cannot take is
// found here: not blank, a comment, a [group] or a key=value.
int FirstMalformedLine(const std::string& text) {
    // Counts from 1, and returns 0 when each line has an accepted shape, so 0 in a trace means
    // that no single line could be blamed.
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // getline leaves the '\r' of a CRLF ending in place; a blank line would otherwise look
        // like a key without '='.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        // The length is passed so that a NUL byte inside the line also counts as invalid.
        if (!g_utf8_validate(line.c_str(), static_cast<gssize>(line.size()), nullptr))
            return number;
        if (start == std::string::npos || line[start] == '#') continue;
        if (line[start] == '[') {
            if (line.find(']', start) == std::string::npos) return number;
            continue;
        }
        const size_t equals = line.find('=');
        // An '=' that is the first thing on the line has no key before it: ` =x` is malformed,
        // while `x=` passes with an empty value.
        if (equals == std::string::npos || line.find_first_not_of(" \t", start) == equals)
            return number;
    }
    return 0;
}

bool IsWebUrl(const std::string& url) {
    gchar* scheme = g_uri_parse_scheme(url.c_str());
    const bool web = scheme != nullptr && (g_ascii_strcasecmp(scheme, "http") == 0 ||
                                           g_ascii_strcasecmp(scheme, "https") == 0);
    g_free(scheme);
    // The scheme alone is not enough: `https:page` has the right one but names no host.
    GUri* parsed = web ? g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr) : nullptr;
    const bool withHost = parsed != nullptr && g_uri_get_host(parsed) != nullptr &&
                          *g_uri_get_host(parsed) != '\0';
    if (parsed != nullptr) g_uri_unref(parsed);
    return withHost;
}

// nullopt means the key gave no value and the built-in one stays. `CaFile=` is different: it
// yields an empty string, which goes on to the checks and is traced as refused.
std::optional<std::string> Value(GKeyFile* file, const char* key) {
    gchar* value = g_key_file_get_string(file, kGroup, key, nullptr);
    if (value == nullptr) return std::nullopt;
    std::string text = value;
    g_free(value);
    return text;
}

}  // namespace

SettingsOutcome ApplyConsoleSettings(const ServiceEndpoints& builtIn, const std::string& path,
                                     const std::string& text) {
    // Starts as a copy of the built-in values, so refusing a value below just means not assigning
    // it.
    SettingsOutcome outcome{builtIn, {}};
    GKeyFile* file = g_key_file_new();
    GError* error = nullptr;
    // The key file takes values that are not UTF-8 and then refuses to read
    // them as text, which would drop them without a word.
    const bool utf8 = g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
    // Text that is not UTF-8 skips the load and leaves `error` null, which is why the message and
    // the clean-up below check before using it.
    if (!utf8 ||
        !g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, &error)) {
        outcome.traces.push_back("Settings " + TraceText(path) + ":" +
                                 std::to_string(FirstMalformedLine(text)) + ": " +
                                 (utf8 ? TraceText(error->message) : "not UTF-8") +
                                 "; using the built-in settings");
        if (error != nullptr) g_error_free(error);
        g_key_file_free(file);
        return outcome;
    }
    struct UrlKey {
        const char* key;
        std::string* value;
    };
    // Each entry points into `outcome.endpoints`. Until it is assigned, the target still holds the
    // built-in URL, which is what the trace names as the one in use. The keys stand alone: a
    // refused PublicUrl does not undo an accepted IntranetUrl.
    for (const UrlKey& entry : {UrlKey{"IntranetUrl", &outcome.endpoints.intranetUrl},
                                UrlKey{"PublicUrl", &outcome.endpoints.publicUrl}}) {
        const std::optional<std::string> url = Value(file, entry.key);
        if (!url) continue;
        if (IsWebUrl(*url))
            *entry.value = *url;
        else
            outcome.traces.push_back("Settings " + TraceText(path) + ": " + entry.key + "=" +
                                     TraceText(*url) + " is not an http(s) URL; using " +
                                     TraceText(*entry.value));
    }
    // Only the form of the path is checked here, not whether the file exists.
    if (const std::optional<std::string> caFile = Value(file, "CaFile")) {
        if (g_path_is_absolute(caFile->c_str()))
            outcome.endpoints.caFile = *caFile;
        else
            outcome.traces.push_back("Settings " + TraceText(path) + ": CaFile=" + TraceText(*caFile) +
                                     " is not an absolute path; ignored");
    }
    // Null when the file has no [Console] group; the loop and g_strfreev both accept that.
    gchar** keys = g_key_file_get_keys(file, kGroup, nullptr, nullptr);
    std::string unknown;
    for (gchar** key = keys; key != nullptr && *key != nullptr; ++key) {
        // Must name the same keys as are read above: a new key missing here would be applied and
        // still be traced as unknown.
        if (g_str_equal(*key, "IntranetUrl") || g_str_equal(*key, "PublicUrl") ||
            g_str_equal(*key, "CaFile"))
            continue;
        unknown += (unknown.empty() ? "" : ", ") + TraceText(*key);
    }
    g_strfreev(keys);
    if (!unknown.empty())
        outcome.traces.push_back("Settings " + TraceText(path) + ": unknown keys ignored: " + unknown);
    g_key_file_free(file);
    return outcome;
}

std::string FindSettingsFile(const std::vector<std::string>& configFolders) {
    for (const std::string& folder : configFolders) {
        gchar* path = g_build_filename(folder.c_str(), kSettingsFile, nullptr);
        const std::string found = path;
        g_free(path);
        // The first file that exists settles the search, even if it turns out unreadable;
        // ConsoleEndpoints then uses the built-in settings and does not try the next folder.
        if (g_file_test(found.c_str(), G_FILE_TEST_EXISTS)) return found;
    }
    return "";
}

ServiceEndpoints ConsoleEndpoints(const ServiceEndpoints& builtIn) {
    std::vector<std::string> folders;
    // The array and its strings belong to GLib and are not freed here.
    for (const gchar* const* folder = g_get_system_config_dirs(); *folder != nullptr; ++folder)
        folders.emplace_back(*folder);
    const std::string path = FindSettingsFile(folders);
    if (path.empty()) return builtIn;
    gchar* contents = nullptr;
    gsize length = 0;
    GError* error = nullptr;
    if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
        DebugTrace("Settings %s: %s; using the built-in settings\n", TraceText(path).c_str(),
                   TraceText(error->message).c_str());
        g_error_free(error);
        return builtIn;
    }
    const SettingsOutcome outcome =
        ApplyConsoleSettings(builtIn, path, std::string(contents, length));
    g_free(contents);
    for (const std::string& line : outcome.traces) DebugTrace("%s\n", line.c_str());
    DebugTrace("Settings %s: intranet %s, public %s%s%s\n", TraceText(path).c_str(),
               TraceText(outcome.endpoints.intranetUrl).c_str(),
               TraceText(outcome.endpoints.publicUrl).c_str(),
               outcome.endpoints.caFile.empty() ? "" : ", CA file ",
               TraceText(outcome.endpoints.caFile).c_str());
    return outcome.endpoints;
}

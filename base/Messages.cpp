#include "base/Messages.h"

#include <glib.h>
#include <glib/gi18n.h>
#include <locale.h>

#include <filesystem>
#include <unordered_map>

#include "base/CatalogueFile.h"
#include "base/CatalogueLanguage.h"

namespace {

constexpr const char* kDomain = "varnholt";

// Relative to the executable: a build tree or portable copy holds `locale`
// beside it, an installed tree its locale folder.
constexpr const char* kCatalogueFolders[] = {"locale", VARNHOLT_INSTALLED_LOCALE_FOLDER};

std::string CatalogueFolder(const std::string& exeDir) {
    for (const char* relative : kCatalogueFolders) {
        const std::string folder =
            (std::filesystem::path(exeDir) / relative).lexically_normal().string();
        if (g_file_test(folder.c_str(), G_FILE_TEST_IS_DIR)) return folder;
    }
    return "";
}

std::vector<std::string> PreferredLanguages() {
    std::vector<std::string> names;
    for (const gchar* const* name = g_get_language_names(); *name != nullptr; ++name)
        names.emplace_back(*name);
    return names;
}

std::string& SessionLanguage() {
    static std::string language = kWrittenLanguage;
    return language;
}

std::string& BoundFolder() {
    static std::string folder;
    return folder;
}

// Filled only where gettext will not read the chosen catalogue.
std::unordered_map<std::string, std::string>& OwnTexts() {
    static std::unordered_map<std::string, std::string> texts;
    return texts;
}

}  // namespace

const char* Tr(const char* text) {
    if (OwnTexts().empty()) return g_dgettext(kDomain, text);
    const auto found = OwnTexts().find(text);
    return found != OwnTexts().end() ? found->second.c_str() : text;
}

std::string FillText(const std::string& pattern, const std::vector<std::string>& values) {
    std::string text;
    size_t at = 0;
    while (at < pattern.size()) {
        const size_t open = pattern.find('{', at);
        const size_t close = open == std::string::npos ? open : pattern.find('}', open);
        if (close == std::string::npos) break;
        const std::string number = pattern.substr(open + 1, close - open - 1);
        size_t index = 0;
        const bool isNumber = !number.empty() && number.size() < 3 &&
                              number.find_first_not_of("0123456789") == std::string::npos &&
                              (index = std::stoul(number)) >= 1 && index <= values.size();
        text.append(pattern, at, open - at);
        if (isNumber)
            text += values[index - 1];
        else
            text.append(pattern, open, close - open + 1);
        at = close + 1;
    }
    text.append(pattern, at, std::string::npos);
    return text;
}

void BindMessageCatalogue(const std::string& exeDir) {
    setlocale(LC_ALL, "");
    std::string language = CatalogueLanguage(PreferredLanguages(), kCatalogueLanguages);
    if (language.empty()) language = kWrittenLanguage;
    SessionLanguage() = language;
    // One language all the way: the toolkit's texts (key names), the engine's
    // (the page's context menu, in the web processes, which inherit the
    // environment) follow the host's, even where the environment names none.
    // It may also ask for a language whose locale this machine never
    // generated; the catalogues are all that is needed, and the C locale would
    // make the lookup ignore them.
    g_setenv("LANGUAGE", language.c_str(), TRUE);
    const char* messages = setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || g_str_equal(messages, "C") || g_str_equal(messages, "POSIX")) {
        setlocale(LC_MESSAGES, "C.UTF-8");
        g_setenv("LC_MESSAGES", "C.UTF-8", TRUE);
    }
    const std::string folder = CatalogueFolder(exeDir);
    if (folder.empty()) return;
    BoundFolder() = folder;
    bindtextdomain(kDomain, folder.c_str());
    bind_textdomain_codeset(kDomain, "UTF-8");
}

std::string CatalogueGettextIgnores() {
    if (SessionLanguage() == kWrittenLanguage || BoundFolder().empty()) return "";
    // A catalogue in use answers the empty text with its header.
    if (*dgettext(kDomain, "") != '\0') return "";
    return BoundFolder() + "/" + SessionLanguage() + "/LC_MESSAGES/" + kDomain + ".mo";
}

void UseCatalogueFile(const std::string& bytes) {
    OwnTexts() = ParseCatalogueFile(bytes);
}

std::string SessionLanguageTag() {
    return LanguageTag(SessionLanguage());
}

#include "base/CatalogueLanguage.h"

#include <algorithm>

const std::vector<std::string> kCatalogueLanguages = {"en", "zh_CN"};
const char* const kWrittenLanguage = "zh_CN";

std::string LanguageTag(const std::string& language) {
    std::string tag = language;
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

std::string CatalogueLanguage(const std::vector<std::string>& preferred,
                              const std::vector<std::string>& available) {
    for (const std::string& language : preferred) {
        // Ends the search even if a later entry has a catalogue: `C, en` gives empty.
        if (language == "C" || language == "POSIX") return "";
        if (std::find(available.begin(), available.end(), language) != available.end())
            return language;
    }
    return "";
}

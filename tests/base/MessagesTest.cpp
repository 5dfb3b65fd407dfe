#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/CatalogueLanguage.h"
#include "base/Messages.h"

namespace {

// Numbers start at 1, and inserted values are not scanned again: {1}{2} with the values {2} and z
// gives {2}z, where replacing in repeated passes would give zz.
TEST(FillText, ReplacesNumberedPlaceholdersOnce) {
    struct Case {
        const char* name;
        std::string pattern;
        std::vector<std::string> values;
        std::string expected;
    };
    const Case cases[] = {
        {"in order", "下载失败：{1}（{2}）", {"a.bin", "断开"}, "下载失败：a.bin（断开）"},
        {"out of order and repeated", "{2}-{1}-{2}", {"x", "y"}, "y-x-y"},
        {"a value holding a placeholder stays", "{1}{2}", {"{2}", "z"}, "{2}z"},
        {"a placeholder without a value stays", "{1} {3} {0}", {"a"}, "a {3} {0}"},
        {"braces that are no placeholder", "{a} {} {1", {"v"}, "{a} {} {1"},
        {"no placeholder", "plain", {"v"}, "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(FillText(c.pattern, c.values), c.expected) << c.name;
}

// Entries are tried in order, and C or POSIX ends the search, so en after C is not reached. zh_TW
// and plain zh do not fall back to zh_CN.
TEST(CatalogueLanguage, TheFirstWantedLanguageWithACatalogueUnlessCComesFirst) {
    struct Case {
        std::vector<std::string> preferred;
        std::string expected;
    };
    const Case cases[] = {
        {{"en_GB.UTF-8", "en_GB", "en.UTF-8", "en", "C"}, "en"},
        {{"zh_CN.UTF-8", "zh_CN", "zh.UTF-8", "zh", "C"}, "zh_CN"},
        {{"de_DE.UTF-8", "de_DE", "de", "en", "C"}, "en"},  // LANGUAGE=de:en
        {{"zh_TW.UTF-8", "zh_TW", "zh", "C"}, ""},          // the texts as written
        {{"C"}, ""},
        {{"C", "en"}, ""},
        {{"POSIX"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CatalogueLanguage(c.preferred, kCatalogueLanguages), c.expected)
            << (c.preferred.empty() ? "" : c.preferred.front());
}

TEST(LanguageTag, NamesACataloguesLanguageAsPagesDo) {
    EXPECT_EQ(LanguageTag("zh_CN"), "zh-CN");
    EXPECT_EQ(LanguageTag("en"), "en");
    EXPECT_EQ(LanguageTag(kWrittenLanguage), "zh-CN");
}

}  // namespace

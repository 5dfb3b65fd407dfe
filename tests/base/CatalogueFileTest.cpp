#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/CatalogueFile.h"

namespace {

using Texts = std::unordered_map<std::string, std::string>;

void PutWord(std::string& bytes, uint32_t value, bool bigEndian) {
    for (int i = 0; i < 4; ++i) {
        const int shift = bigEndian ? 8 * (3 - i) : 8 * i;
        bytes.push_back(static_cast<char>((value >> shift) & 0xff));
    }
}

// A catalogue as msgfmt lays it out: header, both tables, then the strings.
std::string Catalogue(const std::vector<std::pair<std::string, std::string>>& entries,
                      bool bigEndian = false) {
    const uint32_t count = static_cast<uint32_t>(entries.size());
    const uint32_t originals = 28, translations = originals + 8 * count;
    std::string strings;
    std::vector<uint32_t> table;
    const uint32_t stringsAt = translations + 8 * count;
    for (const bool original : {true, false}) {
        for (const auto& entry : entries) {
            const std::string& text = original ? entry.first : entry.second;
            table.push_back(static_cast<uint32_t>(text.size()));
            table.push_back(stringsAt + static_cast<uint32_t>(strings.size()));
            strings += text + '\0';
        }
    }
    std::string bytes;
    for (const uint32_t word : {0x950412deu, 0u, count, originals, translations, 0u, 0u})
        PutWord(bytes, word, bigEndian);
    for (const uint32_t word : table) PutWord(bytes, word, bigEndian);
    return bytes + strings;
}

TEST(CatalogueFile, GivesEachTextItsTranslationWithoutTheHeader) {
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"", "Content-Type: text/plain; charset=UTF-8\n"},
        {"确定", "OK"},
        {"用法：varnholt\n", "Usage: varnholt\n"},
        {std::string("文件\0文件们", 13), std::string("file\0files", 10)},
    };
    const Texts expected = {
        {"确定", "OK"}, {"用法：varnholt\n", "Usage: varnholt\n"}, {"文件", "file"}};
    EXPECT_EQ(ParseCatalogueFile(Catalogue(entries)), expected);
    EXPECT_EQ(ParseCatalogueFile(Catalogue(entries, true)), expected) << "big-endian";
}

TEST(CatalogueFile, BytesThatAreNoWholeCatalogueGiveNothing) {
    const std::string good = Catalogue({{"确定", "OK"}, {"取消", "Cancel"}});
    std::string badMagic = good;
    badMagic[0] = 'x';
    std::string offsetPastTheEnd = good;
    offsetPastTheEnd[28 + 4] = '\x7f';
    const std::pair<const char*, std::string> cases[] = {
        {"empty", ""},
        {"text", "msgid \"确定\"\nmsgstr \"OK\"\n"},
        {"another magic", badMagic},
        {"cut inside the header", good.substr(0, 10)},
        {"cut inside the tables", good.substr(0, 40)},
        {"cut inside the strings", good.substr(0, good.size() - 4)},
        {"an offset past the end", offsetPastTheEnd},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseCatalogueFile(c.second), Texts{}) << c.first;
}

}  // namespace

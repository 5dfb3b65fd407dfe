#include "base/CatalogueFile.h"

#include <cstdint>
#include <optional>

namespace {

constexpr uint32_t kMagic = 0x950412de;

class Reader {
public:
    Reader(const std::string& bytes, bool swapped) : m_bytes(bytes), m_swapped(swapped) {}

    std::optional<uint32_t> Word(size_t at) const {
        if (at > m_bytes.size() || m_bytes.size() - at < 4) return std::nullopt;
        uint32_t value = 0;
        for (size_t i = 0; i < 4; ++i) {
            const uint32_t byte = static_cast<unsigned char>(m_bytes[at + i]);
            value |= m_swapped ? byte << (8 * (3 - i)) : byte << (8 * i);
        }
        return value;
    }

    // The string of table entry `index` (length, offset), up to its first NUL.
    std::optional<std::string> Entry(uint32_t table, uint32_t index) const {
        const size_t at = table + size_t{8} * index;
        const std::optional<uint32_t> length = Word(at), offset = Word(at + 4);
        if (!length || !offset || *offset > m_bytes.size() || m_bytes.size() - *offset < *length)
            return std::nullopt;
        std::string text = m_bytes.substr(*offset, *length);
        return text.substr(0, text.find('\0'));
    }

    static std::optional<Reader> Of(const std::string& bytes) {
        for (const bool swapped : {false, true}) {
            const Reader reader(bytes, swapped);
            if (reader.Word(0) == kMagic) return reader;
        }
        return std::nullopt;
    }

private:
    const std::string& m_bytes;
    bool m_swapped;
};

}  // namespace

std::unordered_map<std::string, std::string> ParseCatalogueFile(const std::string& bytes) {
    const std::optional<Reader> reader = Reader::Of(bytes);
    if (!reader) return {};
    const std::optional<uint32_t> count = reader->Word(8), originals = reader->Word(12),
                                  translations = reader->Word(16);
    if (!count || !originals || !translations) return {};
    std::unordered_map<std::string, std::string> texts;
    for (uint32_t i = 0; i < *count; ++i) {
        const std::optional<std::string> original = reader->Entry(*originals, i);
        const std::optional<std::string> translation = reader->Entry(*translations, i);
        if (!original || !translation) return {};
        // The empty original is the catalogue's header, not a text.
        if (!original->empty()) texts.emplace(*original, *translation);
    }
    return texts;
}

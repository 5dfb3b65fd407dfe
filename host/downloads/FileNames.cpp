/*
 * Builds file names by string rules alone, without touching the disk. A suggested name is cleaned
 * and shortened first; numbers and marks are then put in front of its extension, whose start
 * ExtensionStart decides for all of them. Whether a name is free is left to the caller's callback.
 */
#include "host/downloads/FileNames.h"

#include <glib.h>

namespace {

// Leaves room below the usual 255-byte limit for a copy number and for the
// temporary name a download arrives under.
constexpr size_t kMaxNameBytes = 200;
constexpr int kMaxCopies = 10000;

// Where the extension starts, or npos. A compressed tar keeps both parts, so
// copies read "backup (1).tar.gz".
size_t ExtensionStart(const std::string& name) {
    // A dot at either end starts no extension. In "backup.tar.gz" the last dot is at 10 and ".tar"
    // at 6, so 6 is returned; ".tar.gz" gives 4, as a name must remain in front.
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return std::string::npos;
    const size_t inner = dot >= 4 ? dot - 4 : std::string::npos;
    if (inner != std::string::npos && inner > 0 &&
        g_ascii_strncasecmp(name.c_str() + inner, ".tar", 4) == 0)
        return inner;
    return dot;
}

// The longest prefix of `text` of at most `bytes` bytes that ends between characters.
std::string Utf8Prefix(const std::string& text, size_t bytes) {
    if (text.size() <= bytes) return text;
    // text[end] is the first byte left out; while it is a UTF-8 continuation byte, the cut lies
    // inside a character and moves back.
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

std::string SafeFileName(const std::string& suggested, const std::string& fallback) {
    gchar* valid = g_utf8_make_valid(suggested.c_str(), static_cast<gssize>(suggested.size()));
    std::string name = valid;
    g_free(valid);
    for (char& c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\') c = '_';
    }
    // An empty name or one of only dots and spaces, such as "..", becomes the fallback.
    const size_t first = name.find_first_not_of(". ");
    if (first == std::string::npos) return fallback;
    name.erase(0, first);
    name.erase(name.find_last_not_of(". ") + 1);

    if (name.size() > kMaxNameBytes) {
        const size_t dot = ExtensionStart(name);
        // An ending of 32 bytes or more is not kept as an extension. A 250-byte name ending in
        // ".csv" keeps up to 196 bytes before it.
        const std::string extension =
            dot != std::string::npos && name.size() - dot < 32 ? name.substr(dot) : std::string();
        std::string stem = name.substr(0, name.size() - extension.size());
        name = Utf8Prefix(stem, kMaxNameBytes - extension.size()) + extension;
    }
    return name;
}

std::string NumberedFileName(const std::string& name, int n) {
    if (n <= 0) return name;
    const size_t dot = ExtensionStart(name);
    const std::string number = " (" + std::to_string(n) + ")";
    if (dot == std::string::npos) return name + number;
    return name.substr(0, dot) + number + name.substr(dot);
}

std::string IncompleteFileName(const std::string& name, const std::string& mark) {
    const size_t dot = ExtensionStart(name);
    if (dot == std::string::npos) return name + mark;
    return name.substr(0, dot) + mark + name.substr(dot);
}

std::string UniqueFileName(const std::string& name,
                           const std::function<bool(const std::string& name)>& taken) {
    // Number 0 tries the plain name first.
    for (int n = 0; n < kMaxCopies; ++n) {
        std::string candidate = NumberedFileName(name, n);
        if (!taken(candidate)) return candidate;
    }
    return {};
}

#pragma once

#include <glib.h>

#include <optional>
#include <string>
#include <string_view>

// The UTF-16 code units of a JSON string literal: the quotes, UTF-8 between
// them and the escapes \" \\ \/ \b \f \n \r \t \uXXXX. A \u escape may name a
// lone surrogate, which is how the engine writes one. None for anything that
// is not exactly one such literal.
inline std::optional<std::u16string> JsonStringUnits(std::string_view json) {
    if (json.size() < 2 || json.front() != '"' || json.back() != '"') return std::nullopt;
    std::u16string units;
    const char* p = json.data() + 1;
    const char* const end = json.data() + json.size() - 1;
    while (p < end) {
        if (*p == '"' || static_cast<unsigned char>(*p) < 0x20) return std::nullopt;
        if (*p != '\\') {
            const gunichar c = g_utf8_get_char_validated(p, end - p);
            if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2))
                return std::nullopt;
            if (c < 0x10000) {
                units += static_cast<char16_t>(c);
            } else {
                units += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            }
            p = g_utf8_next_char(p);
            continue;
        }
        if (end - p < 2) return std::nullopt;
        const char escape = p[1];
        p += 2;
        switch (escape) {
            case '"': units += u'"'; break;
            case '\\': units += u'\\'; break;
            case '/': units += u'/'; break;
            case 'b': units += u'\b'; break;
            case 'f': units += u'\f'; break;
            case 'n': units += u'\n'; break;
            case 'r': units += u'\r'; break;
            case 't': units += u'\t'; break;
            case 'u': {
                if (end - p < 4) return std::nullopt;
                char16_t unit = 0;
                for (int i = 0; i < 4; ++i) {
                    if (!g_ascii_isxdigit(p[i])) return std::nullopt;
                    unit = static_cast<char16_t>(unit << 4 | g_ascii_xdigit_value(p[i]));
                }
                units += unit;
                p += 4;
                break;
            }
            default: return std::nullopt;
        }
    }
    return units;
}

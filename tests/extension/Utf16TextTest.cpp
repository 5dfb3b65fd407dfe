/*
 * Checks the UTF-16 to UTF-8 conversion against a table with results of one to four bytes per
 * character, embedded zeros and unpaired surrogates. An unpaired surrogate becomes U+FFFD, the
 * bytes EF BF BD, and its neighbours are kept.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "web-extension/Utf16Text.h"

namespace {

struct Utf16Case {
    const char* name;
    std::u16string units;
    std::string utf8;
};

// gtest finds this overload by argument-dependent lookup and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const Utf16Case& c, std::ostream* out) {
    *out << c.name;
}

class Utf16ToUtf8Test : public ::testing::TestWithParam<Utf16Case> {};

TEST_P(Utf16ToUtf8Test, KeepsEveryUnit) {
    EXPECT_EQ(Utf16ToUtf8(GetParam().units), GetParam().utf8) << GetParam().name;
}

// In D800 D83D DE00 the first unit alone is replaced, and D83D DE00 still pairs up to U+1F600.
// Strings with a zero inside need an explicit length, or they would end there.
INSTANTIATE_TEST_SUITE_P(
    Strings, Utf16ToUtf8Test,
    ::testing::Values(
        Utf16Case{"empty", u"", ""}, Utf16Case{"ascii", u"{\"m\":1,\"s\":3}", "{\"m\":1,\"s\":3}"},
        Utf16Case{"zero unit", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        Utf16Case{"two bytes", u"\u00fc\u07ff", "\xC3\xBC\xDF\xBF"},
        Utf16Case{"three bytes", u"\u0800\u4e2d\uffff", "\xE0\xA0\x80\xE4\xB8\xAD\xEF\xBF\xBF"},
        Utf16Case{"pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        Utf16Case{"highest pair", u"\U0010FFFF", "\xF4\x8F\xBF\xBF"},
        Utf16Case{"lone high inside", u"tail\xD800rest", "tail\xEF\xBF\xBDrest"},
        Utf16Case{"lone low inside", u"tail\xDC00rest", "tail\xEF\xBF\xBDrest"},
        Utf16Case{"lone high at the end", u"tail\xDBFF", "tail\xEF\xBF\xBD"},
        Utf16Case{"lone low at the start", u"\xDFFFrest", "\xEF\xBF\xBDrest"},
        Utf16Case{"low before high", u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        Utf16Case{"two highs then a low", u"\xD800\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        Utf16Case{"high then zero", std::u16string(u"\xD800\0", 2),
                  std::string("\xEF\xBF\xBD\0", 4)},
        Utf16Case{"replacement itself", u"\uFFFD", "\xEF\xBF\xBD"}));

}  // namespace

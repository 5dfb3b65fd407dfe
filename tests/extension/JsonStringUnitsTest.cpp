/*
 * Compares the UTF-16 code units that JsonStringUnits reads from a text with a table of expected
 * results, where nullopt stands for a text that is not exactly one valid string literal.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "web-extension/JsonStringUnits.h"

namespace {

struct JsonCase {
    std::string json;
    // nullopt means rejected, which differs from the empty string expected for a pair of quotes.
    std::optional<std::u16string> units;
};

// gtest finds this by argument-dependent lookup and prints the JSON for a failing case instead of
// the struct's raw bytes.
void PrintTo(const JsonCase& c, std::ostream* out) {
    *out << c.json;
}

class JsonStringUnitsTest : public ::testing::TestWithParam<JsonCase> {};

TEST_P(JsonStringUnitsTest, ReadsTheLiteral) {
    EXPECT_EQ(JsonStringUnits(GetParam().json), GetParam().units) << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(
    Literals, JsonStringUnitsTest,
    ::testing::Values(JsonCase{R"("")", u""},
                      JsonCase{R"("{\"m\":1,\"s\":3}")", u"{\"m\":1,\"s\":3}"},
                      JsonCase{R"("\\ \/ \b \f \n \r \t")", u"\\ / \b \f \n \r \t"},
                      JsonCase{R"("\u0000")", std::u16string(1, u'\0')},
                      JsonCase{R"("\u00FC\u4e2d")", u"\u00fc\u4e2d"},
                      JsonCase{"\"\xC3\xBC\xE4\xB8\xAD\"", u"\u00fc\u4e2d"},
                      JsonCase{"\"\xF0\x9F\x98\x80\"", u"\U0001F600"},
                      JsonCase{R"("tail\ud800rest")", u"tail\xD800rest"},
                      JsonCase{R"("\udc00\ud800")", u"\xDC00\xD800"},
                      JsonCase{R"("\ud83d\ude00")", u"\U0001F600"},
                      // Not one literal.
                      JsonCase{"", std::nullopt}, JsonCase{"\"", std::nullopt},
                      JsonCase{"abc", std::nullopt}, JsonCase{R"("a"b")", std::nullopt},
                      JsonCase{R"("a\")", std::nullopt}, JsonCase{R"("\x41")", std::nullopt},
                      JsonCase{R"("\u12")", std::nullopt}, JsonCase{R"("\u12g4")", std::nullopt},
                      JsonCase{"\"a\nb\"", std::nullopt}, JsonCase{"\"\xFF\"", std::nullopt},
                      JsonCase{"\"\xED\xA0\x80\"", std::nullopt},
                      JsonCase{"\"\xC3\"", std::nullopt}, JsonCase{R"(1)", std::nullopt},
                      JsonCase{R"({"a":1})", std::nullopt}));

}  // namespace

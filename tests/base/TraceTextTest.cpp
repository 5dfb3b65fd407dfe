/*
 * Checks the escaping that turns arbitrary bytes into one line of valid text. Well-formed UTF-8
 * passes unchanged, while control characters and malformed bytes become visible escapes, so a
 * message cannot start a line of its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/TraceText.h"

namespace {

TEST(TraceText, KeepsOneMessageOnOneLineAndValidTextAsItIs) {
    struct Case {
        const char* name;
        std::string in, out;
    };
    // Malformed sequences are escaped byte by byte. The explicit length of 3 keeps the zero byte
    // in its string, where conversion from a plain literal would stop at it.
    const Case cases[] = {
        {"plain JSON", R"({"m":1,"s":3})", R"({"m":1,"s":3})"},
        {"Chinese stays", "控制台", "控制台"},
        {"line breaks cannot forge a line", "a\npid:1 json:x\r\t", "a\\npid:1 json:x\\r\\t"},
        {"other controls and DEL", std::string("a\x01\x1b\x7f", 4), "a\\x01\\x1B\\x7F"},
        {"a zero byte", std::string("a\0b", 3), "a\\x00b"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"a cut sequence at the end", "\xE6\x8E", "\\xE6\\x8E"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"an encoded surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"four-byte emoji stays", "\xF0\x9F\x94\x94", "\xF0\x9F\x94\x94"},
    };
    for (const Case& c : cases) EXPECT_EQ(TraceText(c.in), c.out) << c.name;
}

}  // namespace

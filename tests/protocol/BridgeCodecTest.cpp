/*
 * Checks both halves of a message's way: packing text into a fixed buffer described by an
 * envelope, unpacking the envelope into text, and parsing that text into the numbers m and s.
 * Tables drive each step, and separate tests chain all three to show what becomes of a text that
 * fits, one that is cut and an empty one. Packing cuts a long text without an error, so it is the
 * parser that refuses the remains.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "protocol/BridgeCodec.h"

namespace {

// One text and what parsing makes of it. For a rejected text m and s aren't compared, so the table
// holds zeros there.
struct ParseCase {
    const char* name;
    std::string text;
    bool accepted;
    int m;
    int s;
};

class ParseBridgeMessageTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseBridgeMessageTest, TakesMAndSOrRejects) {
    const ParseCase& c = GetParam();
    // No accepted case expects -7, so the value shows whether the parser wrote to its outputs.
    int m = -7;
    int s = -7;
    ASSERT_EQ(ParseBridgeMessage(c.text.c_str(), &m, &s), c.accepted) << c.text;
    if (c.accepted) {
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(s, c.s);
    } else {
        EXPECT_EQ(m, -7) << "no partial result on rejection";
        EXPECT_EQ(s, -7);
    }
}

// Member names match in either case and the first match in the text wins: with "M":10000 before
// "m":1, m is 10000. Parsing ends with the first complete object, so text behind it does no harm,
// while an object that lacks its closing brace is rejected. Numbers lose their fraction towards
// zero and stop at the limits of int.
const ParseCase kParseCases[] = {
    {"Minimise", R"({"m":1,"s":3})", true, 1, 3},
    {"CapitalNames", R"({"M":1,"S":3})", true, 1, 3},
    {"WhitespaceAndOtherMembers", " \n{\"x\":\"y\", \"s\": 5, \"m\": 1, \"z\": [1]}", true, 1, 5},
    {"NonAsciiMember", "{\"m\":1,\"s\":2,\"t\":\"\xe6\x96\xb0\xe5\x8d\x95\"}", true, 1, 2},
    {"DigitAsString", R"({"m":"1","s":3})", false, 0, 0},
    {"LiteralTrue", R"({"m":true,"s":3})", false, 0, 0},
    {"NullMember", R"({"m":1,"s":null})", false, 0, 0},
    {"ObjectMember", R"({"m":{},"s":3})", false, 0, 0},
    {"FractionsTruncate", R"({"m":1.9,"s":3.7})", true, 1, 3},
    {"NegativeFractionTruncatesToZero", R"({"m":-0.5,"s":3})", true, 0, 3},
    {"Exponent", R"({"m":1e4,"s":3})", true, 10000, 3},
    {"NegativeNumbers", R"({"m":-1,"s":-3})", true, -1, -3},
    {"Int32Limits", R"({"m":2147483647,"s":-2147483648})", true, INT_MAX, INT_MIN},
    // 2^32 + 1 and -(2^32 - 1) would alias 1 under a modular conversion.
    {"OutOfRangeSaturates", R"({"m":4294967297,"s":-4294967295})", true, INT_MAX, INT_MIN},
    {"HugeExponent", R"({"m":1e300,"s":3})", true, INT_MAX, 3},
    {"FirstDuplicateWins", R"({"m":1,"s":3,"m":2})", true, 1, 3},
    {"DuplicateDifferingInCase", R"({"M":10000,"m":1,"s":3})", true, 10000, 3},
    {"TrailingObject", R"({"m":1,"s":2}{"m":9,"s":9})", true, 1, 2},
    {"TrailingText", R"({"m":1,"s":4} and then some)", true, 1, 4},
    {"TopLevelArray", "[1,3]", false, 0, 0},
    {"TopLevelNumber", "1", false, 0, 0},
    {"MissingS", R"({"m":1})", false, 0, 0},
    {"MissingSWithNotifyGroup", R"({"m":10000})", false, 0, 0},
    {"MissingM", R"({"s":3})", false, 0, 0},
    {"NotJson", "minimise please", false, 0, 0},
    {"CutObject", R"({"m":1,"s":3)", false, 0, 0},
    {"Empty", "", false, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, ParseBridgeMessageTest, ::testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A valid message padded with a string member to exactly `length` bytes.
std::string MessageOfLength(size_t length) {
    // The head has 20 bytes and the tail 2, so length must be at least 22; a smaller one would
    // wrap the unsigned subtraction below. For 255 the padding is 233 bytes.
    const std::string head = R"({"m":1,"s":2,"pad":")";
    const std::string tail = "\"}";
    return head + std::string(length - head.size() - tail.size(), 'x') + tail;
}

// A text and the block size expected for it, with the ending zero counted.
struct PackCase {
    const char* name;
    std::string text;
    uint32_t cbData;
};

class PackBridgeCopyDataTest : public ::testing::TestWithParam<PackCase> {};

// Checks the envelope, the bytes in the buffer and then the way back, where unpacking must return
// just what was packed.
TEST_P(PackBridgeCopyDataTest, CarriesAtMost255BytesAndAZero) {
    const PackCase& c = GetParam();
    char buffer[BRIDGE_BUFFER_SIZE];
    // Filled with a byte other than zero, so that whatever packing leaves untouched is noticed by
    // the check for zeros below.
    std::memset(buffer, 'J', sizeof buffer);
    CopyDataEnvelope envelope{};
    PackBridgeCopyData(c.text.c_str(), buffer, &envelope);

    EXPECT_EQ(envelope.dwData, BRIDGE_COPYDATA_ID);
    EXPECT_EQ(envelope.cbData, c.cbData);
    EXPECT_EQ(envelope.lpData, static_cast<const void*>(buffer));
    // The last byte of the block is the ending zero and not part of the text.
    const std::string sent(buffer, c.cbData - 1);
    EXPECT_EQ(sent, c.text.substr(0, c.cbData - 1));
    // The rest of the buffer must be cleared too, not just the one byte that ends the text: after
    // the 13 characters of the short case, zeros run from index 13 to the end.
    for (int i = c.cbData - 1; i < BRIDGE_BUFFER_SIZE; ++i) EXPECT_EQ(buffer[i], '\0') << i;

    const std::optional<std::string> received = UnpackBridgeCopyData(envelope);
    ASSERT_TRUE(received.has_value());
    EXPECT_EQ(*received, sent);
}

// A text of 255 bytes fits whole and gives 255 + 1 = 256. One of 256 bytes loses its last byte and
// gives 256 as well. In the last case the text is passed as a C string, so only the 13 bytes
// before its inner zero are packed.
const PackCase kPackCases[] = {
    {"Short", R"({"m":1,"s":3})", 14},
    {"Empty", "", 1},
    {"Exactly255Bytes", MessageOfLength(255), 256},
    {"Exactly256Bytes", MessageOfLength(256), 256},
    {"Over255BytesIsCut", MessageOfLength(300), 256},
    {"StopsAtFirstZero", std::string("{\"m\":1,\"s\":3}\0{\"m\":9}", 22), 14},
};

INSTANTIATE_TEST_SUITE_P(Cases, PackBridgeCopyDataTest, ::testing::ValuesIn(kPackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeCopyData, WholeTextOf255BytesStillParses) {
    char buffer[BRIDGE_BUFFER_SIZE];
    CopyDataEnvelope envelope{};
    PackBridgeCopyData(MessageOfLength(255).c_str(), buffer, &envelope);
    int m = 0;
    int s = 0;
    EXPECT_TRUE(ParseBridgeMessage(UnpackBridgeCopyData(envelope)->c_str(), &m, &s));
    EXPECT_EQ(m, 1);
    EXPECT_EQ(s, 2);
}

// The first 255 of the 300 bytes end within the padding, so the closing quote and brace are lost
// and the parser sees an unfinished object.
TEST(BridgeCopyData, TextCutAt255BytesIsRejectedByTheReceiver) {
    char buffer[BRIDGE_BUFFER_SIZE];
    CopyDataEnvelope envelope{};
    PackBridgeCopyData(MessageOfLength(300).c_str(), buffer, &envelope);
    int m = 0;
    int s = 0;
    EXPECT_FALSE(ParseBridgeMessage(UnpackBridgeCopyData(envelope)->c_str(), &m, &s));
}

// An empty text is still a block of the bridge: unpacking yields an empty string, not nullopt, and
// the parser is what refuses it.
TEST(BridgeCopyData, EmptyTextTravelsAsOneZeroAndIsRejected) {
    char buffer[BRIDGE_BUFFER_SIZE];
    CopyDataEnvelope envelope{};
    PackBridgeCopyData("", buffer, &envelope);
    EXPECT_EQ(envelope.cbData, 1u);
    int m = 0;
    int s = 0;
    EXPECT_FALSE(ParseBridgeMessage(UnpackBridgeCopyData(envelope)->c_str(), &m, &s));
}

// In text, nullopt means that the block isn't the bridge's, while an empty string means a bridge
// block without text.
struct UnpackCase {
    const char* name;
    uintptr_t dwData;
    const char* block;
    uint32_t cbData;
    std::optional<std::string> text;
};

class UnpackBridgeCopyDataTest : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackBridgeCopyDataTest, ReadsUpToTheFirstZeroWithinTheBlock) {
    const UnpackCase& c = GetParam();
    EXPECT_EQ(UnpackBridgeCopyData(CopyDataEnvelope{c.dwData, c.cbData, c.block}), c.text);
}

// The identifier decides first. After that the text ends at the first zero or at cbData, whichever
// comes sooner: "ab\0cd" with size 5 gives "ab", and "abcdef" with size 4 gives "abcd". A null
// block or a size of zero gives an empty text.
const UnpackCase kUnpackCases[] = {
    {"Bridge", 1, "{\"m\":1,\"s\":3}", 14, "{\"m\":1,\"s\":3}"},
    {"OtherIdentifier", 2, "{\"m\":1,\"s\":3}", 14, std::nullopt},
    {"IdentifierZero", 0, "{\"m\":1,\"s\":3}", 14, std::nullopt},
    {"StopsAtZeroInsideBlock", 1, "ab\0cd", 5, "ab"},
    {"NullBlock", 1, nullptr, 14, ""},
    {"ZeroSize", 1, "abc", 0, ""},
    {"NoZeroWithinBlockTakesExactlyCbData", 1, "abcdef", 4, "abcd"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnpackBridgeCopyDataTest, ::testing::ValuesIn(kUnpackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UnpackBridgeCopyData, BlockWithoutZeroIsTakenWholeAndNotReadPast) {
    // On the heap and exactly cbData long, so that a read past it is caught by
    // the address sanitizer instead of finding some zero by luck.
    const std::vector<char> block(BRIDGE_BUFFER_SIZE, 'x');
    const CopyDataEnvelope envelope{BRIDGE_COPYDATA_ID, BRIDGE_BUFFER_SIZE, block.data()};
    EXPECT_EQ(UnpackBridgeCopyData(envelope), std::string(BRIDGE_BUFFER_SIZE, 'x'));
}

}  // namespace

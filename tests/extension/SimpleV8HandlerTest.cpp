/*
 * Drives the page-call handler with a scripted host link and checks the returned bool, the text
 * written to stderr and the envelopes offered. CallOnce runs a single call under stderr capture;
 * the two parameterised suites and the single tests feed it page texts. The script in `takers` has
 * to be filled before the call, because the handler asks the link during Execute. Afterwards
 * `offered` and `waits` on the same link show what went out and whether the handler waited.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/extension/RecordingHostLink.h"
#include "tests/support/StderrCapture.h"
#include "web-extension/SimpleV8Handler.h"

namespace {

std::string Pid() {
    return std::to_string(getpid());
}

// Takes one byte more than the text, the zero that c_str() guarantees, so the 13 bytes of
// kMinimise become a block of 14.
std::string Bytes(const std::string& text) {
    return std::string(text.c_str(), text.size() + 1);
}

struct Outcome {
    bool result;
    std::string trace;
};

Outcome CallOnce(RecordingHostLink& link, const std::string& name, size_t argumentCount,
                 const std::optional<std::string>& text) {
    CSimpleV8Handler handler(link);
    // The capture has to start before Execute and finish after it, so that the trace holds the
    // output of this one call.
    StderrCapture capture;
    // An absent text is passed as a null pointer, which is how the handler is told that the
    // argument is missing or is not a string.
    const bool result = handler.Execute(name, argumentCount, text ? &*text : nullptr);
    return {result, capture.Finish()};
}

struct IgnoredCall {
    // Becomes the test's name suffix, where gtest accepts only letters, digits and underscores and
    // wants no duplicates.
    const char* label;
    std::string name;
    size_t argumentCount;
    std::optional<std::string> text;
};

class IgnoredCallTest : public ::testing::TestWithParam<IgnoredCall> {};

TEST_P(IgnoredCallTest, DoesNothingAndReportsTheCallUnhandled) {
    const IgnoredCall& c = GetParam();
    RecordingHostLink link;
    link.takers = {0x1c00005};
    const Outcome outcome = CallOnce(link, c.name, c.argumentCount, c.text);
    EXPECT_FALSE(outcome.result);
    EXPECT_EQ(outcome.trace, "");
    EXPECT_TRUE(link.offered.empty());
}

const std::string kMinimise = R"({"m":1,"s":3})";

// Together the cases fix what counts as a page call: the name b2c, exactly one argument, and a
// text that is a JSON object with an `s`. An `m` of 10000 does not make up for a missing `s`.
INSTANTIATE_TEST_SUITE_P(
    PageFunction, IgnoredCallTest,
    ::testing::Values(IgnoredCall{"OtherName", "B2C", 1, kMinimise},
                      IgnoredCall{"EmptyName", "", 1, kMinimise},
                      IgnoredCall{"NoArgument", "b2c", 0, std::nullopt},
                      IgnoredCall{"TwoArguments", "b2c", 2, kMinimise},
                      IgnoredCall{"ObjectInsteadOfText", "b2c", 1, std::nullopt},
                      IgnoredCall{"NotJson", "b2c", 1, "minimise please"},
                      IgnoredCall{"EmptyText", "b2c", 1, ""},
                      IgnoredCall{"MissingS", "b2c", 1, R"({"m":1})"},
                      IgnoredCall{"NotifyWithoutS", "b2c", 1, R"({"m":10000})"},
                      IgnoredCall{"ArrayAtTop", "b2c", 1, "[1,3]"}),
    [](const ::testing::TestParamInfo<IgnoredCall>& info) { return info.param.label; });

// This message counts as handled although nothing is offered, so its trace line has no Hwnd part
// at all, unlike the Hwnd:0 of an offer nobody took.
TEST(PageCallHandler, NotificationWithoutSoundIsTracedAndNotSent) {
    RecordingHostLink link;
    link.takers = {0x1c00005};
    const std::string text = R"({"m":10000,"s":1})";
    const Outcome outcome = CallOnce(link, "b2c", 1, text);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.trace, "Pid:" + Pid() + " json:" + text + " len:17\n");
    EXPECT_TRUE(link.offered.empty());
}

struct ForwardCase {
    const char* label;
    std::string text;
    std::string sentBlock;  // what the host receives, terminating zero included
};

class ForwardTest : public ::testing::TestWithParam<ForwardCase> {};

TEST_P(ForwardTest, OffersThePackedTextAndTracesTheWindowThatTookIt) {
    const ForwardCase& c = GetParam();
    RecordingHostLink link;
    link.takers = {0x3a0000b};
    const Outcome outcome = CallOnce(link, "b2c", 1, c.text);
    EXPECT_TRUE(outcome.result);
    // The handle is printed as uppercase hex without a prefix, 0x3a0000b as 3A0000B, and len
    // counts the page text without the terminating zero.
    EXPECT_EQ(outcome.trace, "Pid:" + Pid() + " Hwnd:3A0000B json:" + c.text +
                                 " len:" + std::to_string(c.text.size()) + "\n");
    ASSERT_EQ(link.offered.size(), 1u);
    EXPECT_EQ(link.offered[0].dwData, 1u);
    EXPECT_EQ(link.offered[0].cbData, c.sentBlock.size());
    EXPECT_EQ(link.offered[0].block, c.sentBlock);
    EXPECT_EQ(link.waits, 1);
}

// Builds valid JSON of exactly 300 bytes: the prefix takes 20 and the closing quote and brace 2,
// which leaves 278 for the padding.
std::string LongMessage() {
    std::string text = R"({"m":1,"s":2,"pad":")";
    text += std::string(300 - text.size() - 2, 'x');
    return text + "\"}";
}

INSTANTIATE_TEST_SUITE_P(
    PageFunction, ForwardTest,
    ::testing::Values(
        ForwardCase{"Minimise", kMinimise, Bytes(kMinimise)},
        ForwardCase{"NonAsciiTravelsUnchanged",
                    "{\"m\":1,\"s\":5,\"who\":\"\xe6\x96\xb0\xe8\xae\xa2\xe5\x8d\x95 \xc3\xa9\"}",
                    Bytes("{\"m\":1,\"s\":5,\"who\":\"\xe6\x96\xb0\xe8\xae\xa2\xe5\x8d\x95 "
                          "\xc3\xa9\"}")},
        ForwardCase{"LongTextIsCutTo255Bytes", LongMessage(), Bytes(LongMessage().substr(0, 255))},
        ForwardCase{"UnknownCommandsStillTravel", R"({"m":7,"s":99})", Bytes(R"({"m":7,"s":99})")}),
    [](const ::testing::TestParamInfo<ForwardCase>& info) { return info.param.label; });

// The cut applies to the block only: the trace still says 300, while the host gets 255 bytes plus
// the zero, 256 in all.
TEST(PageCallHandler, LongTextTraceShowsItsFullLength) {
    RecordingHostLink link;
    link.takers = {0x200001};
    const Outcome outcome = CallOnce(link, "b2c", 1, LongMessage());
    EXPECT_NE(outcome.trace.find(" len:300\n"), std::string::npos) << outcome.trace;
    ASSERT_EQ(link.offered.size(), 1u);
    EXPECT_EQ(link.offered[0].cbData, 256u);
}

TEST(PageCallHandler, NotTakenTracesHandleZeroAndWaitsForNothing) {
    RecordingHostLink link;
    const Outcome outcome = CallOnce(link, "b2c", 1, kMinimise);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.trace, "Pid:" + Pid() + " Hwnd:0 json:" + kMinimise + " len:13\n");
    EXPECT_EQ(link.offered.size(), 1u);
    EXPECT_EQ(link.waits, 0);
}

// An id of 0 is still a taken offer, because the optional holds a value. The trace looks the same
// as for an untaken one, so only the wait tells the two apart.
TEST(PageCallHandler, TakenByAWindowWithoutIdTracesHandleZeroAndWaits) {
    RecordingHostLink link;
    link.takers = {HostWindowId{0}};
    const Outcome outcome = CallOnce(link, "b2c", 1, kMinimise);
    EXPECT_EQ(outcome.trace, "Pid:" + Pid() + " Hwnd:0 json:" + kMinimise + " len:13\n");
    EXPECT_EQ(link.waits, 1);
}

// The length is 13 + 1 + 4 = 18, yet both the traced JSON and the sent block stop at the zero,
// after 13 bytes of text.
TEST(PageCallHandler, TextWithZeroCharacterIsTracedWithItsWholeLengthAndSentUpToTheZero) {
    RecordingHostLink link;
    link.takers = {0x400002};
    const std::string text = kMinimise + std::string(1, '\0') + "tail";
    const Outcome outcome = CallOnce(link, "b2c", 1, text);
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.trace, "Pid:" + Pid() + " Hwnd:400002 json:" + kMinimise + " len:18\n");
    ASSERT_EQ(link.offered.size(), 1u);
    EXPECT_EQ(link.offered[0].block, Bytes(kMinimise));
}

}  // namespace

#include <gtest/gtest.h>

#include "protocol/BridgeChannelCodec.h"

TEST(BridgeChannelReply, AHandledCallCarriesItsWindowAndResultInOnePacket) {
    const std::string packet = EncodeChannelHandled({0x4a00007, -3});
    EXPECT_EQ(packet.size(), kChannelReplyMax);
    const std::optional<ChannelHandled> handled = DecodeChannelHandled(packet);
    ASSERT_TRUE(handled);
    EXPECT_EQ(handled->window, 0x4a00007u);
    EXPECT_EQ(handled->result, -3);
    // Neither of the two-step replies reads as one.
    EXPECT_FALSE(DecodeChannelHandled(EncodeChannelTaken({true, 0x4a00007})));
    EXPECT_FALSE(DecodeChannelHandled(EncodeChannelAnswer(1)));
    EXPECT_FALSE(DecodeChannelTaken(packet));
}

TEST(BridgeChannelReply, OnlyTheExitCommandIsAnsweredAsTakenBeforeItRuns) {
    const struct {
        const char* text;
        bool onePacket;
    } cases[] = {
        {R"({"m":1,"s":1})", false},     // exit: the host ends before it could answer
        {R"({"m":1,"s":2})", true},      // maximise or restore
        {R"({"m":1,"s":3})", true},      // minimise
        {R"({"m":1,"s":5})", true},      // caption look
        {R"({"m":10000,"s":3})", true},  // a sound's message that reached the host
        {R"({"m":1,"s":99})", true},     // nothing to do
        {"not json", true},              // traced and refused at once
    };
    for (const auto& c : cases) {
        const ChannelRequest request{1, std::string(c.text) + '\0'};
        EXPECT_EQ(AnsweredInOnePacket(request), c.onePacket) << c.text;
    }
}

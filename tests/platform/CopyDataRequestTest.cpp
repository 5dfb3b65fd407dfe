#include <gtest/gtest.h>

#include <string>

#include "platform/CopyDataRequest.h"

namespace {

constexpr unsigned long kRequest = 300, kBlock = 301, kRoot = 0x2a5, kHost = 0x600003;
constexpr CopyDataAtomIds kAtoms{kRequest, kBlock};

ClientMessageFields Message(long sender, long property = kBlock, long cbData = 14, int format = 32,
                            unsigned long type = kRequest) {
    return {kHost, type, format, {sender, property, 1, cbData, 9}};
}

TEST(CopyDataRequest, IsSortedFromTheClientMessageAlone) {
    struct Case {
        const char* name;
        ClientMessageFields message;
        RequestKind kind;
    };
    const Case cases[] = {
        {"a request", Message(0x800001), RequestKind::Request},
        {"another message type", Message(0x800001, kBlock, 14, 32, 999), RequestKind::NotARequest},
        {"format 8", Message(0x800001, kBlock, 14, 8), RequestKind::Malformed},
        {"sender None / PointerWindow", Message(0), RequestKind::Malformed},
        {"sender InputFocus", Message(1), RequestKind::Malformed},
        {"sender the root", Message(kRoot), RequestKind::Malformed},
        {"sender outside the id space", Message(0x20000000), RequestKind::Malformed},
        {"sender sign-extended", Message(-1), RequestKind::Malformed},
        {"a foreign property", Message(0x800001, 39), RequestKind::Malformed},
        {"a block larger than carried", Message(0x800001, kBlock, 257), RequestKind::Malformed},
        {"the largest block", Message(0x800001, kBlock, 256), RequestKind::Request},
    };
    for (const Case& c : cases) {
        CopyDataRequest request{};
        EXPECT_EQ(ExamineCopyDataMessage(c.message, kAtoms, kRoot, &request), c.kind) << c.name;
    }
    CopyDataRequest request{};
    ASSERT_EQ(ExamineCopyDataMessage(Message(0x800001), kAtoms, kRoot, &request),
              RequestKind::Request);
    EXPECT_EQ(request.target, kHost);
    EXPECT_EQ(request.sender, 0x800001u);
    EXPECT_EQ(request.dwData, 1u);
    EXPECT_EQ(request.cbData, 14u);
    EXPECT_EQ(request.serial, 9u);
}

TEST(CopyDataRequest, HandsOverOnlyABlockThatCarriesTheCredential) {
    const std::string credential = "0123456789abcdef0123456789abcdef";
    const std::string text = R"({"m":1,"s":3})";
    const CopyDataRequest request{kHost, 0x800001, 1, static_cast<uint32_t>(text.size()), 9};
    struct Case {
        const char* name;
        std::string bytes;
        unsigned long type;
        int format;
        unsigned long remaining;
        bool handed;
    };
    const Case cases[] = {
        {"credential and block", credential + text, kBlock, 8, 0, true},
        {"no credential", text, kBlock, 8, 0, false},
        {"another credential", std::string(32, '0') + text, kBlock, 8, 0, false},
        {"credential cut short", credential.substr(1) + text, kBlock, 8, 0, false},
        {"one byte more than announced", credential + text + "x", kBlock, 8, 0, false},
        {"not read to its end", credential + text, kBlock, 8, 4, false},
        {"another type", credential + text, 31, 8, 0, false},
        {"format 16", credential + text, kBlock, 16, 0, false},
    };
    for (const Case& c : cases) {
        const BlockProperty property{c.type, c.format, c.bytes.size(), c.remaining,
                                     reinterpret_cast<const unsigned char*>(c.bytes.data())};
        const auto block = ExamineCopyDataBlock(property, request, kBlock, credential);
        EXPECT_EQ(block.has_value(), c.handed) << c.name;
        if (block) {
            EXPECT_EQ(*block, text) << c.name;
        }
    }
    const BlockProperty none{0, 0, 0, 0, nullptr};
    EXPECT_FALSE(ExamineCopyDataBlock(none, request, kBlock, credential));
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/CopyDataTransport.h"
#include "protocol/BridgeCodec.h"
#include "tests/support/CopyDataRecorder.h"
#include "tests/support/ReceiverThread.h"
#include "tests/support/TestDisplay.h"
#include "tests/transport/HandMadeSender.h"
#include "tests/transport/HangGuard.h"

namespace {

const std::string kMessage = "{\"m\":1,\"s\":3}" + std::string(1, '\0');
const std::string kOversized(300, 'x');

struct MalformedCase {
    const char* name;
    const char* property;  // named in the request
    const char* type;      // of the property set beforehand, or none
    int format;
    std::string bytes;
    uint32_t cbData;
    bool propertyKept;  // a foreign property must survive the request
};

class MalformedRequestTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedRequestTest, IsDroppedAndAnsweredWithZero) {
    const MalformedCase& c = GetParam();
    CopyDataRecorder recorder(42);
    ReceiverThread receiver([&recorder](Display* display, Window, const XEvent& event) {
        recorder.HandleEvent(display, event);
    });
    TestDisplay display;
    HangGuard guard;
    HandMadeSender sender(display);

    const Atom property = sender.Intern(c.property);
    if (c.type != nullptr) sender.SetProperty(property, sender.Intern(c.type), c.format, c.bytes);
    sender.Request(receiver.window(), sender.window(), property, c.cbData, 7);

    EXPECT_EQ(sender.AwaitReply(7), 0);
    EXPECT_TRUE(recorder.received().empty());
    EXPECT_EQ(sender.HasProperty(property), c.propertyKept);
}

const MalformedCase kMalformedCases[] = {
    {"NoBlock", kCopyDataBlockAtom, nullptr, 8, "", 14, false},
    {"WrongType", kCopyDataBlockAtom, "STRING", 8, kMessage, 14, false},
    {"WrongFormat", kCopyDataBlockAtom, kCopyDataBlockAtom, 16, kMessage, 14, false},
    {"Oversized", kCopyDataBlockAtom, kCopyDataBlockAtom, 8, kOversized, 300, false},
    {"OversizedButAnnouncedSmall", kCopyDataBlockAtom, kCopyDataBlockAtom, 8, kOversized, 256,
     false},
    {"SizeOtherThanAnnounced", kCopyDataBlockAtom, kCopyDataBlockAtom, 8, kMessage, 10, false},
    {"ForeignProperty", "WM_NAME", "STRING", 8, "keep me", 7, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, MalformedRequestTest, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedRequest, BogusSenderWindowIsDroppedAndTheHostKeepsWorking) {
    CopyDataRecorder recorder(42);
    ReceiverThread receiver([&recorder](Display* display, Window, const XEvent& event) {
        recorder.HandleEvent(display, event);
    });
    TestDisplay display;
    HangGuard guard;
    HandMadeSender sender(display);

    const Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display.get()), 0, 0, 5, 5, 0, 0, 0);
    XDestroyWindow(display, gone);
    const Atom block = sender.Intern(kCopyDataBlockAtom);
    sender.Request(receiver.window(), gone, block, 14, 1);
    sender.Request(receiver.window(), DefaultRootWindow(display.get()), block, 14, 2);
    sender.Request(receiver.window(), sender.window(), block, 14, 3, 8);
    // Requests are handled in order: this answer comes after the ones above.
    sender.Request(receiver.window(), sender.window(), block, 14, 4);
    EXPECT_EQ(sender.AwaitReply(4), 0);
    EXPECT_TRUE(recorder.received().empty());

    long reply = 0;
    ASSERT_EQ(SendCopyData(display, receiver.window(),
                           CopyDataEnvelope{BRIDGE_COPYDATA_ID, 14, kMessage.data()}, &reply),
              CopyDataSendResult::Replied);
    EXPECT_EQ(reply, 42);
    const auto received = recorder.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes, kMessage);
}

TEST(MalformedRequest, EventsThatAreNoRequestsArePassedOn) {
    TestDisplay display;
    XEvent key{};
    key.type = KeyPress;
    XEvent other{};
    other.xclient.type = ClientMessage;
    other.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    other.xclient.format = 32;
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.message_type = XInternAtom(display, kCopyDataReplyAtom, False);
    reply.xclient.format = 32;

    for (const XEvent& event : {key, other, reply}) {
        bool called = false;
        EXPECT_FALSE(HandleCopyDataRequest(display, event, [&called](const CopyDataEnvelope&) {
            called = true;
            return 1L;
        }));
        EXPECT_FALSE(called);
    }
}

}  // namespace

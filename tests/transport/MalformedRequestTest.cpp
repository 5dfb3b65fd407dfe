/*
 * Checks that a receiver drops malformed copy-data requests without answering and still serves the
 * next valid one. Hand-made requests and a valid send go over one connection to a receiver on its
 * own thread, so the server keeps their order and the valid reply marks the point where the bad
 * requests are done. The recorder then shows what was accepted, and the hand-made window shows
 * whether a reply or a property is left.
 */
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

// Thirteen characters of JSON and a terminating zero make the 14 bytes that the valid sends
// announce.
const std::string kMessage = "{\"m\":1,\"s\":3}" + std::string(1, '\0');
const std::string kOversized(300, 'x');
// What the receiver expects before every block.
const std::string kCredential = "0123456789abcdef0123456789abcdef";

struct MalformedCase {
    const char* name;
    const char* property;  // named in the request
    const char* type;      // of the property set beforehand, or none
    int format;
    std::string bytes;
    uint32_t cbData;
    bool propertyKept;  // what the receiver never read to its end stays
};

class MalformedRequestTest : public ::testing::TestWithParam<MalformedCase> {};

// Requests are handled in order, so once a valid request that followed has
// its answer, the malformed one has had its turn: it must have none.
TEST_P(MalformedRequestTest, IsDroppedUnansweredAndTheNextRequestIsServed) {
    const MalformedCase& c = GetParam();
    // Declared before the receiver, whose callback holds a reference to it, so it is destroyed
    // after it. The 42 is the answer a valid request gets.
    CopyDataRecorder recorder(42, kCredential);
    ReceiverThread receiver([&recorder](Display* display, Window, const XEvent& event) {
        recorder.HandleEvent(display, event);
    });
    TestDisplay display;
    HangGuard guard;
    HandMadeSender sender(display);

    const Atom property = sender.Intern(c.property);
    // The property has to be in place before the request that names it. A null type leaves the
    // window without one.
    if (c.type != nullptr) sender.SetProperty(property, sender.Intern(c.type), c.format, c.bytes);
    sender.Request(receiver.window(), sender.window(), property, c.cbData, 7);

    long reply = 0;
    ASSERT_EQ(CopyDataSender(display).Send(
                  receiver.window(), kCredential,
                  CopyDataEnvelope{BRIDGE_COPYDATA_ID, 14, kMessage.data()}, &reply),
              CopyDataSendResult::Replied);
    EXPECT_EQ(reply, 42);
    // Looks only at the hand-made window, which the valid send was not given, so that send's own
    // reply cannot be mistaken for one to the malformed request.
    EXPECT_FALSE(sender.HasAnyReply());
    ASSERT_EQ(recorder.received().size(), 1u);
    EXPECT_EQ(recorder.received()[0].bytes, kMessage);
    // A block that was read to its end is deleted by the receiver; one refused earlier, or a
    // property that is no block, must still be there.
    EXPECT_EQ(sender.HasProperty(property), c.propertyKept);
}

// A well-formed block is the 32-byte credential followed by the message, while `cbData` counts the
// message alone: 46 bytes in the property, 14 announced. The rows depart from that in different
// ways. In SizeOtherThanAnnounced, 14 bytes follow the credential but 10 are announced. In
// ForeignProperty the announced 7 matches the length of the text, yet the property is not the
// block atom and must survive. NoBlock expects false simply because nothing was ever set.
const MalformedCase kMalformedCases[] = {
    {"NoBlock", kCopyDataBlockAtom, nullptr, 8, "", 14, false},
    {"WrongType", kCopyDataBlockAtom, "STRING", 8, kCredential + kMessage, 14, false},
    {"WrongFormat", kCopyDataBlockAtom, kCopyDataBlockAtom, 16, kCredential + kMessage, 14, false},
    {"NoCredential", kCopyDataBlockAtom, kCopyDataBlockAtom, 8, kMessage, 14, false},
    {"WrongCredential", kCopyDataBlockAtom, kCopyDataBlockAtom, 8, std::string(32, 'f') + kMessage,
     14, false},
    // Refused from the request alone: the property is never read.
    {"AnnouncedOversized", kCopyDataBlockAtom, kCopyDataBlockAtom, 8, kCredential + kOversized, 300,
     true},
    // Not read to its end, so not deleted either.
    {"OversizedButAnnouncedSmall", kCopyDataBlockAtom, kCopyDataBlockAtom, 8,
     kCredential + kOversized, 256, true},
    {"SizeOtherThanAnnounced", kCopyDataBlockAtom, kCopyDataBlockAtom, 8, kCredential + kMessage,
     10, false},
    {"ForeignProperty", "WM_NAME", "STRING", 8, "keep me", 7, true},
};

// The case name becomes part of the test's name, so it must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedRequestTest, ::testing::ValuesIn(kMalformedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MalformedRequest, BogusSendersAreDroppedUnansweredAndTheHostKeepsWorking) {
    CopyDataRecorder recorder(42, kCredential);
    ReceiverThread receiver([&recorder](Display* display, Window, const XEvent& event) {
        recorder.HandleEvent(display, event);
    });
    TestDisplay display;
    HangGuard guard;
    HandMadeSender sender(display);

    const Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display.get()), 0, 0, 5, 5, 0, 0, 0);
    // Destroyed over the same connection that sends the requests, so the server has dropped the
    // window before the receiver can see its id.
    XDestroyWindow(display, gone);
    const Atom block = sender.Intern(kCopyDataBlockAtom);
    // Ids that the server would resolve to some other window, a window that
    // has gone, a wrong format, a sender without a block.
    for (const Window bogus : {Window{0}, Window{1}, DefaultRootWindow(display.get()), gone})
        sender.Request(receiver.window(), bogus, block, 14, 1);
    // Here the window is real and only the event's format, 8 instead of 32, is wrong.
    sender.Request(receiver.window(), sender.window(), block, 14, 3, 8);
    // The format is right this time, but no block was ever set on this window.
    sender.Request(receiver.window(), sender.window(), block, 14, 4);

    long reply = 0;
    ASSERT_EQ(CopyDataSender(display).Send(
                  receiver.window(), kCredential,
                  CopyDataEnvelope{BRIDGE_COPYDATA_ID, 14, kMessage.data()}, &reply),
              CopyDataSendResult::Replied);
    EXPECT_EQ(reply, 42);
    EXPECT_FALSE(sender.HasAnyReply());
    const auto received = recorder.received();
    // The single entry is the valid message, so none of the six bogus requests reached the
    // recorder's list.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].bytes, kMessage);
}

// The events are built locally and never sent. The two client messages have a request's type and
// format, so the message type alone has to tell them apart, and the result must be NotARequest so
// that a caller can pass them on.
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
        CopyDataRequest request{};
        EXPECT_EQ(ReadCopyDataRequest(display, event, &request), RequestKind::NotARequest);
    }
}

}  // namespace

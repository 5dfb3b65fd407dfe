/*
 * Sends copy-data blocks through a real X server and checks the outcome: a reply, Failed or
 * HostGone. On the normal path a ReceiverThread passes its events to a CopyDataRecorder, which
 * stores the block and answers, while the test sends from its own TestDisplay connection and then
 * compares the two sides. The other tests offer blocks that must not be sent, or hosts that are
 * missing, destroy their window or are killed while the sender waits.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/CopyDataTransport.h"
#include "protocol/BridgeCodec.h"
#include "tests/support/CopyDataRecorder.h"
#include "tests/support/ReceiverThread.h"
#include "tests/support/TestDisplay.h"
#include "tests/transport/HangGuard.h"

namespace {

// The handler keeps a reference, so the recorder has to be declared before the ReceiverThread: it
// is then destroyed after the thread has been joined.
ReceiverThread::EventHandler Handling(CopyDataRecorder& recorder) {
    return [&recorder](Display* display, Window, const XEvent& event) {
        recorder.HandleEvent(display, event);
    };
}

std::string AllByteValues() {
    std::string bytes(BRIDGE_BUFFER_SIZE, '\0');
    // Starts at 1 so that the zero does not come first: index 0 holds 1, index 254 holds 255, and
    // index 255 would be 256, which is cut to 0. A transport that stopped at a zero or mangled
    // bytes above 127 would fail the comparison.
    for (int i = 0; i < BRIDGE_BUFFER_SIZE; ++i) bytes[i] = static_cast<char>(i + 1);
    return bytes;
}

// One block to send and the reply the host is told to give; `name` becomes the test's suffix, so
// it must be unique and made of letters, digits or underscores.
struct RoundTripCase {
    const char* name;
    uintptr_t dwData;
    std::string block;
    long reply;
};

class CopyDataRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(CopyDataRoundTripTest, HostGetsTheExactBlockAndTheSenderItsReply) {
    const RoundTripCase& c = GetParam();
    CopyDataRecorder recorder(c.reply);
    ReceiverThread receiver(Handling(recorder));
    TestDisplay display;
    HangGuard guard;

    // An empty block is sent as a null pointer with size 0, which is valid, unlike null with a
    // size above 0.
    const CopyDataEnvelope envelope{c.dwData, static_cast<uint32_t>(c.block.size()),
                                    c.block.empty() ? nullptr : c.block.data()};
    // Not a reply that occurs in the table, so a Send that leaves the variable alone is noticed.
    long reply = 12345;
    ASSERT_EQ(CopyDataSender(display).Send(receiver.window(), "", envelope, &reply),
              CopyDataSendResult::Replied);
    EXPECT_EQ(reply, c.reply);

    // Needs no polling: the recorder stores the block before it returns the reply that Send waited
    // for.
    const auto received = recorder.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].dwData, c.dwData);
    EXPECT_EQ(received[0].cbData, c.block.size());
    EXPECT_EQ(received[0].bytes, c.block);
}

// The explicit length 14 keeps the zero after the 13 characters of text, which a conversion from a
// plain literal would drop. The replies include a negative number and both limits of int, to show
// that sign and range survive the trip.
const RoundTripCase kRoundTripCases[] = {
    {"BridgeMessage", BRIDGE_COPYDATA_ID, std::string("{\"m\":1,\"s\":3}\0", 14), 1},
    {"FullBlock", BRIDGE_COPYDATA_ID, std::string(255, 'x') + '\0', 0},
    {"EveryByteValue", BRIDGE_COPYDATA_ID, AllByteValues(), -5},
    {"OneZeroByte", BRIDGE_COPYDATA_ID, std::string(1, '\0'), 7},
    {"NoBytes", BRIDGE_COPYDATA_ID, std::string(), INT_MAX},
    {"OtherIdentifier", 7, "abc", INT_MIN},
    {"LargestIdentifier", 0xFFFFFFFFu, "abc", 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, CopyDataRoundTripTest, ::testing::ValuesIn(kRoundTripCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CopyDataTransport, ConsecutiveSendsEachGetTheirOwnReply) {
    CopyDataRecorder recorder;
    ReceiverThread receiver(Handling(recorder));
    TestDisplay display;
    HangGuard guard;

    for (int i = 0; i < 20; ++i) {
        // Set before the send, with a new value from 100 to 119 in each round, so an answer left
        // over from an earlier round cannot pass for this one.
        recorder.SetReply(100 + i);
        const std::string text = "message " + std::to_string(i);
        char buffer[BRIDGE_BUFFER_SIZE];
        CopyDataEnvelope envelope{};
        PackBridgeCopyData(text.c_str(), buffer, &envelope);
        long reply = 0;
        ASSERT_EQ(CopyDataSender(display).Send(receiver.window(), "", envelope, &reply),
                  CopyDataSendResult::Replied);
        EXPECT_EQ(reply, 100 + i);
        // Just the text and its zero travel, not the whole buffer: "message 0" arrives as 10
        // bytes.
        EXPECT_EQ(recorder.received().back().bytes, text + '\0');
    }
    EXPECT_EQ(recorder.received().size(), 20u);
}

// Predicate for XCheckIfEvent, whose last argument arrives here as a pointer to the caller's
// Window variable. Xlib forbids calling Xlib functions from such a predicate.
Bool IsEventOf(Display*, XEvent* event, XPointer window) {
    return event->xany.window == *reinterpret_cast<Window*>(window);
}

TEST(CopyDataTransport, LeavesTheCallersOtherEventsQueued) {
    // The host changes its window while handling, as a real one maximising does.
    CopyDataRecorder recorder;
    ReceiverThread receiver([&recorder](Display* display, Window window, const XEvent& event) {
        if (event.type == ClientMessage) {
            XResizeWindow(display, window, 40, 30);
            XMapWindow(display, window);
        }
        recorder.HandleEvent(display, event);
    });
    TestDisplay display;
    HangGuard guard;

    Window own =
        XCreateSimpleWindow(display, DefaultRootWindow(display.get()), 0, 0, 5, 5, 0, 0, 0);
    XEvent mine{};
    mine.xclient.type = ClientMessage;
    mine.xclient.window = own;
    mine.xclient.message_type = XInternAtom(display, "_VARNHOLT_TEST_OWN", False);
    mine.xclient.format = 32;
    // With an empty event mask the server delivers to the client that created the window, so the
    // message comes back on this same connection. The XSync after it brings it into the queue
    // before Send starts reading events.
    XSendEvent(display, own, False, NoEventMask, &mine);
    XSync(display, False);

    char buffer[BRIDGE_BUFFER_SIZE];
    CopyDataEnvelope envelope{};
    PackBridgeCopyData(R"({"m":1,"s":2})", buffer, &envelope);
    ASSERT_EQ(CopyDataSender(display).Send(receiver.window(), "", envelope, nullptr),
              CopyDataSendResult::Replied);

    XSync(display, False);
    XEvent event;
    // Finds the message only if Send left it in the queue while it looked for its own answer.
    ASSERT_TRUE(XCheckIfEvent(display, &event, &IsEventOf, reinterpret_cast<XPointer>(&own)));
    EXPECT_EQ(event.xclient.message_type, mine.xclient.message_type);
    XDestroyWindow(display, own);
}

TEST(CopyDataTransport, BlockTooLargeOrMissingFailsWithoutSending) {
    CopyDataRecorder recorder;
    ReceiverThread receiver(Handling(recorder));
    TestDisplay display;
    HangGuard guard;

    // One byte over the limit; a block of exactly BRIDGE_BUFFER_SIZE is accepted in the
    // EveryByteValue case.
    const std::string big(BRIDGE_BUFFER_SIZE + 1, 'x');
    EXPECT_EQ(
        CopyDataSender(display).Send(
            receiver.window(), "",
            CopyDataEnvelope{BRIDGE_COPYDATA_ID, BRIDGE_BUFFER_SIZE + 1, big.data()}, nullptr),
        CopyDataSendResult::Failed);
    EXPECT_EQ(CopyDataSender(display).Send(
                  receiver.window(), "", CopyDataEnvelope{BRIDGE_COPYDATA_ID, 5, nullptr}, nullptr),
              CopyDataSendResult::Failed);

    // Handled in order, so once this one is answered the others would have been.
    const char text[] = "after";
    ASSERT_EQ(CopyDataSender(display).Send(receiver.window(), "",
                                           CopyDataEnvelope{BRIDGE_COPYDATA_ID, sizeof text, text},
                                           nullptr),
              CopyDataSendResult::Replied);
    // Only "after" was recorded, so neither of the two refused blocks reached the host.
    EXPECT_EQ(recorder.received().size(), 1u);
}

TEST(CopyDataTransport, HostWindowThatNoLongerExistsGivesHostGone) {
    TestDisplay display;
    HangGuard guard;
    // Created and destroyed to get a well-formed id that no longer names a window.
    const Window gone =
        XCreateSimpleWindow(display, DefaultRootWindow(display.get()), 0, 0, 5, 5, 0, 0, 0);
    XDestroyWindow(display, gone);
    XSync(display, False);

    const char text[] = R"({"m":1,"s":3})";
    // 0 and 1 are the server's stand-ins for the pointer and the focus window.
    for (const Window host : {gone, Window(0), Window(1)}) {
        EXPECT_EQ(CopyDataSender(display).Send(
                      host, "", CopyDataEnvelope{BRIDGE_COPYDATA_ID, sizeof text, text}, nullptr),
                  CopyDataSendResult::HostGone)
            << host;
    }
}

TEST(CopyDataTransport, HostWindowDestroyedWhileTheSenderWaitsGivesHostGone) {
    // A host that goes away with the request in hand, never answering it.
    ReceiverThread receiver([](Display* display, Window window, const XEvent& event) {
        if (event.type == ClientMessage) {
            // Only the window goes; the host's connection stays open, so its loss has to be
            // noticed from the window itself.
            XDestroyWindow(display, window);
            XFlush(display);
        }
    });
    TestDisplay display;
    HangGuard guard;

    const char text[] = R"({"m":1,"s":3})";
    long reply = 99;
    EXPECT_EQ(
        CopyDataSender(display).Send(
            receiver.window(), "", CopyDataEnvelope{BRIDGE_COPYDATA_ID, sizeof text, text}, &reply),
        CopyDataSendResult::HostGone);
    // Without an answer the caller's variable keeps its old value.
    EXPECT_EQ(reply, 99);
}

// The child owns the host window and is killed outright once the request has
// reached it, so the sender is certainly waiting when the host disappears.
[[noreturn]] void RunDoomedHost(int readyFd) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) _exit(2);
    const Atom request = XInternAtom(display, kCopyDataRequestAtom, False);
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 5, 5, 0, 0, 0);
    // The window must exist on the server before its id goes through the pipe, since the parent
    // uses the id at once from another connection.
    XSync(display, False);
    if (write(readyFd, &window, sizeof window) != sizeof window) _exit(3);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage && event.xclient.message_type == request)
            kill(getpid(), SIGKILL);
    }
}

TEST(CopyDataTransport, HostProcessKilledWhileTheSenderWaitsGivesHostGone) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // Forked before the parent opens its display, so the two processes do not share one X socket.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        RunDoomedHost(ready[1]);
    }
    // With the parent's write end closed, a child that exits before writing gives the read an end
    // of file instead of a wait without end, and `started` becomes false.
    close(ready[1]);
    Window host = 0;
    const bool started = read(ready[0], &host, sizeof host) == sizeof host;
    close(ready[0]);
    ASSERT_TRUE(started);

    TestDisplay display;
    HangGuard guard;
    const char text[] = R"({"m":1,"s":1})";
    EXPECT_EQ(CopyDataSender(display).Send(
                  host, "", CopyDataEnvelope{BRIDGE_COPYDATA_ID, sizeof text, text}, nullptr),
              CopyDataSendResult::HostGone);

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Death by SIGKILL shows that the request had reached the host; failing to set up would have
    // ended in exit code 2 or 3.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

}  // namespace

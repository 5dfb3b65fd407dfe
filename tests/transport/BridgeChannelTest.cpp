// The bridge's private channel: the web process's link against the host's
// channels served by a real GLib main loop on a thread of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/BridgeChannels.h"
#include "platform/ChannelSocket.h"
#include "protocol/BridgeChannelCodec.h"
#include "protocol/BridgeCodec.h"
#include "tests/support/StderrCapture.h"
#include "tests/transport/HangGuard.h"
#include "web-extension/ChannelHostLink.h"

namespace {

constexpr HostWindowId kHostWindow = 0x4a00007;

// Gives up after 30 seconds, well inside the 60 of HangGuard, so a condition that never holds
// fails its own assertion instead of ending the process.
template <typename Condition>
bool WaitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The size counts the terminating zero: the 13 characters of {"m":1,"s":3} make 14 bytes. The
// envelope only points into `text`, so one made from a temporary string is valid just until the
// end of the full expression that calls Offer.
CopyDataEnvelope Envelope(const std::string& text) {
    return {BRIDGE_COPYDATA_ID, static_cast<uint32_t>(text.size() + 1), text.c_str()};
}

// The host's side: its channels in the default main context, run by a thread.
class HostLoop {
public:
    // Atomic because tests flip it while the host's thread reads it for each request.
    std::atomic<bool> takes{true};
    // Runs on the host's thread for each handled request.
    std::function<void(const std::string& block)> onHandled;

    HostLoop()
        : m_channels(
              [this] {
                  return takes ? ChannelTaken{true, kHostWindow} : ChannelTaken{};
              },
              [this](const CopyDataEnvelope& envelope) {
                  const std::string block(static_cast<const char*>(envelope.lpData),
                                          envelope.cbData);
                  {
                      std::lock_guard<std::mutex> lock(m_mutex);
                      m_handled.push_back(block);
                  }
                  // Called after the block is recorded and with the mutex released, so a handler
                  // may block while the test still reads Handled. Seeing a block there therefore
                  // doesn't mean that its handler has finished.
                  if (onHandled) onHandled(block);
                  return 0L;
              }),
          m_loop(g_main_loop_new(nullptr, FALSE)),
          m_thread([this] { g_main_loop_run(m_loop); }) {}
    ~HostLoop() {
        // Quitting goes through the loop itself, behind work already queued. The join must come
        // before the unref and before the members are destroyed, since the thread uses both the
        // loop and the channels.
        RunOnHost([this] { g_main_loop_quit(m_loop); });
        m_thread.join();
        g_main_loop_unref(m_loop);
    }

    // What a web process's link hands over: the host's end.
    std::function<void(int)> Receiver() {
        return [this](int hostEnd) {
            // Duplicated before the work is queued: the caller may close its own descriptor as
            // soon as this returns, as RepliesTo does, perhaps before the loop gets to Add.
            const int fd = dup(hostEnd);
            RunOnHost([this, fd] { m_channels.Add(fd); });
        };
    }
    std::vector<std::string> Handled() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_handled;
    }
    size_t OpenChannels() {
        std::atomic<size_t> count{0};
        std::atomic<bool> done{false};
        // The work refers to locals of this call, so the wait for `done` also keeps them alive
        // until it has run. `count` is stored first, so it is ready once `done` is seen.
        RunOnHost([&] {
            count = m_channels.Count();
            done = true;
        });
        while (!done) std::this_thread::yield();
        return count;
    }

private:
    template <typename F>
    void RunOnHost(F work) {
        // While the loop's thread owns the default context, the invoke returns before the work has
        // run, so the work lives on the heap and the destroy callback frees it.
        auto* task = new std::function<void()>(std::move(work));
        g_main_context_invoke_full(
            nullptr, G_PRIORITY_DEFAULT,
            [](gpointer data) {
                (*static_cast<std::function<void()>*>(data))();
                return G_SOURCE_REMOVE;
            },
            task, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
    }

    CBridgeChannels m_channels;
    GMainLoop* m_loop;
    std::mutex m_mutex;
    std::vector<std::string> m_handled;
    // Declared last because members are initialised in this order: the thread starts only once the
    // loop, the mutex and the list exist.
    std::thread m_thread;
};

TEST(BridgeChannel, ATakenRequestIsHandledBeforeTheCallReturns) {
    HangGuard guard;
    HostLoop host;
    ChannelHostLink link(host.Receiver(), {});
    const std::string text = R"({"m":1,"s":3})";
    EXPECT_EQ(link.Offer(Envelope(text)), kHostWindow);
    link.AwaitHandled();
    ASSERT_EQ(host.Handled().size(), 1u);
    EXPECT_EQ(host.Handled()[0], std::string(text.c_str(), text.size() + 1));
}

// What the web process's end reads back for one request.
std::vector<std::string> RepliesTo(HostLoop& host, const std::string& text) {
    int ends[2];
    if (!MakeChannelPair(ends)) return {};
    host.Receiver()(ends[1]);
    // From here only the host's duplicate keeps that end open, so a close by the host shows up as
    // a closed channel here.
    close(ends[1]);
    std::vector<std::string> replies;
    const std::string block(text.c_str(), text.size() + 1);
    SendPacket(ends[0],
               EncodeChannelRequest({BRIDGE_COPYDATA_ID, uint32_t(block.size()), block.data()}),
               true);
    std::string packet;
    // Only a request taken but not yet answered gets a second packet.
    while (ReceivePacket(ends[0], kChannelReplyMax, true, packet) == PacketRead::Packet) {
        replies.push_back(packet);
        const std::optional<ChannelTaken> taken = DecodeChannelTaken(packet);
        // Stops where the host has nothing more to send, as another read would block. A handled
        // packet or a refusal ends the loop after one packet; a taken one leads to a second read,
        // and two packets are the limit.
        if (replies.size() == 2 || !taken || !taken->taken) break;
    }
    close(ends[0]);
    return replies;
}

TEST(BridgeChannel, ACallTheHostHandlesAtOnceCostsOneRoundTrip) {
    HangGuard guard;
    HostLoop host;
    EXPECT_EQ(RepliesTo(host, R"({"m":1,"s":3})"),
              std::vector<std::string>{EncodeChannelHandled({kHostWindow, 0})});
    // The exit is named before it runs, as the host never answers it.
    EXPECT_EQ(RepliesTo(host, R"({"m":1,"s":1})"),
              (std::vector<std::string>{EncodeChannelTaken({true, kHostWindow}),
                                        EncodeChannelAnswer(0)}));
    host.takes = false;
    EXPECT_EQ(RepliesTo(host, R"({"m":1,"s":3})"),
              std::vector<std::string>{EncodeChannelTaken({false, 0})});
}

TEST(BridgeChannel, WhileNoWindowTakesMessagesNothingIsHandledAndTheChannelStays) {
    HangGuard guard;
    HostLoop host;
    ChannelHostLink link(host.Receiver(), {});
    host.takes = false;
    EXPECT_EQ(link.Offer(Envelope(R"({"m":1,"s":3})")), std::nullopt);
    EXPECT_TRUE(host.Handled().empty());
    host.takes = true;
    EXPECT_EQ(link.Offer(Envelope(R"({"m":1,"s":4})")), kHostWindow);
    link.AwaitHandled();
    // One, not two: the request refused earlier is not kept and delivered later.
    EXPECT_EQ(host.Handled().size(), 1u);
}

TEST(BridgeChannel, TwoWebProcessesCallAtOnce) {
    HangGuard guard;
    HostLoop host;
    constexpr int kCalls = 300;
    std::vector<pid_t> children;
    for (const char* text : {R"({"m":1,"s":4})", R"({"m":1,"s":5})"}) {
        // Made before the fork so that the host, which runs only in the parent, receives its end.
        // The parent's copy goes at the end of each pass, before the next child is forked.
        auto link = std::make_unique<ChannelHostLink>(host.Receiver(), std::function<void()>{});
        const pid_t child = fork();
        if (child == 0) {
            for (int i = 0; i < kCalls; ++i) {
                if (link->Offer(Envelope(text)) != kHostWindow) _exit(1);
                link->AwaitHandled();
            }
            // Leaves without destructors: the child has a copy of HostLoop but not its thread, so
            // joining it there could not work.
            _exit(0);
        }
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // Each child awaits every call before it exits, so all 600 blocks are recorded by now.
    EXPECT_EQ(host.Handled().size(), 2u * kCalls);
}

TEST(BridgeChannel, AWebProcessThatDiesMidCallLeavesTheHostServingTheOthers) {
    HangGuard guard;
    HostLoop host;
    std::atomic<pid_t> child{0};
    host.onHandled = [&child](const std::string&) {
        while (child == 0) std::this_thread::yield();
        // The kill comes while the request is being handled, and the wait makes sure the process
        // is gone before the host goes on to answer it.
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    };
    auto dying = std::make_unique<ChannelHostLink>(host.Receiver(), std::function<void()>{});
    child = fork();
    if (child == 0) {
        dying->Offer(Envelope(R"({"m":1,"s":1})"));
        dying->AwaitHandled();
        _exit(0);
    }
    // The parent's copy of the dying process's end goes, so only the child holds it.
    dying.reset();
    ASSERT_TRUE(WaitFor([&] { return host.Handled().size() == 1; }));
    ChannelHostLink other(host.Receiver(), {});
    // Two channels are open until the host drops the dead one. The count is taken on the host's
    // thread, so it also shows that the handler has returned and `onHandled` can be cleared.
    EXPECT_TRUE(WaitFor([&] { return host.OpenChannels() == 1; }));
    host.onHandled = nullptr;
    EXPECT_EQ(other.Offer(Envelope(R"({"m":1,"s":3})")), kHostWindow);
    other.AwaitHandled();
    EXPECT_EQ(host.Handled().size(), 2u);
}

TEST(BridgeChannel, AHostThatClosesTheChannelMidCallEndsTheWaitAtOnce) {
    HangGuard guard;
    int hostEnd = -1;
    ChannelHostLink link([&](int end) { hostEnd = dup(end); }, {});
    ASSERT_GE(hostEnd, 0);
    // The host takes the request, then goes before answering.
    std::thread host([&] {
        std::string packet;
        ReceivePacket(hostEnd, kChannelRequestMax, true, packet);
        SendPacket(hostEnd, EncodeChannelTaken({true, kHostWindow}), true);
        close(hostEnd);
    });
    // From here to the join the checks are EXPECT: an ASSERT would leave the test with the thread
    // unjoined, which terminates the process.
    EXPECT_EQ(link.Offer(Envelope(R"({"m":1,"s":1})")), kHostWindow);
    link.AwaitHandled();
    host.join();
    // Gone for good: later calls are not taken and never wait.
    EXPECT_EQ(link.Offer(Envelope(R"({"m":1,"s":3})")), std::nullopt);
}

TEST(BridgeChannel, AnythingButARequestClosesTheChannelWithOneTraceLine) {
    HangGuard guard;
    HostLoop host;
    int ends[2];
    ASSERT_TRUE(MakeChannelPair(ends));
    host.Receiver()(ends[1]);
    close(ends[1]);
    // Descriptor 2 belongs to the whole process, so this also catches what the host's thread
    // writes.
    StderrCapture capture;
    // One byte over the largest request.
    ASSERT_TRUE(SendPacket(ends[0], std::string(kChannelRequestMax + 1, 'x'), true));
    std::string packet;
    // Waiting for the close orders the check below: the host has to write its line before it
    // closes the channel.
    EXPECT_EQ(ReceivePacket(ends[0], 64, true, packet), PacketRead::Closed);
    EXPECT_EQ(capture.Finish(), "Bridge channel closed: a request that does not parse\n");
    EXPECT_TRUE(host.Handled().empty());
    close(ends[0]);
}

}  // namespace

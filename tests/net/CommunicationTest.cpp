#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "host/net/Communication.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/StderrCapture.h"

namespace {

using Clock = std::chrono::steady_clock;
using Communicate::CCommunication;

// Generous: a server that closes answers at once, so this bound is never reached.
constexpr std::chrono::milliseconds kCloseTimeout{10000};
// Only tells a bounded wait from a hang; the bounds themselves are far shorter.
constexpr std::chrono::seconds kNoHang{5};

struct ReachCase {
    const char* name;
    const char* host;
    int portAbove;  // added to the server's port; only the low 16 bits count
    int family;     // of the server's loopback address
};

const ReachCase kReachCases[] = {
    {"DottedAddress", "127.0.0.1", 0, AF_INET},
    {"ShortDottedAddress", "127.1", 0, AF_INET},
    {"ResolvedName", "localhost", 0, AF_INET},
    {"PortAbove65535WrapsAround", "127.0.0.1", 65536, AF_INET},
    {"IPv6Loopback", "::1", 0, AF_INET6},
    {"IPv6PortAbove65535WrapsAround", "::1", 65536, AF_INET6},
};

void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

class ReachableServerTest : public testing::TestWithParam<ReachCase> {};

TEST_P(ReachableServerTest, ConnectsAndClosesGracefully) {
    LoopbackServer server(LoopbackServer::Close::OnClientEof, GetParam().family);
    if (!server.listening()) GTEST_SKIP() << "no loopback address of this family";
    CCommunication probe(0, kCloseTimeout);
    EXPECT_TRUE(probe.ConnectTo(GetParam().host, server.port() + GetParam().portAbove));
    EXPECT_TRUE(probe.Disconnect());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReachableServerTest, testing::ValuesIn(kReachCases),
                         [](const testing::TestParamInfo<ReachCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CommunicationTest, RefusedPortFailsWithConnectTrace) {
    RefusingPort refusing;
    CCommunication probe(0, kCloseTimeout);
    StderrCapture capture;
    EXPECT_FALSE(probe.ConnectTo("127.0.0.1", refusing.port()));
    EXPECT_EQ(capture.Finish(),
              "Connect 127.0.0.1:" + std::to_string(refusing.port()) + " error err:111\n");
    EXPECT_FALSE(probe.Disconnect());
}

TEST(CommunicationTest, UnresolvableNameFailsAsInvalidArgument) {
    CCommunication probe(0, kCloseTimeout);
    StderrCapture capture;
    EXPECT_FALSE(probe.ConnectTo("no-such-host.invalid", 7511));
    EXPECT_EQ(capture.Finish(), "Connect no-such-host.invalid:7511 error err:22\n");
}

TEST(CommunicationTest, DroppedConnectAttemptTimesOutWithConnectTrace) {
    DroppingPort dropping;
    CCommunication probe(0, kCloseTimeout);
    StderrCapture capture;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(probe.ConnectTo("127.0.0.1", dropping.port()));
    EXPECT_LT(Clock::now() - start, kNoHang);
    EXPECT_EQ(capture.Finish(),
              "Connect 127.0.0.1:" + std::to_string(dropping.port()) + " error err:110\n");
    EXPECT_FALSE(probe.Disconnect());
}

TEST(CommunicationTest, ServerThatNeverClosesMakesDisconnectFailAfterTheTimeOut) {
    LoopbackServer server(LoopbackServer::Close::Never);
    CCommunication probe(0, std::chrono::milliseconds(500));
    EXPECT_TRUE(probe.ConnectTo("127.0.0.1", server.port()));
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(probe.Disconnect());
    EXPECT_LT(Clock::now() - start, kNoHang);
}

TEST(CommunicationTest, DisconnectWithoutSocketFailsAndLeavesDescriptorZeroOpen) {
    if (fcntl(0, F_GETFD) < 0) {
        ASSERT_EQ(open("/dev/null", O_RDONLY), 0);
    }
    {
        CCommunication probe(0, kCloseTimeout);
        EXPECT_FALSE(probe.Disconnect());
    }
    EXPECT_GE(fcntl(0, F_GETFD), 0);
}

TEST(CommunicationTest, DestructionAfterDisconnectClosesNothingMore) {
    LoopbackServer server(LoopbackServer::Close::OnClientEof);
    int reused = -1;
    {
        CCommunication probe(0, kCloseTimeout);
        ASSERT_TRUE(probe.ConnectTo("127.0.0.1", server.port()));
        EXPECT_TRUE(probe.Disconnect());
        EXPECT_FALSE(probe.Disconnect());
        // Most likely takes the number the probe's socket just gave up.
        reused = open("/dev/null", O_RDONLY | O_CLOEXEC);
        ASSERT_GE(reused, 0);
    }
    EXPECT_GE(fcntl(reused, F_GETFD), 0);
    close(reused);
}

}  // namespace

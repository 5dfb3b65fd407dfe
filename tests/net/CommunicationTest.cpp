#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "host/net/Communication.h"
#include "tests/net/LoopbackServer.h"
#include "tests/support/StderrCapture.h"

namespace {

using Communicate::CCommunication;

// Generous: a server that closes answers at once, so this bound is never reached.
constexpr int kCloseTimeoutSec = 10;

struct ReachCase {
    const char* name;
    const char* host;
    int portAbove;  // added to the server's port; only the low 16 bits count
};

const ReachCase kReachCases[] = {
    {"DottedAddress", "127.0.0.1", 0},
    {"ResolvedName", "localhost", 0},
    {"PortAbove65535WrapsAround", "127.0.0.1", 65536},
};

void PrintTo(const ReachCase& c, std::ostream* os) {
    *os << c.name;
}

class ReachableServerTest : public testing::TestWithParam<ReachCase> {};

TEST_P(ReachableServerTest, ConnectsAndClosesGracefully) {
    LoopbackServer server(LoopbackServer::Close::OnClientEof);
    CCommunication probe(0, kCloseTimeoutSec);
    EXPECT_TRUE(probe.ConnectTo(GetParam().host, server.port() + GetParam().portAbove));
    EXPECT_TRUE(probe.Disconnect());
}

INSTANTIATE_TEST_SUITE_P(Cases, ReachableServerTest, testing::ValuesIn(kReachCases),
                         [](const testing::TestParamInfo<ReachCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(CommunicationTest, RefusedPortFailsWithConnectTrace) {
    RefusingPort refusing;
    CCommunication probe(0, kCloseTimeoutSec);
    StderrCapture capture;
    EXPECT_FALSE(probe.ConnectTo("127.0.0.1", refusing.port()));
    EXPECT_EQ(capture.Finish(),
              "Connect 127.0.0.1:" + std::to_string(refusing.port()) + " error err:111\n");
    EXPECT_FALSE(probe.Disconnect());
}

TEST(CommunicationTest, UnresolvableNameFailsAsInvalidArgument) {
    CCommunication probe(0, kCloseTimeoutSec);
    StderrCapture capture;
    EXPECT_FALSE(probe.ConnectTo("no-such-host.invalid", 7511));
    EXPECT_EQ(capture.Finish(), "Connect no-such-host.invalid:7511 error err:22\n");
}

TEST(CommunicationTest, ServerThatNeverClosesMakesDisconnectFailAfterTheTimeOut) {
    LoopbackServer server(LoopbackServer::Close::Never);
    CCommunication probe(0, 1);
    EXPECT_TRUE(probe.ConnectTo("127.0.0.1", server.port()));
    EXPECT_FALSE(probe.Disconnect());
}

TEST(CommunicationTest, DisconnectWithoutSocketFailsAndLeavesDescriptorZeroOpen) {
    if (fcntl(0, F_GETFD) < 0) {
        ASSERT_EQ(open("/dev/null", O_RDONLY), 0);
    }
    {
        CCommunication probe(0, kCloseTimeoutSec);
        EXPECT_FALSE(probe.Disconnect());
    }
    EXPECT_GE(fcntl(0, F_GETFD), 0);
}

TEST(CommunicationTest, DestructionAfterDisconnectClosesNothingMore) {
    LoopbackServer server(LoopbackServer::Close::OnClientEof);
    int reused = -1;
    {
        CCommunication probe(0, kCloseTimeoutSec);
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

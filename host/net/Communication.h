#pragma once

#include <chrono>
#include <string>

namespace Communicate {

// Reachability probe: a connect bounded by a deadline, then a graceful close
// that waits a bounded time for the peer to close its side. Nothing is ever sent.
class CCommunication {
public:
    // Name lookup and connect together end by this time after ConnectTo starts,
    // so an endpoint whose network drops the connection attempt costs no more.
    static constexpr std::chrono::milliseconds kConnectDeadline{1500};

    // A `socket` of 0 (or below) means that none is held, which is what callers
    // pass; any other value is a connected stream socket the probe takes over.
    CCommunication(int socket, std::chrono::milliseconds closeTimeout);
    ~CCommunication();
    CCommunication(const CCommunication&) = delete;
    CCommunication& operator=(const CCommunication&) = delete;

    // `host` is an IPv4 or IPv6 address or a name, whose resolved addresses are
    // tried in order; only the low 16 bits of `port` count. A connect still
    // pending at kConnectDeadline fails with ETIMEDOUT.
    bool ConnectTo(std::string host, int port);

    // Half-closes the held socket and waits up to the close time-out for the
    // peer's close; the socket is closed either way. True only when the peer
    // closed (or reset) in time; false at once when no socket is held.
    bool Disconnect();

private:
    std::chrono::milliseconds m_closeTimeout;
    // -1 when no socket is held. The callers' 0 cannot mark that here, because
    // descriptor 0 is a valid socket once standard input has been closed.
    int m_socket;
};

}  // namespace Communicate

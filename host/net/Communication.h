#pragma once

#include <string>

namespace Communicate {

// Reachability probe: a blocking IPv4 connect, then a graceful close that waits a
// bounded time for the peer to close its side. Nothing is ever sent.
class CCommunication {
public:
    // A `socket` of 0 (or below) means that none is held, which is what callers
    // pass; any other value is a connected stream socket the probe takes over.
    CCommunication(int socket, int closeTimeoutSec);
    ~CCommunication();
    CCommunication(const CCommunication&) = delete;
    CCommunication& operator=(const CCommunication&) = delete;

    // `host` is a dotted IPv4 address or a name, of which the resolver's first
    // IPv4 address is used; only the low 16 bits of `port` count. No time-out of
    // its own: the connect takes as long as the system's TCP connect does.
    bool ConnectTo(std::string host, int port);

    // Half-closes the held socket and waits up to m_closeTimeoutSec seconds for
    // the peer's close; the socket is closed either way. True only when the peer
    // closed (or reset) in time; false at once when no socket is held.
    bool Disconnect();

private:
    int m_closeTimeoutSec;
    // -1 when no socket is held. The callers' 0 cannot mark that here, because
    // descriptor 0 is a valid socket once standard input has been closed.
    int m_socket;
};

}  // namespace Communicate

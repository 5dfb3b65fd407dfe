#include "host/net/Communication.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>

#include "base/DebugTrace.h"

namespace Communicate {

namespace {

constexpr int kNoSocket = -1;

// inet_addr also takes the short and hex dotted forms ("127.1"); anything it
// rejects goes to the resolver as a name.
bool ResolveIPv4(const std::string& host, in_addr* address) {
    const in_addr_t dotted = inet_addr(host.c_str());
    if (dotted != INADDR_NONE) {
        address->s_addr = dotted;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* results = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &results) != 0) return false;
    *address = reinterpret_cast<const sockaddr_in*>(results->ai_addr)->sin_addr;
    freeaddrinfo(results);
    return true;
}

// Returns 0 or the errno of the failed connect.
int BlockingConnect(int fd, const sockaddr_in& peer) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) == 0) return 0;
    if (errno != EINTR) return errno;
    // An interrupted blocking connect carries on in the background; its outcome
    // arrives as writability plus SO_ERROR.
    pollfd ready{fd, POLLOUT, 0};
    while (poll(&ready, 1, -1) < 0) {
        if (errno != EINTR) return errno;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

// Data the peer still sends is read and dropped: only its close matters. A
// negative time-out waits not at all.
bool WaitForPeerClose(int fd, int timeoutSec) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(std::max(timeoutSec, 0));
    for (;;) {
        const int64_t remainingMs = std::max<int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count(),
            0);
        pollfd peer{fd, POLLIN, 0};
        const int ready = poll(&peer, 1, static_cast<int>(std::min<int64_t>(remainingMs, INT_MAX)));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        if ((peer.revents & (POLLHUP | POLLERR)) != 0) return true;
        char discarded[512];
        const ssize_t got = recv(fd, discarded, sizeof discarded, MSG_DONTWAIT);
        if (got == 0) return true;
        // A reset is the peer's close too.
        if (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return true;
        // A peer that keeps talking must not stretch the wait past its bound.
        if (Clock::now() >= deadline) return false;
    }
}

}  // namespace

CCommunication::CCommunication(int socket, int closeTimeoutSec)
    : m_closeTimeoutSec(closeTimeoutSec), m_socket(socket > 0 ? socket : kNoSocket) {}

CCommunication::~CCommunication() {
    Disconnect();
}

bool CCommunication::ConnectTo(std::string host, int port) {
    // Close-on-exec keeps the probe's socket out of any process started meanwhile.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        const int error = errno;
        DebugTrace("Create socket %s:%u err:%u\n", host.c_str(), static_cast<unsigned>(port),
                   static_cast<unsigned>(error));
        return false;
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port & 0xFFFF));
    // An unresolvable name fails like an invalid argument to the connect.
    const int error = ResolveIPv4(host, &peer.sin_addr) ? BlockingConnect(fd, peer) : EINVAL;
    if (error != 0) {
        DebugTrace("Connect %s:%d error err:%u\n", host.c_str(), port,
                   static_cast<unsigned>(error));
        close(fd);
        return false;
    }
    // A second connect replaces the held socket instead of leaking it.
    if (m_socket != kNoSocket) close(m_socket);
    m_socket = fd;
    return true;
}

bool CCommunication::Disconnect() {
    if (m_socket == kNoSocket) return false;
    shutdown(m_socket, SHUT_WR);
    const bool peerClosed = WaitForPeerClose(m_socket, m_closeTimeoutSec);
    close(m_socket);
    m_socket = kNoSocket;
    return peerClosed;
}

}  // namespace Communicate

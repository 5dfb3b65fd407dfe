#include "host/net/Communication.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <vector>

#include "base/DebugTrace.h"
#include "host/net/DeadlineResolver.h"

namespace Communicate {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kNoSocket = -1;

// Milliseconds left until `deadline` as a poll() time-out: never negative.
int PollTimeoutUntil(Clock::time_point deadline) {
    const int64_t remainingMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<int64_t>(remainingMs, 0, INT_MAX));
}

// Returns 0 or the errno of the failed connect; ETIMEDOUT when it is still
// pending at `deadline`. `fd` is non-blocking.
int ConnectBefore(int fd, const ResolvedAddress& peer, Clock::time_point deadline) {
    if (connect(fd, reinterpret_cast<const sockaddr*>(&peer.address), peer.size) == 0) return 0;
    // An interrupted connect carries on in the background like a pending one;
    // either outcome arrives as writability plus SO_ERROR.
    if (errno != EINPROGRESS && errno != EINTR) return errno;
    for (;;) {
        pollfd ready{fd, POLLOUT, 0};
        const int result = poll(&ready, 1, PollTimeoutUntil(deadline));
        if (result > 0) break;
        if (result == 0) return ETIMEDOUT;
        if (errno != EINTR) return errno;
    }
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

// Data the peer still sends is read and dropped: only its close matters. A
// negative time-out waits not at all.
bool WaitForPeerClose(int fd, std::chrono::milliseconds timeout) {
    const Clock::time_point deadline =
        Clock::now() + std::max(timeout, std::chrono::milliseconds::zero());
    for (;;) {
        pollfd peer{fd, POLLIN, 0};
        const int ready = poll(&peer, 1, PollTimeoutUntil(deadline));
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

CCommunication::CCommunication(int socket, std::chrono::milliseconds closeTimeout)
    : m_closeTimeout(closeTimeout), m_socket(socket > 0 ? socket : kNoSocket) {}

CCommunication::~CCommunication() {
    Disconnect();
}

bool CCommunication::ConnectTo(std::string host, int port) {
    const Clock::time_point deadline = Clock::now() + kConnectDeadline;
    std::vector<ResolvedAddress> addresses;
    // An unresolvable name fails like an invalid argument to the connect.
    int error = ResolveBefore(host, port & 0xFFFF, deadline, &addresses);
    int fd = kNoSocket;
    for (size_t i = 0; i < addresses.size() && fd == kNoSocket; ++i) {
        // Each address gets an even share of the time left, so one whose network
        // drops the attempt leaves the others time to answer.
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            error = ETIMEDOUT;
            break;
        }
        const Clock::time_point attemptEnd =
            now + (deadline - now) / static_cast<int>(addresses.size() - i);
        // Close-on-exec keeps the probe's socket out of any process started meanwhile.
        fd = socket(addresses[i].family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = errno;
            fd = kNoSocket;
            // A system without that address family may still reach the next address.
            if (error == EAFNOSUPPORT) continue;
            DebugTrace("Create socket %s:%u err:%u\n", host.c_str(), static_cast<unsigned>(port),
                       static_cast<unsigned>(error));
            return false;
        }
        error = ConnectBefore(fd, addresses[i], attemptEnd);
        if (error != 0) {
            close(fd);
            fd = kNoSocket;
        }
    }
    if (fd == kNoSocket) {
        DebugTrace("Connect %s:%d error err:%u\n", host.c_str(), port,
                   static_cast<unsigned>(error));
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
    const bool peerClosed = WaitForPeerClose(m_socket, m_closeTimeout);
    close(m_socket);
    m_socket = kNoSocket;
    return peerClosed;
}

}  // namespace Communicate

#include "tests/net/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "tests/support/LoopbackPorts.h"

namespace {

// -1 when the system has no IPv6 loopback address.
int BindIPv6Loopback(int* port) {
    const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(address.sin6_port);
    return fd;
}

}  // namespace

LoopbackServer::LoopbackServer(Close close, int family) : m_close(close) {
    m_listener = family == AF_INET6 ? BindIPv6Loopback(&m_port) : BindLoopback(&m_port);
    if (m_listener < 0) return;
    listen(m_listener, 1);
    pipe2(m_stop, O_CLOEXEC);
    m_thread = std::thread(&LoopbackServer::Serve, this);
}

LoopbackServer::~LoopbackServer() {
    if (m_listener < 0) return;
    write(m_stop[1], "x", 1);
    m_thread.join();
    if (m_connection >= 0) close(m_connection);
    close(m_listener);
    close(m_stop[0]);
    close(m_stop[1]);
}

bool LoopbackServer::WaitReadable(int fd) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
    int ready;
    do {
        ready = poll(waits, 2, -1);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && waits[1].revents == 0;
}

void LoopbackServer::Serve() {
    if (!WaitReadable(m_listener)) return;
    m_connection = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (m_connection < 0) return;
    // The probe must drop what the peer says and still wait for its close.
    send(m_connection, "hello", 5, MSG_NOSIGNAL);
    if (m_close == Close::Never) return;
    char buffer[64];
    while (WaitReadable(m_connection) && recv(m_connection, buffer, sizeof buffer, 0) > 0) {
    }
    close(m_connection);
    m_connection = -1;
}

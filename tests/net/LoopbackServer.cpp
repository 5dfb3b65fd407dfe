#include "tests/net/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Binds a fresh socket to 127.0.0.1 with a port the system picks.
int BindLoopback(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    *port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

LoopbackServer::LoopbackServer(Close close) : m_close(close) {
    m_listener = BindLoopback(&m_port);
    listen(m_listener, 1);
    pipe2(m_stop, O_CLOEXEC);
    m_thread = std::thread(&LoopbackServer::Serve, this);
}

LoopbackServer::~LoopbackServer() {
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

RefusingPort::RefusingPort() {
    m_socket = BindLoopback(&m_port);
}

RefusingPort::~RefusingPort() {
    close(m_socket);
}

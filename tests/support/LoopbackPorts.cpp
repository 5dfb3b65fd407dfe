#include "tests/support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

int BindLoopback(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("cannot bind a loopback port");
    *port = ntohs(address.sin_port);
    return fd;
}

std::string LoopbackUrl(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

// Assigned in the body: a member initializer would run before m_port's own
// and the port would be reset to 0.
RefusingPort::RefusingPort() {
    m_socket = BindLoopback(&m_port);
}

RefusingPort::~RefusingPort() {
    if (m_socket >= 0) close(m_socket);
}

int RefusingPort::TakeSocket() {
    const int socket = m_socket;
    m_socket = -1;
    return socket;
}

DroppingPort::DroppingPort() {
    m_listener = BindLoopback(&m_port);
    // Backlog 0 still lets a connection or so wait; the loop finds out how many.
    if (listen(m_listener, 0) != 0) throw std::runtime_error("cannot listen on a loopback port");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    // The queue is full once a connect goes unanswered; a generous wait keeps a
    // slow machine from taking a late answer for a dropped attempt.
    for (int i = 0; i < 64; ++i) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) break;
        m_fillers.push_back(fd);
        connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        pollfd answered{fd, POLLOUT, 0};
        if (poll(&answered, 1, 300) == 0) return;
    }
    for (const int fd : m_fillers) close(fd);
    close(m_listener);
    throw std::runtime_error("the accept queue of a loopback port never filled");
}

DroppingPort::~DroppingPort() {
    for (const int fd : m_fillers) close(fd);
    close(m_listener);
}

#include "tests/support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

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

RefusingPort::RefusingPort() : m_socket(BindLoopback(&m_port)) {}

RefusingPort::~RefusingPort() {
    close(m_socket);
}

#pragma once

#include <sys/socket.h>

#include <thread>

#include "tests/support/LoopbackPorts.h"

// A one-connection TCP server on the loopback address of `family` (127.0.0.1 or
// ::1) at a free port. It accepts, sends a few bytes and then closes as soon as
// the client half-closes, or never closes until it is destroyed.
class LoopbackServer {
public:
    enum class Close { OnClientEof, Never };

    explicit LoopbackServer(Close close, int family = AF_INET);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // False when the system has no loopback address of that family.
    bool listening() const { return m_listener >= 0; }
    int port() const { return m_port; }

private:
    void Serve();
    // False once the server is being destroyed.
    bool WaitReadable(int fd);

    Close m_close;
    int m_listener = -1;
    int m_port = 0;
    int m_stop[2] = {-1, -1};
    int m_connection = -1;
    std::thread m_thread;
};

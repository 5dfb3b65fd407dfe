#pragma once

#include <string>
#include <vector>

// Binds a fresh TCP socket to 127.0.0.1 on a port the system picks and stores
// the port in `port`; throws when that fails.
int BindLoopback(int* port);

// "http://127.0.0.1:<port>"
std::string LoopbackUrl(int port);

// A port on 127.0.0.1 that is bound but not listening, so connecting to it is
// refused for as long as this object lives.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    int port() const { return m_port; }
    // Hands the bound socket over, so a server can come up on this very port;
    // the object then holds nothing.
    int TakeSocket();

private:
    int m_socket = -1;
    int m_port = 0;
};

// A port on 127.0.0.1 whose listener never accepts and whose accept queue is
// full, so the system drops further connection attempts unanswered, as a
// firewall that drops them does, for as long as this object lives.
class DroppingPort {
public:
    DroppingPort();  // throws when the queue cannot be filled
    ~DroppingPort();
    DroppingPort(const DroppingPort&) = delete;
    DroppingPort& operator=(const DroppingPort&) = delete;

    int port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    // The connections that fill the queue, and the first one left unanswered.
    std::vector<int> m_fillers;
};

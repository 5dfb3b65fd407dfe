#pragma once

#include <string>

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

private:
    int m_socket = -1;
    int m_port = 0;
};

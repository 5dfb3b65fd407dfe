#pragma once

#include <sys/socket.h>

#include <chrono>
#include <string>
#include <vector>

namespace Communicate {

// One stream endpoint as the resolver gave it, ready for socket() and connect().
struct ResolvedAddress {
    int family = AF_UNSPEC;
    sockaddr_storage address{};
    socklen_t size = 0;
};

// Resolves `host` (an IPv4 or IPv6 literal, or a name) to its stream addresses
// for `port` in the resolver's order. Literals never wait; a name lookup that
// has not finished by `deadline` is abandoned to finish on its own. Returns 0,
// ETIMEDOUT, or EINVAL when the name has no address.
int ResolveBefore(const std::string& host, int port, std::chrono::steady_clock::time_point deadline,
                  std::vector<ResolvedAddress>* addresses);

}  // namespace Communicate

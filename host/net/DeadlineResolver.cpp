/*
 * Resolves a host within a deadline although getaddrinfo itself takes none. Literals are parsed on
 * the caller's thread; a name goes to a detached thread that reports through a shared Lookup. The
 * caller waits on that Lookup and leaves when the deadline passes.
 */
#include "host/net/DeadlineResolver.h"

#include <netdb.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace Communicate {

namespace {

// The lookup's result, shared with its thread: an abandoned lookup still
// writes here after the caller has returned.
struct Lookup {
    // Guards the result fields below, which both threads touch.
    std::mutex mutex;
    std::condition_variable finished;
    // Tells a real result from a spurious wake-up, and lets a lookup that finished before the wait
    // began be seen at once.
    bool done = false;
    int status = EAI_FAIL;
    std::vector<ResolvedAddress> addresses;
};

int GetAddresses(const std::string& host, int port, int flags,
                 std::vector<ResolvedAddress>* addresses) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    addrinfo* results = nullptr;
    const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &results);
    if (status != 0) return status;
    for (const addrinfo* at = results; at != nullptr; at = at->ai_next) {
        if (at->ai_addrlen > sizeof(sockaddr_storage)) continue;
        ResolvedAddress resolved;
        resolved.family = at->ai_family;
        std::memcpy(&resolved.address, at->ai_addr, at->ai_addrlen);
        resolved.size = at->ai_addrlen;
        addresses->push_back(resolved);
    }
    freeaddrinfo(results);
    // A successful lookup whose entries were all skipped still counts as failure, so 0 means at
    // least one address.
    return addresses->empty() ? EAI_NONAME : 0;
}

}  // namespace

int ResolveBefore(const std::string& host, int port, std::chrono::steady_clock::time_point deadline,
                  std::vector<ResolvedAddress>* addresses) {
    // Literals (the short dotted IPv4 forms and scoped IPv6 ones included) are
    // parsed in place; only names may wait on the network.
    if (GetAddresses(host, port, AI_NUMERICHOST, addresses) == 0) return 0;
    auto lookup = std::make_shared<Lookup>();
    try {
        // Everything is captured by value: the caller's strings may be gone while an abandoned
        // lookup still runs.
        std::thread([lookup, host, port] {
            std::vector<ResolvedAddress> found;
            const int status = GetAddresses(host, port, 0, &found);
            // Locked only after the slow lookup. A timed-out wait must retake this mutex before it
            // returns, so holding it during the lookup would defeat the deadline.
            std::lock_guard<std::mutex> lock(lookup->mutex);
            lookup->status = status;
            lookup->addresses = std::move(found);
            lookup->done = true;
            lookup->finished.notify_all();
        }).detach();
    } catch (const std::system_error& error) {
        return error.code().value();
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    if (!lookup->finished.wait_until(lock, deadline, [&] { return lookup->done; }))
        return ETIMEDOUT;
    // All lookup failures become EINVAL, because the EAI codes are not errno values and the caller
    // reports an errno.
    if (lookup->status != 0) return EINVAL;
    *addresses = std::move(lookup->addresses);
    return 0;
}

}  // namespace Communicate

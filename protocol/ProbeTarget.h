#pragma once

#include <optional>
#include <string>

// Where the start-up probe connects for an endpoint URL.
struct ProbeTarget {
    std::string host;  // IPv6 literals without their brackets
    // As the URL has it: a port past 65535 that only the lenient reading takes
    // is left for the connect to cut to 16 bits.
    int port = 0;
};

// The host and port of `url`'s authority; without a port, 443 for https and 80
// otherwise. A URL that a strict parser rejects but that has "://" is read the
// lenient way: host up to the first ':', port digits after it. Nothing when the
// URL has no "://" or names no host.
std::optional<ProbeTarget> ProbeTargetOf(const std::string& url);

#include "protocol/BridgeOrigins.h"

#include "base/AsciiCase.h"

namespace {

std::optional<unsigned> DefaultPort(const std::string& scheme) {
    if (scheme == "http") return 80;
    if (scheme == "https") return 443;
    return std::nullopt;
}

// Digits only, 0 to 65535; an empty port means the scheme's default.
std::optional<unsigned> ParsePort(const std::string& text, unsigned defaultPort) {
    if (text.empty()) return defaultPort;
    unsigned long port = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        port = port * 10 + static_cast<unsigned long>(c - '0');
        if (port > 65535) return std::nullopt;
    }
    return static_cast<unsigned>(port);
}

}  // namespace

std::optional<std::string> WebOrigin(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos) return std::nullopt;
    const std::string scheme = AsciiLower(url.substr(0, colon));
    const std::optional<unsigned> defaultPort = DefaultPort(scheme);
    if (!defaultPort || url.compare(colon + 1, 2, "//") != 0) return std::nullopt;

    // Web URLs treat a backslash like a slash, so it ends the authority too.
    const size_t start = colon + 3;
    const size_t end = url.find_first_of("/?#\\", start);
    std::string authority = url.substr(start, end == std::string::npos ? end : end - start);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);

    std::string host;
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        host = authority.substr(0, close + 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty() && rest[0] != ':') return std::nullopt;
        if (!rest.empty()) port = rest.substr(1);
    } else {
        const size_t portColon = authority.find(':');
        host = authority.substr(0, portColon);
        if (portColon != std::string::npos) port = authority.substr(portColon + 1);
    }
    if (host.empty()) return std::nullopt;
    const std::optional<unsigned> number = ParsePort(port, *defaultPort);
    if (!number) return std::nullopt;
    return scheme + "://" + AsciiLower(host) + ":" + std::to_string(*number);
}

bool SameWebOrigin(const std::string& a, const std::string& b) {
    const std::optional<std::string> first = WebOrigin(a);
    return first && first == WebOrigin(b);
}

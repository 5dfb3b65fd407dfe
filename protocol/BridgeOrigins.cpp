#include "protocol/BridgeOrigins.h"

#include <arpa/inet.h>
#include <glib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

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

// A URL parser drops tabs and line breaks anywhere, and spaces and control
// characters at either end.
std::string Cleaned(const std::string& url) {
    size_t begin = 0;
    size_t end = url.size();
    while (begin < end && static_cast<unsigned char>(url[begin]) <= ' ') ++begin;
    while (end > begin && static_cast<unsigned char>(url[end - 1]) <= ' ') --end;
    std::string cleaned;
    for (size_t i = begin; i < end; ++i) {
        if (url[i] != '\t' && url[i] != '\n' && url[i] != '\r') cleaned += url[i];
    }
    return cleaned;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A '%' not followed by two hex digits stays, and later makes the host invalid.
std::string PercentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
            HexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

std::vector<std::string> SplitAtDots(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', start)) {
        parts.push_back(text.substr(start, dot - start));
        start = dot + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Above every value a part may have, so a longer number needs no more digits.
constexpr uint64_t kTooLarge = uint64_t{1} << 33;

// One part of an IPv4 address: "0x" starts hex, a leading 0 octal, else
// decimal; "0x" alone is 0. None when it is not a number of its base.
std::optional<uint64_t> Ipv4Number(std::string part) {
    if (part.empty()) return std::nullopt;
    unsigned base = 10;
    if (part.size() >= 2 && part[0] == '0' && (part[1] == 'x' || part[1] == 'X')) {
        base = 16;
        part.erase(0, 2);
    } else if (part.size() >= 2 && part[0] == '0') {
        base = 8;
        part.erase(0, 1);
    }
    uint64_t value = 0;
    for (char c : part) {
        const int digit = HexDigit(c);
        if (digit < 0 || static_cast<unsigned>(digit) >= base) return std::nullopt;
        value = std::min(value * base + static_cast<unsigned>(digit), kTooLarge);
    }
    return value;
}

// A host whose last label is a number is an IPv4 address or nothing at all.
bool EndsInNumber(const std::string& host) {
    std::vector<std::string> parts = SplitAtDots(host);
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    const std::string& last = parts.back();
    if (!last.empty() && last.find_first_not_of("0123456789") == std::string::npos) return true;
    return Ipv4Number(last).has_value();
}

// Up to four parts, the last filling the bytes the others leave: 127.1 is
// 127.0.0.1, 2130706433 is 127.0.0.1 too.
std::optional<std::string> Ipv4Address(const std::string& host) {
    std::vector<std::string> parts = SplitAtDots(host);
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) return std::nullopt;
    std::vector<uint64_t> numbers;
    for (const std::string& part : parts) {
        const std::optional<uint64_t> number = Ipv4Number(part);
        if (!number) return std::nullopt;
        numbers.push_back(*number);
    }
    for (size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) return std::nullopt;
    }
    if (numbers.back() >= uint64_t{1} << (8 * (5 - numbers.size()))) return std::nullopt;
    uint64_t address = numbers.back();
    for (size_t i = 0; i + 1 < numbers.size(); ++i) address += numbers[i] << (8 * (3 - i));
    char text[16];
    snprintf(text, sizeof text, "%u.%u.%u.%u", static_cast<unsigned>(address >> 24),
             static_cast<unsigned>(address >> 16 & 0xFF),
             static_cast<unsigned>(address >> 8 & 0xFF), static_cast<unsigned>(address & 0xFF));
    return std::string(text);
}

// The sixteen-bit pieces in lower-case hex without leading zeros; the first
// longest run of two or more zero pieces becomes "::".
std::optional<std::string> Ipv6Address(const std::string& literal) {
    unsigned char bytes[16];
    if (inet_pton(AF_INET6, literal.c_str(), bytes) != 1) return std::nullopt;
    unsigned pieces[8];
    for (int i = 0; i < 8; ++i) pieces[i] = bytes[2 * i] << 8 | bytes[2 * i + 1];
    int runStart = -1;
    int runLength = 1;
    for (int i = 0; i < 8;) {
        int end = i;
        while (end < 8 && pieces[end] == 0) ++end;
        if (end - i > runLength) {
            runStart = i;
            runLength = end - i;
        }
        i = end > i ? end : i + 1;
    }
    std::string text = "[";
    for (int i = 0; i < 8; ++i) {
        if (i == runStart) {
            text += i == 0 ? "::" : ":";
            i += runLength - 1;
            continue;
        }
        char piece[8];
        snprintf(piece, sizeof piece, "%x", pieces[i]);
        text += piece;
        if (i < 7) text += ':';
    }
    return text + "]";
}

// Characters no host may hold once it is in its ASCII form.
bool IsForbiddenInDomain(unsigned char c) {
    return c <= ' ' || c == 0x7F || std::strchr("#%/:<>?@[\\]^|", c) != nullptr;
}

// An internationalised name becomes punycode and the whole name lower case.
// The conversion drops a trailing dot of a name with non-ASCII characters
// only, while the engine keeps it on every name.
std::optional<std::string> DomainToAscii(std::string domain) {
    if (!g_utf8_validate(domain.data(), static_cast<gssize>(domain.size()), nullptr))
        return std::nullopt;
    const bool trailingDot = !domain.empty() && domain.back() == '.';
    if (trailingDot) domain.pop_back();
    gchar* converted = g_hostname_to_ascii(domain.c_str());
    if (converted == nullptr) return std::nullopt;
    std::string ascii = converted;
    g_free(converted);
    if (trailingDot) ascii += '.';
    for (char c : ascii) {
        if (IsForbiddenInDomain(static_cast<unsigned char>(c))) return std::nullopt;
    }
    return ascii;
}

std::optional<std::string> CanonicalHost(const std::string& host) {
    if (host.empty()) return std::nullopt;
    if (host[0] == '[') return Ipv6Address(host.substr(1, host.size() - 2));
    const std::string decoded = PercentDecoded(host);
    // The conversion would stop at a zero byte and pass the rest unseen.
    if (decoded.find('\0') != std::string::npos) return std::nullopt;
    const std::optional<std::string> ascii = DomainToAscii(decoded);
    if (!ascii || ascii->empty()) return std::nullopt;
    return EndsInNumber(*ascii) ? Ipv4Address(*ascii) : ascii;
}

}  // namespace

std::optional<std::string> WebOrigin(const std::string& rawUrl) {
    const std::string url = Cleaned(rawUrl);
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
    const std::optional<std::string> canonicalHost = CanonicalHost(host);
    if (!canonicalHost) return std::nullopt;
    const std::optional<unsigned> number = ParsePort(port, *defaultPort);
    if (!number) return std::nullopt;
    std::string origin = scheme + "://" + *canonicalHost;
    if (*number != *defaultPort) origin += ":" + std::to_string(*number);
    return origin;
}

bool SameWebOrigin(const std::string& a, const std::string& b) {
    const std::optional<std::string> first = WebOrigin(a);
    return first && first == WebOrigin(b);
}

bool IsConsoleOrigin(const std::string& documentOrigin,
                     const std::vector<std::string>& endpointUrls) {
    return std::any_of(endpointUrls.begin(), endpointUrls.end(), [&](const std::string& url) {
        const std::optional<std::string> origin = WebOrigin(url);
        return origin && *origin == documentOrigin;
    });
}

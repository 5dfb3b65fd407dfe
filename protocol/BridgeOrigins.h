#pragma once

#include <optional>
#include <string>
#include <vector>

// The origin of an http or https URL as the web engine serialises it:
// "scheme://host" plus ":port" unless the port is the scheme's default. The
// host is read as a URL parser reads it: percent-decoded, an internationalised
// name in its punycode form, lower case, an IPv4 address in any of its short,
// hex or octal spellings as a dotted quad, an IPv6 address in its canonical
// compressed form. None for any other URL (about:blank, data:, file:, ...) and
// for one whose authority does not parse: such documents never count as the
// console's own.
std::optional<std::string> WebOrigin(const std::string& url);

// True when both URLs have an origin and it is the same.
bool SameWebOrigin(const std::string& a, const std::string& b);

// Whether a document whose own origin is `documentOrigin`, serialised as the
// engine's self.origin gives it, belongs to the console: true only when it is
// the origin of one of `endpointUrls`. An opaque origin ("null": sandboxed
// frames, data: documents) never does.
bool IsConsoleOrigin(const std::string& documentOrigin,
                     const std::vector<std::string>& endpointUrls);

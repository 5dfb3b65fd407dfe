#pragma once

#include <optional>
#include <string>

// The origin of an http or https URL as "scheme://host:port": scheme and host
// in lower case, the scheme's default port filled in, user information and
// path dropped. None for any other URL (about:blank, data:, file:, ...) and
// for one whose authority does not parse: such documents never count as the
// console's own.
std::optional<std::string> WebOrigin(const std::string& url);

// True when both URLs have an origin and it is the same.
bool SameWebOrigin(const std::string& a, const std::string& b);

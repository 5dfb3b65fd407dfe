#pragma once

#include <optional>
#include <string>
#include <vector>

// The origin the engine gives a document loaded from `url`, as self.origin
// serialises it: "scheme://host" plus ":port" unless the port is the scheme's
// default. None for any URL that is not http or https (about:blank, data:,
// file:, ...) and for one the engine cannot read: such documents never count
// as the console's own.
std::optional<std::string> WebOrigin(const std::string& url);

// The origins of `urls`, each once; a URL without one adds none.
std::vector<std::string> WebOrigins(const std::vector<std::string>& urls);

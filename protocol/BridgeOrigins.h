#pragma once

#include <string>
#include <vector>

// Whether a document whose own origin is `documentOrigin`, serialised as the
// engine's self.origin gives it, belongs to the console: true only when it is
// one of `consoleOrigins`, the endpoints' origins as the host's engine computed
// them. An opaque origin ("null": sandboxed frames, data: documents) or none
// never does.
bool IsConsoleOrigin(const std::string& documentOrigin,
                     const std::vector<std::string>& consoleOrigins);

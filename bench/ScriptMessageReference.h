#pragma once

#include <functional>
#include <string>

// The engine's own page-to-application round trip, for comparison with the
// bridge: a top-level window of this process with a web view (in a web
// context and web process of its own) whose script message handler "x"
// answers every postMessage at once.
//
// Loads `url`, calls `shown` once the window is mapped and runs the main loop
// until `done` holds; false when that takes longer than `timeoutMs` or the
// toolkit cannot start. The window and its web process are gone on return.
bool RunScriptMessagePage(const std::string& url, const std::function<void()>& shown,
                          const std::function<bool()>& done, int timeoutMs);

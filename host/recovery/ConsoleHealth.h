#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Why a main-frame load that has no engine error still does not show the
// console, in the operator's words, or nothing when it does.
// `startedAtConsole`: the load began at a console URL, wherever redirects led;
// only such loads are judged. `httpStatus` is the final response's (0 when
// none came). A 5xx is a proxy or a server that is not there; a 4xx is the
// console's own answer and stays. `finalUri` is where the load ended; when
// that is no page (empty or about:blank, as after a 204) nothing of the
// console shows. `bodyBytes` is the size of the main document once it has
// all arrived (nothing while it is still coming): an empty one shows nothing.
std::optional<std::string> ConsoleLoadProblem(bool startedAtConsole, int httpStatus,
                                              const std::string& finalUri,
                                              std::optional<size_t> bodyBytes);

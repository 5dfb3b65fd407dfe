#pragma once

#include <optional>
#include <string>

// How long any load the host starts may take before the console counts as
// unreachable: a console that accepts the request and never answers (or stops
// mid-body) must not leave the operator with a blank window.
constexpr int kConsoleLoadDeadlineSeconds = 30;

// Why a main-frame load that ended without an engine error still does not
// show the console, in the operator's words, or nothing when it does.
// `startedAtConsole`: the load began at a console URL, wherever redirects led;
// only such loads are judged. `httpStatus` is the final response's (0 when
// none came). A 5xx is a proxy or a server that is not there; a 4xx is the
// console's own answer and stays. A load that ends on an empty page
// (`finalUri` empty or about:blank) showed nothing of the console.
std::optional<std::string> ConsoleLoadProblem(bool startedAtConsole, int httpStatus,
                                              const std::string& finalUri);

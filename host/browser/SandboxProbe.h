#pragma once

#include <optional>
#include <string>

// Why the engine's web-process sandbox cannot start on this machine, or nothing
// when it can. Runs the sandbox's launcher once, asking for the namespaces and
// mounts that the engine asks for each web process.
std::optional<std::string> SandboxUnavailableReason();

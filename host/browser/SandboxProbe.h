#pragma once

#include <optional>
#include <string>

// Why the engine's web-process sandbox cannot start on this machine, or nothing
// when it can. Runs the sandbox's launcher once, asking for the namespaces and
// mounts that the engine asks for each web process; the answer is kept.
std::optional<std::string> SandboxUnavailableReason();

// Starts that run on a thread of its own, so that it overlaps the toolkit's
// start; SandboxUnavailableReason then waits only for what is left of it.
void StartSandboxProbe();

// Why the sandbox cannot bind `socket` inside `folder` bound before it, as
// the engine binds the sound server's socket after the folders it is given
// (bubblewrap 0.4, Debian 11, cannot); nothing when it can.
std::optional<std::string> SocketInFolderBindFault(const std::string& folder,
                                                   const std::string& socket);

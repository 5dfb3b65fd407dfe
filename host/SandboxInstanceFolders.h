#pragma once

#include <string>

// For the desktop's portals the engine's sandbox names every process it
// starts in a folder of the runtime folder, `.flatpak/webkit-<host's process
// id>-<count>`, and never removes it: each start of the host would leave more.

// Whether `name`, an entry of that `.flatpak` folder, is one of the host with
// process id `hostPid`.
bool IsSandboxInstanceFolder(const std::string& name, int hostPid);

// Removes those of the host `hostPid`, once it has ended; called by whoever
// outlives it, since the host may end by a signal.
void RemoveSandboxInstanceFolders(int hostPid);

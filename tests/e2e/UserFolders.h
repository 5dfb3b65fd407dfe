#pragma once

#include <string>
#include <vector>

#include "tests/e2e/HostProcess.h"

// The host's Downloads and Documents folders, inside its own folder: set in
// the user-dirs.dirs of the configuration folder that HostProcess gives it,
// as a desktop session sets them. Call before the host starts.
struct UserFolders {
    std::string downloads;
    std::string documents;
};
UserFolders GiveUserFolders(const HostProcess& host);

// The names in `folder`, hidden ones included; none when it does not exist.
std::vector<std::string> FolderEntries(const std::string& folder);

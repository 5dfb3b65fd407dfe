/*
 * Points a host under test at its own Downloads and Documents folders through the XDG user-dirs
 * file, and lists a folder's entries.
 */
#include "tests/e2e/UserFolders.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

UserFolders GiveUserFolders(const HostProcess& host) {
    // Only the paths are composed; neither folder is created here.
    UserFolders folders{host.Folder() + "/Downloads", host.Folder() + "/Documents"};
    const std::string config = host.Folder() + "/profile/config";
    fs::create_directories(config);
    WriteFile(config + "/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"" + folders.downloads +
                                              "\"\nXDG_DOCUMENTS_DIR=\"" + folders.documents +
                                              "\"\n");
    return folders;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error code a missing folder gives the end iterator instead of an exception, so the
    // result stays empty.
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename());
    // Directory order is unspecified; sorting lets callers compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

#include "host/SandboxInstanceFolders.h"

#include <glib.h>

#include <filesystem>
#include <vector>

bool IsSandboxInstanceFolder(const std::string& name, int hostPid) {
    const std::string prefix = "webkit-" + std::to_string(hostPid) + "-";
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

void RemoveSandboxInstanceFolders(int hostPid) {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<fs::path> found;
    for (fs::directory_iterator it(fs::path(g_get_user_runtime_dir()) / ".flatpak", error);
         !error && it != fs::directory_iterator(); it.increment(error)) {
        if (IsSandboxInstanceFolder(it->path().filename().string(), hostPid))
            found.push_back(it->path());
    }
    for (const fs::path& folder : found) fs::remove_all(folder, error);
}

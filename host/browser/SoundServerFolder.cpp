/*
 * Works on the text alone; whether the folder exists is not checked.
 */
#include "host/browser/SoundServerFolder.h"

std::optional<std::string> SoundServerSocketFolder(const std::string& pulseServer) {
    const std::string prefix = "unix:";
    if (pulseServer.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string path = pulseServer.substr(prefix.size());
    if (path.empty() || path[0] != '/') return std::nullopt;
    // "/run/pulse/native" leaves "/run/pulse"; "/native" leaves nothing, so the root is not
    // returned.
    path.erase(path.find_last_of('/'));
    while (!path.empty() && path.back() == '/') path.pop_back();
    if (path.empty()) return std::nullopt;
    return path;
}

/*
 * Works on the two strings alone, without touching the file system, and returns nothing wherever
 * no folder may be bound.
 */
#include "host/browser/SoundServerFolder.h"

namespace {

std::string WithoutTrailingSlashes(std::string path) {
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

// True when `folder` is `inner` or one of its parents (both without trailing slashes).
bool Holds(const std::string& folder, const std::string& inner) {
    // The added slash makes whole names match: "/run/user" holds "/run/user/1000" but not
    // "/run/user2".
    return inner == folder || inner.compare(0, folder.size() + 1, folder + "/") == 0;
}

}  // namespace

std::optional<SoundServerFolder> SoundServerFolderToBind(const std::string& pulseServer,
                                                         const std::string& runtimeFolder) {
    // A relative runtime folder counts as none.
    const std::string runtime = runtimeFolder.empty() || runtimeFolder[0] != '/'
                                    ? ""
                                    : WithoutTrailingSlashes(runtimeFolder);
    if (pulseServer.empty()) {
        if (runtime.empty()) return std::nullopt;
        return SoundServerFolder{runtime + "/pulse", true};
    }
    const std::string prefix = "unix:";
    if (pulseServer.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    std::string path = pulseServer.substr(prefix.size());
    if (path.empty() || path[0] != '/') return std::nullopt;
    // "/run/pulse/native" becomes "/run/pulse"; a socket directly under the root leaves an empty
    // path, which is refused below.
    path = WithoutTrailingSlashes(path.erase(path.find_last_of('/')));
    if (path.empty() || (!runtime.empty() && Holds(path, runtime))) return std::nullopt;
    return SoundServerFolder{path, false};
}

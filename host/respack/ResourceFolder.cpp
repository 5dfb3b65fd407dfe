#include "host/respack/ResourceFolder.h"

namespace {

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The cache folder the XDG base directory rules name, or "" when none.
std::string CacheFolder(const std::string& xdgCacheHome, const std::string& home) {
    // A relative value is invalid and ignored, as an unset or empty one is.
    if (IsAbsolute(xdgCacheHome)) return WithoutTrailingSlashes(xdgCacheHome) + "/varnholt";
    if (IsAbsolute(home)) return WithoutTrailingSlashes(home) + "/.cache/varnholt";
    return "";
}

}  // namespace

ResourceFolderChoice ChooseResourceFolder(const std::string& exeDir, bool besideExecutable,
                                          const std::string& xdgCacheHome, const std::string& home,
                                          const std::function<bool(const std::string&)>& writable) {
    ResourceFolderChoice choice;
    if (besideExecutable && !exeDir.empty()) {
        choice.folder = exeDir;
        if (writable(exeDir)) {
            choice.writable = true;
            return choice;
        }
    }
    const std::string cache = CacheFolder(xdgCacheHome, home);
    if (cache.empty()) return choice;
    choice.folder = cache;
    choice.writable = writable(cache);
    return choice;
}

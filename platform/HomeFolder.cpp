#include "platform/HomeFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

std::string HomeFolder() {
    // An empty HOME counts as unset.
    if (const char* home = getenv("HOME"); home != nullptr && *home != '\0') return home;
    const passwd* entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "";
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

}  // namespace

std::vector<std::string> HomeStandInPaths(const char* temporaryFolder, const char* runtimeFolder,
                                          uid_t user) {
    std::vector<std::string> paths = {
        std::string(IsAbsolute(temporaryFolder) ? temporaryFolder : "/tmp") + "/varnholt-home-" +
        std::to_string(user)};
    if (IsAbsolute(runtimeFolder)) paths.push_back(std::string(runtimeFolder) + "/varnholt-home");
    return paths;
}

std::optional<std::string> HomeStandInRefusal(mode_t mode, uid_t owner, uid_t user) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (!S_ISDIR(mode)) return "not a folder";
    if (owner != user) return "owned by user " + std::to_string(owner);
    if ((mode & 077) != 0) {
        char octal[8];
        snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode & 07777));
        return std::string("mode ") + octal + " lets others in";
    }
    return std::nullopt;
}

std::optional<MissingHome> ReplaceMissingHome() {
    const std::string home = HomeFolder();
    if (IsFolder(home)) return std::nullopt;
    MissingHome missing{home, "", {}};
    for (const std::string& path :
         HomeStandInPaths(getenv("TMPDIR"), getenv("XDG_RUNTIME_DIR"), getuid())) {
        // Made private from the start; one already there is checked, never
        // followed or changed: another user may have put it there.
        mkdir(path.c_str(), 0700);
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0) continue;
        if (const std::optional<std::string> refusal =
                HomeStandInRefusal(info.st_mode, info.st_uid, getuid())) {
            missing.refused.push_back(path + ": " + *refusal);
            continue;
        }
        setenv("HOME", path.c_str(), 1);
        missing.replacement = path;
        break;
    }
    return missing;
}

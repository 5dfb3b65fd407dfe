/*
 * Finds the home folder from HOME or the account entry and, when it is not an existing folder,
 * creates a temporary one and redirects HOME to it.
 */
#include "platform/HomeFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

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

}  // namespace

std::optional<MissingHome> ReplaceMissingHome() {
    const std::string home = HomeFolder();
    if (IsFolder(home)) return std::nullopt;
    const char* temporary = getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
        "/varnholt-home-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable, terminated copy.
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    if (mkdtemp(path.data()) == nullptr) return std::nullopt;
    // Changed only once the folder exists; a failed mkdtemp leaves HOME as it was.
    setenv("HOME", path.data(), 1);
    return MissingHome{home, path.data()};
}

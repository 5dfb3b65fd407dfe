/*
 * Walks an entry's path one component at a time, opening each folder relative to the descriptor of
 * the one before. A link is thus noticed at whichever level it stands, and the caller gets the
 * last folder's descriptor to create the file in.
 */
#include "host/respack/EntryFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr char kLinkOnPath[] = "a folder on its path is a symbolic link";

int OpenOrMakeFolder(int parent, const std::string& part, const char** cause) {
    const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(parent, part.c_str(), flags);
    // EEXIST means someone else made the name in between. The second open still checks that it is
    // a real folder.
    if (fd < 0 && errno == ENOENT &&
        (mkdirat(parent, part.c_str(), 0777) == 0 || errno == EEXIST)) {
        fd = openat(parent, part.c_str(), flags);
    }
    if (fd >= 0) return fd;
    // The kernel reports a link refused by O_NOFOLLOW as "not a folder".
    const int error = errno;
    struct stat found;
    const bool link =
        fstatat(parent, part.c_str(), &found, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(found.st_mode);
    *cause = link ? kLinkOnPath : std::strerror(error);
    return -1;
}

}  // namespace

int OpenEntryFolder(int base, const std::string& name, std::string* leaf, const char** cause) {
    const std::string::size_type lastSlash = name.rfind('/');
    *leaf = lastSlash == std::string::npos ? name : name.substr(lastSlash + 1);
    // Working on a duplicate leaves `base` open for the caller, who closes the returned descriptor
    // separately.
    int folder = fcntl(base, F_DUPFD_CLOEXEC, 0);
    if (folder < 0) {
        *cause = std::strerror(errno);
        return -1;
    }
    if (lastSlash == std::string::npos) return folder;
    for (std::string::size_type start = 0; start <= lastSlash;) {
        const std::string::size_type end = name.find('/', start);
        const std::string part = name.substr(start, end - start);
        start = end + 1;
        // Doubled slashes give empty parts: "a//b" opens just "a".
        if (part.empty()) continue;
        const int next = OpenOrMakeFolder(folder, part, cause);
        // Closed whether or not the next open worked, so one folder at most stays open.
        close(folder);
        if (next < 0) return -1;
        folder = next;
    }
    return folder;
}

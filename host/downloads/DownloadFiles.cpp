#include "host/downloads/DownloadFiles.h"

#include <errno.h>
#include <fcntl.h>
#include <glib.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/downloads/FileNames.h"

namespace {

// The engine writes the bytes beside its destination under this suffix and
// moves them onto the destination at the end.
constexpr const char* kEnginePartSuffix = ".wkdownload";
constexpr int kMaxCopies = 10000;

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Renames without replacing: the kernel refuses when `to` exists. Where the
// file system lacks that, a hard link gives the same guarantee.
int RenameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (link(from.c_str(), to.c_str()) != 0) return -1;
    unlink(from.c_str());
    return 0;
}

}  // namespace

std::string DownloadFolder() {
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    const std::string folder = downloads != nullptr ? downloads : g_get_home_dir();
    g_mkdir_with_parents(folder.c_str(), 0755);
    return folder;
}

std::string TemporaryDownloadPath(const std::string& folder, const std::string& name) {
    for (;;) {
        gchar* tag = g_strdup_printf("%08x", g_random_int());
        const std::string path = folder + "/." + name + "." + tag + ".part";
        g_free(tag);
        if (!Exists(path) && !Exists(path + kEnginePartSuffix)) return path;
    }
}

std::string MoveIntoPlace(const std::string& temporary, const std::string& folder,
                          const std::string& name, std::string* error) {
    for (int n = 0; n < kMaxCopies; ++n) {
        const std::string candidate = folder + "/" + NumberedFileName(name, n);
        if (Exists(candidate)) continue;
        if (RenameNoReplace(temporary, candidate) == 0) return candidate;
        // Taken between the look and the move: the next number.
        if (errno == EEXIST) continue;
        *error = strerror(errno);
        return {};
    }
    *error = "no free name";
    return {};
}

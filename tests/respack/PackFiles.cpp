#include "tests/respack/PackFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "host/respack/ResourceExtractor.h"
#include "host/respack/Unzipper.h"
#include "tests/support/TempDir.h"

Names List(const std::string& folder) {
    Names names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

time_t ModifiedTime(const std::string& path) {
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mtime;
}

void SetModifiedTime(const std::string& path, time_t modified) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool IsSymlink(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::string Asset(const std::string& name) {
    return ReadFile(std::string(VH_RES_DIR "/") + name);
}

time_t PackEntryTime() {
    std::tm local{};
    local.tm_year = 124;
    local.tm_mday = 2;
    local.tm_hour = 3;
    local.tm_min = 4;
    local.tm_sec = 6;
    local.tm_isdst = -1;
    return mktime(&local);
}

bool UnpackAsTheHostDoes(const std::string& folder) {
    const std::string archive = folder + "/ZURizOdo.zip";
    const bool extracted = ExtractResourceToFile("reszip", archive);
    const bool unzipped = UnzipArchive(archive.c_str());
    unlink(archive.c_str());
    return extracted && unzipped;
}

Names ListAll(const std::string& folder) {
    Names paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        paths.push_back(std::filesystem::relative(entry.path(), folder).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

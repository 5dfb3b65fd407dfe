#include "host/respack/ResourceExtractor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/DebugTrace.h"
#include "host/respack/EmbeddedResource.h"
#include "host/respack/WriteAll.h"

namespace {

bool NotWritten(const std::string& path, int error) {
    DebugTrace("Resource pack %s not written: %s\n", path.c_str(), std::strerror(error));
    return false;
}

}  // namespace

bool ExtractResourceToFile(std::string resourceName, std::string targetPath) {
    EmbeddedResource resource;
    if (!FindEmbeddedResource(resourceName.c_str(), "RC_EXE", &resource) || resource.size == 0) {
        return false;
    }
    // Move an older file aside and delete it, clearing a stale "~~" first;
    // each step may fail harmlessly.
    const std::string aside = targetPath + "~~";
    unlink(aside.c_str());
    std::rename(targetPath.c_str(), aside.c_str());
    unlink(aside.c_str());

    const int fd = open(targetPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return NotWritten(targetPath, errno);
    // A failed or short write reports false, leaving the partial file.
    if (!WriteAll(fd, resource.data, resource.size)) {
        const int error = errno;
        close(fd);
        return NotWritten(targetPath, error);
    }
    return close(fd) == 0 || NotWritten(targetPath, errno);
}

#include "host/respack/ResourceExtractor.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "host/respack/EmbeddedResource.h"
#include "host/respack/WriteAll.h"

namespace {

bool NotWritten(const std::string& path, int error) {
    DebugTrace("Resource pack %s not written: %s\n", TraceText(path).c_str(), std::strerror(error));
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

    // Only a file made here is written: a link planted since is not followed.
    const int fd =
        open(targetPath.c_str(), O_CREAT | O_EXCL | O_NOFOLLOW | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return NotWritten(targetPath, errno);
    bool written = WriteAll(fd, resource.data, resource.size);
    int error = errno;
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written) return true;
    // A partial archive would only be unpacked into damaged files.
    unlink(targetPath.c_str());
    return NotWritten(targetPath, error);
}

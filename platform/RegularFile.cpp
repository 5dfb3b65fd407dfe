#include "platform/RegularFile.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Messages.h"

namespace {

RegularFileRead Fault(FileReadFault fault, int error = 0) {
    RegularFileRead read;
    read.fault = fault;
    read.error = error;
    return read;
}

FileReadFault FaultOfErrno(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return FileReadFault::NotFound;
        case EACCES:
        case EPERM: return FileReadFault::PermissionDenied;
        case ENXIO: return FileReadFault::NotRegular;  // a socket, a device without a driver
        default: return FileReadFault::Unreadable;
    }
}

}  // namespace

RegularFileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Fault(FaultOfErrno(errno), errno);
    struct stat info {};
    RegularFileRead read;
    if (fstat(fd, &info) != 0) {
        read = Fault(FaultOfErrno(errno), errno);
    } else if (!S_ISREG(info.st_mode)) {
        read = Fault(FileReadFault::NotRegular);
    } else if (static_cast<unsigned long long>(info.st_size) > maxBytes) {
        read = Fault(FileReadFault::TooLarge);
    } else {
        // One byte past the bound tells a file that grew since fstat.
        read.contents.resize(maxBytes + 1);
        size_t length = 0;
        while (length < read.contents.size()) {
            const ssize_t got = ::read(fd, &read.contents[length], read.contents.size() - length);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                read = Fault(FaultOfErrno(errno), errno);
                break;
            }
            if (got == 0) break;
            length += static_cast<size_t>(got);
        }
        if (read.fault == FileReadFault::None) {
            if (length > maxBytes)
                read = Fault(FileReadFault::TooLarge);
            else
                read.contents.resize(length);
        }
    }
    close(fd);
    return read;
}

std::string FileReadFaultText(const RegularFileRead& read, size_t maxBytes) {
    switch (read.fault) {
        case FileReadFault::None: return {};
        case FileReadFault::NotRegular: return Tr("不是普通文件");
        case FileReadFault::TooLarge:
            return FillText(Tr("超过 {1} 字节"), {std::to_string(maxBytes)});
        case FileReadFault::NotFound:
        case FileReadFault::PermissionDenied:
        case FileReadFault::Unreadable: return strerror(read.error);
    }
    return {};
}

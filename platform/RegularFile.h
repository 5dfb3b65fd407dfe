#pragma once

#include <cstddef>
#include <string>

// Why a file the host reads was not read.
enum class FileReadFault {
    None,
    NotFound,
    PermissionDenied,
    NotRegular,  // a folder, a FIFO, a device, a socket
    TooLarge,
    Unreadable,  // any other error; `error` says which
};

struct RegularFileRead {
    FileReadFault fault = FileReadFault::None;
    int error = 0;  // errno behind NotFound, PermissionDenied and Unreadable
    std::string contents;
};

// Reads the whole of `path` when it is a regular file of at most `maxBytes`.
// Opened without blocking and checked on the open descriptor, so a FIFO or a
// device never stalls the caller and a file swapped in after a check is not
// read either.
RegularFileRead ReadRegularFile(const std::string& path, size_t maxBytes);

// One line's worth of why (in the operator's language), e.g. for a trace line:
// "not a regular file", "larger than 65536 bytes", strerror for the rest.
std::string FileReadFaultText(const RegularFileRead& read, size_t maxBytes);

/*
 * Holds a non-blocking exclusive flock through one open descriptor; closing that descriptor gives
 * the lock up.
 */
#include "platform/RuntimeLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <utility>

RuntimeLock::RuntimeLock(std::string path) : m_path(std::move(path)) {}

RuntimeLock::~RuntimeLock() {
    if (m_fd >= 0) close(m_fd);
}

bool RuntimeLock::Take() {
    // A repeated call must not reopen the file: flock would treat the second descriptor as a rival
    // and refuse it.
    if (m_fd >= 0) return true;
    // Close-on-exec: the web processes must not keep a host's lock alive.
    const int fd = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

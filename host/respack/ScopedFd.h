#pragma once

#include <unistd.h>

// Owns a descriptor, so early returns cannot leak it.
class CScopedFd {
public:
    explicit CScopedFd(int fd) : m_fd(fd) {}
    ~CScopedFd() {
        if (m_fd >= 0) close(m_fd);
    }
    CScopedFd(const CScopedFd&) = delete;
    CScopedFd& operator=(const CScopedFd&) = delete;

    int get() const { return m_fd; }

private:
    int m_fd;
};

/*
 * Builds a file under a temporary name and swaps it in at the end. The order is Create, writing
 * through fd(), then Commit; an object destroyed earlier closes and deletes what it made.
 */
#include "host/respack/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace {

constexpr int kNameAttempts = 100;

// The process id separates running hosts and the counter separates files within one.
std::string TemporaryName() {
    static std::atomic<unsigned> counter{0};
    return ".unpacking-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

}  // namespace

CReplacingFile::CReplacingFile(int folder, std::string name)
    : m_folder(folder), m_name(std::move(name)) {}

CReplacingFile::~CReplacingFile() {
    // Cleanup may change errno, which the caller may still need.
    const int savedErrno = errno;
    if (m_fd >= 0) close(m_fd);
    if (!m_temporary.empty()) unlinkat(m_folder, m_temporary.c_str(), 0);
    errno = savedErrno;
}

bool CReplacingFile::Create() {
    // A name left by a crashed start of the same process id is skipped, never reused.
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        const std::string name = TemporaryName();
        m_fd = openat(m_folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0666);
        if (m_fd >= 0) {
            m_temporary = name;
            return true;
        }
        // Another name helps only against a collision.
        if (errno != EEXIST) return false;
    }
    return false;
}

bool CReplacingFile::Commit(const time_t* modified) {
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    // The date is set after the caller's writes, which would otherwise move it again.
    if (modified != nullptr) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, {*modified, 0}};
        if (futimens(m_fd, times) != 0) return false;
    }
    // The data must reach the disk before the rename, or a crash could leave `name` with
    // incomplete contents.
    if (fsync(m_fd) != 0) return false;
    const int fd = m_fd;
    // Forgotten before closing, so the destructor cannot close a reused descriptor number.
    m_fd = -1;
    if (close(fd) != 0) return false;
    if (renameat(m_folder, m_temporary.c_str(), m_folder, m_name.c_str()) != 0) return false;
    m_temporary.clear();
    // The rename reaches the disk with its folder; the file is in place either way.
    fsync(m_folder);
    return true;
}

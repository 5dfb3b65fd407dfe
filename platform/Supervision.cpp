#include "platform/Supervision.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/ProcessInfo.h"

namespace {

int g_noticeFd = -1;

bool ParentRunsThisExecutable() {
    std::string own, parent;
    GetProcessExePath(static_cast<uint32_t>(getpid()), own);
    GetProcessExePath(static_cast<uint32_t>(getppid()), parent);
    return !own.empty() && own == parent;
}

void Notify(char notice) {
    if (g_noticeFd < 0) return;
    // One byte to a pipe never blocks; a supervisor that is gone changes nothing.
    (void)!write(g_noticeFd, &notice, 1);
}

}  // namespace

void TakeSupervisorNotice() {
    const char* value = getenv(kSupervisorNoticeVariable);
    if (value == nullptr) return;
    char* end = nullptr;
    const long fd = strtol(value, &end, 10);
    unsetenv(kSupervisorNoticeVariable);
    struct stat info {};
    if (end == value || *end != '\0' || fd < 3 || fd > 1 << 20 ||
        fstat(static_cast<int>(fd), &info) != 0 || !S_ISFIFO(info.st_mode) ||
        !ParentRunsThisExecutable())
        return;
    g_noticeFd = static_cast<int>(fd);
    // The web processes and whatever else the host starts never hold it.
    fcntl(g_noticeFd, F_SETFD, FD_CLOEXEC);
    atexit([] { Notify(kNoticeOwnExit); });
}

bool IsSupervised() {
    return g_noticeFd >= 0;
}

void AnnounceDeliberateEnd() {
    Notify(kNoticeDeliberateEnd);
}

void AnnounceConsoleShown() {
    static bool announced = false;
    if (!announced) Notify(kNoticeConsoleShown);
    announced = true;
}

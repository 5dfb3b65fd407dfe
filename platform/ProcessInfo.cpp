#include "platform/ProcessInfo.h"

#include <limits.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

uint32_t GetParentProcessId(uint32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return 0;
    // The command name in parentheses may itself hold spaces and ')'.
    const auto close = line.rfind(')');
    if (close == std::string::npos) return 0;
    // Parsing resumes after the last ')': "42 (a) b) S 7" leaves " S 7", so the state is S and the
    // parent 7.
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    uint32_t parent = 0;
    if (!(rest >> state >> parent)) return 0;
    return parent;
}

void GetProcessExePath(uint32_t pid, std::string& path) {
    char buffer[PATH_MAX];
    const std::string link = "/proc/" + std::to_string(pid) + "/exe";
    const ssize_t n = readlink(link.c_str(), buffer, sizeof buffer);
    // readlink cuts a long target silently and adds no zero, so a completely filled buffer counts
    // as failure.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof buffer) return;
    path.assign(buffer, static_cast<size_t>(n));
}

std::string ExecutableFolder() {
    std::string exe;
    GetProcessExePath(static_cast<uint32_t>(getpid()), exe);
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::string EffectiveUserName() {
    const uid_t user = geteuid();
    const passwd* entry = getpwuid(user);
    return entry != nullptr && entry->pw_name != nullptr ? entry->pw_name : std::to_string(user);
}

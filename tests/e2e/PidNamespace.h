#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

// Names the process's PID namespace ("pid:[4026531836]"); empty once it is gone.
// Processes in the engine's sandbox have one of their own.
inline std::string PidNamespace(pid_t pid) {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/ns/pid", error)
        .string();
}

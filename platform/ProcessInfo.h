#pragma once

#include <cstdint>
#include <string>

// Parent process id from /proc, or 0 when the process is not found.
uint32_t GetParentProcessId(uint32_t pid);

// Assigns the process's executable path to `path`; leaves it unchanged when it
// cannot be read (process gone, no permission).
void GetProcessExePath(uint32_t pid, std::string& path);

// Folder of the running executable, without a trailing separator.
std::string ExecutableFolder();

// The name of the user the process acts as (its effective user), else the
// number as text when the user database does not know it.
std::string EffectiveUserName();

#pragma once

#include <cstddef>

// Writes all `size` bytes to `fd`, going on after short writes and
// interruptions; false, with errno set, when the system stops taking bytes.
bool WriteAll(int fd, const void* data, size_t size);

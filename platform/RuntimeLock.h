#pragma once

#include <string>

// An advisory lock on a file, held from Take until the object goes (or the
// process ends, which releases it whatever way it ends).
class RuntimeLock {
public:
    explicit RuntimeLock(std::string path);
    ~RuntimeLock();
    RuntimeLock(const RuntimeLock&) = delete;
    RuntimeLock& operator=(const RuntimeLock&) = delete;

    // True when this process now holds the lock; false when another does or
    // the file cannot be opened.
    bool Take();

private:
    std::string m_path;
    int m_fd = -1;
};

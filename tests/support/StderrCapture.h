#pragma once

#include <string>

#include "tests/support/TempDir.h"

// Sends everything written to descriptor 2 into a file until Finish, so traces
// written straight to stderr can be compared.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Restores stderr and returns what was written meanwhile.
    std::string Finish();

private:
    TempDir m_dir;
    int m_saved = -1;
};

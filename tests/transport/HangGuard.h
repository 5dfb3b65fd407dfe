#pragma once

#include <unistd.h>

// Ends the test process should a blocking call never return: a hang is exactly
// the failure these tests are there to catch, and it must not stall the run.
class HangGuard {
public:
    HangGuard() { alarm(60); }
    ~HangGuard() { alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

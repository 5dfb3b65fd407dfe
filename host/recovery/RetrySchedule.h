#pragma once

#include <cstdint>
#include <deque>

// Seconds before automatic retry number `attempt` (0 for the first) of an
// unreachable console: 2, 4, 8, 16, then 30 for every later one.
int RetryDelaySeconds(int attempt);

// How often a dead web process is replaced by a reload: a process that keeps
// dying must not turn the host into a reload loop.
class ReloadBudget {
public:
    static constexpr int kReloads = 3;
    static constexpr int64_t kWindowMs = 60000;

    // True, and counted, when fewer than kReloads reloads were allowed in the
    // kWindowMs before `nowMs` (a monotonic clock).
    bool Allow(int64_t nowMs);

private:
    std::deque<int64_t> m_allowed;
};

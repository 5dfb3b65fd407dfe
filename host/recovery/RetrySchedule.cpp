/*
 * Doubles the retry delay up to a cap and limits reloads by a sliding window of grant times.
 */
#include "host/recovery/RetrySchedule.h"

#include <algorithm>

int RetryDelaySeconds(int attempt) {
    constexpr int kLongest = 30;
    if (attempt < 0) attempt = 0;
    // Returning early keeps a large attempt from overflowing the shift.
    if (attempt >= 4) return kLongest;
    return std::min(2 << attempt, kLongest);
}

bool ReloadBudget::Allow(int64_t nowMs) {
    while (!m_allowed.empty() && nowMs - m_allowed.front() >= kWindowMs) m_allowed.pop_front();
    if (static_cast<int>(m_allowed.size()) >= kReloads) return false;
    m_allowed.push_back(nowMs);
    return true;
}

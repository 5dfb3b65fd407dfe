#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

#include "tests/e2e/ConsoleServer.h"

// A page that reports "/report?shown-<gate>", then, once the console server's
// gate opens, sets ten titles of 48 MB each: the engine hands every one to the
// UI process, which holds it until the next replaces it. Then the title is
// short again and the page reports "/report?churned-<gate>".
std::string TitleChurnPage(const std::string& gate);

// Resident memory of `pid` in MB, 0 when it cannot be read.
double ResidentMb(pid_t pid);

// What the UI process held around a churn: before it (2 s after the page
// showed), at most, and 1 s and 10 s after it ended; when it first came back
// within 20 % of the start figure, in seconds after the churn (-1: not in 10 s).
struct ChurnFigures {
    double startMb = 0, peakMb = 0, after1sMb = 0, after10sMb = 0;
    double returnedAfterS = -1;
};

// Opens `gate` of `server` once its page showed and follows the memory of the
// process `uiProcess` names through the churn and 10 s after it; nothing when
// the page did not show or did not finish its churn within `timeoutMs`.
std::optional<ChurnFigures> FollowTitleChurn(ConsoleServer& server, const std::string& gate,
                                             const std::function<pid_t()>& uiProcess,
                                             int timeoutMs);

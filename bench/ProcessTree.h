#pragma once

#include <sys/types.h>

#include <vector>

// `root` and every process below it, as /proc shows them now.
std::vector<pid_t> ProcessTree(pid_t root);

// What a process tree holds: proportional set size (shared pages split among
// the processes that map them), its anonymous part, open descriptors and
// threads. A library's pages count less while other programs map it too, so
// PSS moves with whatever else runs; the anonymous part does not.
struct TreeUsage {
    double pssMb = 0;
    double anonMb = 0;
    int descriptors = 0;
    int threads = 0;
    int processes = 0;
};

// Sums /proc/<pid>/smaps_rollup, fd/ and task/ over the tree below `root`.
TreeUsage MeasureTree(pid_t root);

// Kills `pids` with SIGKILL and waits (at most `timeoutMs`) until none is left.
void KillAndWait(const std::vector<pid_t>& pids, int timeoutMs = 10000);

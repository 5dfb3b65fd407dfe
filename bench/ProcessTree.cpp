/*
 * Reads process figures out of /proc. One pass over the numeric entries gives a parent-to-children
 * map, the tree is gathered from it, and the measuring sums the figures of its members. Processes
 * may end at any moment during this, so a file or folder that cannot be opened adds nothing
 * instead of raising an error.
 */
#include "bench/ProcessTree.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::vector<pid_t> AllProcesses() {
    std::vector<pid_t> pids;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return pids;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = strtol(entry->d_name, &end, 10);
        // Names such as "self" leave `end` on a letter, so only fully numeric entries pass.
        if (*end == '\0' && pid > 0) pids.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return pids;
}

// The parent id, and whether the process is alive (not a zombie); -1 when gone.
pid_t ParentOf(pid_t pid, bool* alive = nullptr) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return -1;
    // The command name may hold spaces and brackets; the fields follow its last ')'.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    // From "42 (my app) S 7" the stream starts at S, giving state S and parent 7.
    char state = '?';
    pid_t parent = -1;
    fields >> state >> parent;
    if (alive != nullptr) *alive = state != 'Z' && state != 'X';
    return parent;
}

int CountEntries(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) return 0;
    int count = 0;
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    closedir(dir);
    return count;
}

// The "Pss:" and "Pss_Anon:" figures of the process, in kB.
void AddPss(pid_t pid, double* pssKb, double* anonKb) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        // The colon keeps "Pss:" from matching "Pss_Anon:" lines; stod skips the padding and stops
        // before the unit.
        if (line.rfind("Pss:", 0) == 0) *pssKb += std::stod(line.substr(4));
        if (line.rfind("Pss_Anon:", 0) == 0) *anonKb += std::stod(line.substr(9));
    }
}

}  // namespace

std::vector<pid_t> ProcessTree(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    for (pid_t pid : AllProcesses()) children.emplace(ParentOf(pid), pid);
    std::vector<pid_t> tree{root};
    // By index, because push_back can move the storage while the list grows. Root 10 with children
    // 11 and 12, and 13 under 11, gives 10, then 11 and 12, then 13.
    for (size_t i = 0; i < tree.size(); ++i) {
        const auto range = children.equal_range(tree[i]);
        for (auto it = range.first; it != range.second; ++it) tree.push_back(it->second);
    }
    return tree;
}

TreeUsage MeasureTree(pid_t root) {
    TreeUsage usage;
    double pssKb = 0, anonKb = 0;
    for (pid_t pid : ProcessTree(root)) {
        const std::string folder = "/proc/" + std::to_string(pid);
        AddPss(pid, &pssKb, &anonKb);
        usage.descriptors += CountEntries(folder + "/fd");
        usage.threads += CountEntries(folder + "/task");
        ++usage.processes;
    }
    usage.pssMb = pssKb / 1024;
    usage.anonMb = anonKb / 1024;
    return usage;
}

// Take `pids` before the kill: orphans get a new parent and can no longer be found from the root.
// All are signalled first and share one deadline. A zombie counts as ended, since it stays until
// its parent collects it.
void KillAndWait(const std::vector<pid_t>& pids, int timeoutMs) {
    for (pid_t pid : pids) kill(pid, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (pid_t pid : pids) {
        bool alive = true;
        while (ParentOf(pid, &alive) >= 0 && alive && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

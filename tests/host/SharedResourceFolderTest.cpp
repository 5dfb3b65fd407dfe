// Two hosts (two users' sessions) start from one portable folder at once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "host/StartupSteps.h"
#include "tests/support/TempDir.h"

namespace {

// Two processes with 100 starts each make the unpackings overlap many times, as a clash between
// them depends on timing.
constexpr int kStartsEach = 100;

TEST(SharedResourceFolder, HostsStartingTogetherNeverTakeEachOthersArchive) {
    TempDir folder;
    const std::string trace = folder / "trace.txt";
    std::vector<pid_t> hosts;
    for (int host = 0; host < 2; ++host) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Both children write to the same trace file; O_APPEND puts each write at the end, so
            // one child cannot overwrite what the other reported.
            const int fd = open(trace.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(fd, STDERR_FILENO);
            for (int start = 0; start < kStartsEach; ++start) UnpackResourcePack(folder.path());
            // _exit ends the child without running the exit handlers and stdio buffers it
            // inherited from the test process, and keeps it from going on with the test.
            _exit(0);
        }
        hosts.push_back(pid);
    }
    for (const pid_t pid : hosts) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // No start failed (each would have traced why), and nothing is left over.
    EXPECT_EQ(ReadFile(trace), "");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        names.insert(entry.path().filename());
    // The whole set is compared, so a missing unpacked folder fails the test just as a stray file
    // does.
    EXPECT_EQ(names, (std::set<std::string>{"ZURizOdo", "trace.txt"}));
    std::set<std::string> assets;
    for (const auto& entry : std::filesystem::directory_iterator(folder / "ZURizOdo"))
        assets.insert(entry.path().filename());
    EXPECT_EQ(assets, (std::set<std::string>{"back_all.png", "back_login.png", "freshorder.mp3"}));
}

}  // namespace

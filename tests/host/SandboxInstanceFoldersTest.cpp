/*
 * Checks the removal of sandbox folders that an ended host process leaves in .flatpak under the
 * runtime folder. A name test decides whether a folder belongs to a given process id, and the
 * removal must take exactly those. Temporary directories stand in for the real runtime folder.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "host/SandboxInstanceFolders.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The whole name has to be webkit-, the exact process id, a dash and then at least one digit with
// nothing after it.
TEST(SandboxInstanceFolders, OnlyTheEndedHostsOwnAreItsInstances) {
    const struct {
        const char* name;
        bool instance;
    } cases[] = {
        {"webkit-4242-4", true},
        {"webkit-4242-10", true},
        {"webkit-42420-4", false},  // another process whose id begins alike
        {"webkit-424-24", false},
        {"webkit-4242-", false},
        {"webkit-4242-4x", false},
        {"webkit-4242", false},
        {"org.example.App-1", false},  // a flatpak application's instance
        {"4242", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSandboxInstanceFolder(c.name, 4242), c.instance) << c.name;
}

// The two folders of process 4242 go, while those of process 777 and of a flatpak application
// stay.
TEST(SandboxInstanceFolders, RemovedFromTheRuntimeFolderOthersKept) {
    TempDir runtime;
    // Read once per process, before any other use here.
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    const fs::path flatpak = runtime / ".flatpak";
    for (const char* name :
         {"webkit-4242-4", "webkit-4242-10", "webkit-777-4", "org.example.App-1"}) {
        fs::create_directories(flatpak / name);
        // A file inside makes each folder non-empty, so removing just an empty directory would not
        // pass.
        WriteFile(flatpak / name / "bwrapinfo.json", "{\"child-pid\": 2}");
    }
    RemoveSandboxInstanceFolders(4242);
    std::set<std::string> left;
    for (const auto& entry : fs::directory_iterator(flatpak)) left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"webkit-777-4", "org.example.App-1"}));
}

// A missing runtime folder must neither raise an error nor be created by the cleanup.
TEST(SandboxInstanceFolders, NoFolderToCleanIsNoFault) {
    TempDir runtime;
    setenv("XDG_RUNTIME_DIR", (runtime / "missing").c_str(), 1);
    RemoveSandboxInstanceFolders(4242);
    EXPECT_FALSE(fs::exists(runtime / "missing"));
}

}  // namespace

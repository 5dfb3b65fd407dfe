#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "host/browser/SoundServerFolder.h"

namespace {

constexpr const char* kRuntime = "/run/user/1000";

struct FolderCase {
    std::string pulseServer;
    std::optional<std::string> folder;
    bool made = false;
    std::string runtime = kRuntime;
};

void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << '"' << c.pulseServer << "\" in " << c.runtime;
}

class SoundServerFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(SoundServerFolderTest, IsTheSocketsFolderAndNeverOneThatHoldsTheRuntimeFolder) {
    const std::optional<SoundServerFolder> found =
        SoundServerFolderToBind(GetParam().pulseServer, GetParam().runtime);
    ASSERT_EQ(found.has_value(), GetParam().folder.has_value());
    if (!found) return;
    EXPECT_EQ(found->path, *GetParam().folder);
    EXPECT_EQ(found->makeWhenMissing, GetParam().made);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SoundServerFolderTest,
    ::testing::Values(
        FolderCase{"unix:/run/user/1000/pulse/native", "/run/user/1000/pulse"},
        FolderCase{"unix:/tmp/x//native", "/tmp/x"}, FolderCase{"unix:/tmp/x/", "/tmp/x"},
        // The server's default socket, in a folder made before it starts.
        FolderCase{"", "/run/user/1000/pulse", true},
        FolderCase{"", "/run/user/1000/pulse", true, "/run/user/1000/"},
        FolderCase{"", std::nullopt, false, ""}, FolderCase{"", std::nullopt, false, "run/user"},
        // The runtime folder and its parents: the engine binds the socket alone.
        FolderCase{"unix:/run/user/1000/native", std::nullopt},
        FolderCase{"unix:/run/user/1000//native", std::nullopt},
        FolderCase{"unix:/run/user/native", std::nullopt},
        FolderCase{"unix:/run/native", std::nullopt},
        FolderCase{"unix:/run/user/1000/native", std::nullopt, false, "/run/user/1000/"},
        FolderCase{"unix:/run/user/10000/native", "/run/user/10000"},
        FolderCase{"unix:/run/user/1000/native", "/run/user/1000", false, ""},
        // The root itself is never handed to the sandbox.
        FolderCase{"unix:/native", std::nullopt}, FolderCase{"unix:native", std::nullopt},
        FolderCase{"unix:", std::nullopt}, FolderCase{"tcp:localhost:4713", std::nullopt},
        FolderCase{"/run/user/1000/pulse/native", std::nullopt}));

}  // namespace

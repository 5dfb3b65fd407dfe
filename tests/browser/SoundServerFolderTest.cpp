/*
 * Checks which folder, if any, is derived from a sound server address. Only an absolute path after
 * the unix: prefix gives one; other addresses give no value, which is distinct from an empty path.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "host/browser/SoundServerFolder.h"

namespace {

struct FolderCase {
    std::string pulseServer;
    std::optional<std::string> folder;
};

// Makes failures and test listings show the address instead of the raw bytes of the struct.
void PrintTo(const FolderCase& c, std::ostream* out) {
    *out << '"' << c.pulseServer << '"';
}

class SoundServerFolderTest : public ::testing::TestWithParam<FolderCase> {};

// The last path component is dropped along with the slashes before it, so /tmp/x//native and
// /tmp/x/ both give /tmp/x.
TEST_P(SoundServerFolderTest, IsTheSocketsFolderOnlyForALocalSocket) {
    EXPECT_EQ(SoundServerSocketFolder(GetParam().pulseServer), GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SoundServerFolderTest,
    ::testing::Values(
        FolderCase{"unix:/run/user/1000/pulse/native", "/run/user/1000/pulse"},
        FolderCase{"unix:/tmp/x//native", "/tmp/x"}, FolderCase{"unix:/tmp/x/", "/tmp/x"},
        // The root itself is never handed to the sandbox.
        FolderCase{"unix:/native", std::nullopt}, FolderCase{"unix:native", std::nullopt},
        FolderCase{"unix:", std::nullopt}, FolderCase{"tcp:localhost:4713", std::nullopt},
        FolderCase{"/run/user/1000/pulse/native", std::nullopt}, FolderCase{"", std::nullopt}));

}  // namespace

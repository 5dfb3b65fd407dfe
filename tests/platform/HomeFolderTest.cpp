#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "platform/HomeFolder.h"
#include "tests/support/TempDir.h"

namespace {

struct RefusalCase {
    const char* what;
    mode_t mode;
    uid_t owner;
    std::optional<std::string> refusal;
};

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.what;
}

class HomeStandIn : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(HomeStandIn, IsUsedOnlyWhenItIsTheUsersOwnPrivateFolder) {
    EXPECT_EQ(HomeStandInRefusal(GetParam().mode, GetParam().owner, 1000), GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HomeStandIn,
    ::testing::Values(RefusalCase{"the user's, mode 0700", S_IFDIR | 0700, 1000, std::nullopt},
                      RefusalCase{"the user's, mode 0500", S_IFDIR | 0500, 1000, std::nullopt},
                      RefusalCase{"another user's", S_IFDIR | 0700, 1001, "owned by user 1001"},
                      RefusalCase{"root's", S_IFDIR | 0700, 0, "owned by user 0"},
                      RefusalCase{"open to the group", S_IFDIR | 0750, 1000,
                                  "mode 0750 lets others in"},
                      RefusalCase{"open to all", S_IFDIR | 01777, 1000, "mode 1777 lets others in"},
                      RefusalCase{"a link", S_IFLNK | 0777, 1000, "a symbolic link"},
                      RefusalCase{"a file", S_IFREG | 0600, 1000, "not a folder"}));

TEST(HomeStandInPaths, TheTemporaryFolderFirstThenTheRuntimeFolder) {
    EXPECT_EQ(
        HomeStandInPaths("/var/tmp", "/run/user/1000", 1000),
        (std::vector<std::string>{"/var/tmp/varnholt-home-1000", "/run/user/1000/varnholt-home"}));
    EXPECT_EQ(HomeStandInPaths(nullptr, nullptr, 0),
              (std::vector<std::string>{"/tmp/varnholt-home-0"}));
    // A relative value names no folder anyone can rely on.
    EXPECT_EQ(HomeStandInPaths("tmp", "run", 7),
              (std::vector<std::string>{"/tmp/varnholt-home-7"}));
}

class MissingHomeTest : public ::testing::Test {
protected:
    TempDir temporary, runtime;
    const std::string standIn = temporary / ("varnholt-home-" + std::to_string(getuid()));

    const std::string savedTemporary = getenv("TMPDIR") != nullptr ? getenv("TMPDIR") : "";

    void SetUp() override {
        setenv("HOME", "/nonexistent/nobody", 1);
        setenv("TMPDIR", temporary.path().c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    // Later fixtures make their folders where the first one did.
    void TearDown() override {
        if (savedTemporary.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", savedTemporary.c_str(), 1);
    }
};

TEST_F(MissingHomeTest, EveryStartFindsTheSamePrivateStandIn) {
    const std::optional<MissingHome> first = ReplaceMissingHome();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->missing, "/nonexistent/nobody");
    EXPECT_EQ(first->replacement, standIn);
    EXPECT_STREQ(getenv("HOME"), standIn.c_str());
    struct stat info {};
    ASSERT_EQ(lstat(standIn.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);

    setenv("HOME", "/nonexistent/nobody", 1);
    const std::optional<MissingHome> second = ReplaceMissingHome();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->replacement, standIn);
    EXPECT_TRUE(second->refused.empty());
}

TEST_F(MissingHomeTest, AStandInOthersCanEnterIsRefusedAndLeftAsItIs) {
    ASSERT_EQ(mkdir(standIn.c_str(), 0700), 0);
    ASSERT_EQ(chmod(standIn.c_str(), 0755), 0);
    const std::optional<MissingHome> home = ReplaceMissingHome();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->refused, std::vector<std::string>{standIn + ": mode 0755 lets others in"});
    EXPECT_EQ(home->replacement, runtime / "varnholt-home");
    struct stat info {};
    ASSERT_EQ(lstat(standIn.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

TEST_F(MissingHomeTest, ALinkPutInItsPlaceIsNeverFollowed) {
    TempDir elsewhere;
    ASSERT_EQ(symlink(elsewhere.path().c_str(), standIn.c_str()), 0);
    unsetenv("XDG_RUNTIME_DIR");
    const std::optional<MissingHome> home = ReplaceMissingHome();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->refused, std::vector<std::string>{standIn + ": a symbolic link"});
    EXPECT_EQ(home->replacement, "");
    EXPECT_STREQ(getenv("HOME"), "/nonexistent/nobody");
}

TEST_F(MissingHomeTest, AnExistingHomeIsKept) {
    setenv("HOME", temporary.path().c_str(), 1);
    EXPECT_FALSE(ReplaceMissingHome());
    EXPECT_FALSE(FileExists(standIn));
}

}  // namespace

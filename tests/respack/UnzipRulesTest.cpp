/*
 * Checks the pure rules behind the unpacking, without touching the disk: which entry names are
 * accepted, how paths are joined and split, and how DOS times are decoded. Each test feeds a table
 * or a few literal values to one function.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/respack/DosTime.h"
#include "host/respack/UnzipPaths.h"

// Two dots count only as a whole path part, so "a..b" passes. "a/.." is refused although it ends
// at the folder itself and not above it.
TEST(ResourcePackEntryName, AcceptsOnlyNamesThatStayBelowTheFolder) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"ZURizOdo/freshorder.mp3", true},
        {"ZURizOdo/", true},
        {"a..b/..c/d..", true},
        {"./a", true},
        {"..", false},
        {"../evil", false},
        {"a/../../evil", false},
        {"a/..", false},
        {"a/../", false},
        {"/etc/evil", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSafeEntryName(c.name), c.safe) << c.name;
}

// A slash already at the folder's end is not doubled. The long case joins to 502 bytes.
TEST(ResourcePackEntryPath, JoinsWithOneSeparatorWhateverTheLength) {
    const std::string longFolder = "/" + std::string(300, 'f');
    const struct {
        std::string folder;
        std::string name;
        std::string joined;
    } cases[] = {
        {"/opt/app", "ZURizOdo/a.png", "/opt/app/ZURizOdo/a.png"},
        {"/opt/app/", "a.png", "/opt/app/a.png"},
        {longFolder, std::string(200, 'n'), longFolder + "/" + std::string(200, 'n')},
    };
    for (const auto& c : cases) EXPECT_EQ(JoinEntryPath(c.folder, c.name), c.joined);
}

// Purely textual: "a/b/" gives "a/b". A file in the root gives "/" rather than an empty string,
// and a name without a slash gives false and leaves `parent` empty.
TEST(ResourcePackEntryPath, ParentFolderIsThePartBeforeTheLastSlash) {
    const struct {
        const char* path;
        bool found;
        const char* parent;
    } cases[] = {
        {"/opt/app/ZURizOdo.zip", true, "/opt/app"},
        {"ZURizOdo/back_all.png", true, "ZURizOdo"},
        {"a/b/", true, "a/b"},
        {"/ZURizOdo.zip", true, "/"},
        {"ZURizOdo.zip", false, ""},
    };
    for (const auto& c : cases) {
        std::string parent;
        EXPECT_EQ(ParentFolder(c.path, &parent), c.found) << c.path;
        EXPECT_EQ(parent, c.parent) << c.path;
    }
}

TEST(ResourcePackDosTime, SplitsDateAndTimeAndRejectsImpossibleValues) {
    // Years count from 1980 and seconds are halved, so only even seconds survive the round trip: 6
    // is stored as 3.
    auto dos = [](int year, int month, int day, int hour, int minute, int second) {
        return static_cast<uint32_t>(((year - 1980) << 25) | (month << 21) | (day << 16) |
                                     (hour << 11) | (minute << 5) | (second / 2));
    };
    std::tm tm;
    ASSERT_TRUE(DosDateTimeToTm(dos(2024, 1, 2, 3, 4, 6), &tm));
    // std::tm counts years from 1900 and months from 0.
    EXPECT_EQ(tm.tm_year, 124);
    EXPECT_EQ(tm.tm_mon, 0);
    EXPECT_EQ(tm.tm_mday, 2);
    EXPECT_EQ(tm.tm_hour, 3);
    EXPECT_EQ(tm.tm_min, 4);
    EXPECT_EQ(tm.tm_sec, 6);
    // -1 leaves it to mktime to work out whether daylight saving time applies.
    EXPECT_EQ(tm.tm_isdst, -1);

    EXPECT_TRUE(DosDateTimeToTm(dos(2024, 2, 29, 23, 59, 58), &tm));
    // 2023 is no leap year, so the day that is valid in 2024 is rejected here.
    EXPECT_FALSE(DosDateTimeToTm(dos(2023, 2, 29, 0, 0, 0), &tm));
    EXPECT_FALSE(DosDateTimeToTm(dos(2024, 0, 1, 0, 0, 0), &tm));
    EXPECT_FALSE(DosDateTimeToTm(dos(2024, 13, 1, 0, 0, 0), &tm));
    EXPECT_FALSE(DosDateTimeToTm(dos(2024, 1, 0, 0, 0, 0), &tm));
    EXPECT_FALSE(DosDateTimeToTm(dos(2024, 1, 1, 24, 0, 0), &tm));
    EXPECT_FALSE(DosDateTimeToTm(dos(2024, 1, 1, 0, 60, 0), &tm));
    // All bits zero means month 0 and day 0, which is no date.
    EXPECT_FALSE(DosDateTimeToTm(0, &tm));
}

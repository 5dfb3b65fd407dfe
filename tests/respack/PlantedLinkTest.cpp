/*
 * Plants symbolic links where the pack or its files would be written and checks that the unpacking
 * never writes through them. The link tests that loop over kTargets build a target, take a first
 * Look at it, plant the link and run the code, then Look again and compare. The first Look has to
 * come before the run, or a change would go into both sides of the comparison. Links in place of a
 * file are replaced, links in place of a folder stop the unpacking.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "host/respack/EmbeddedResource.h"
#include "host/respack/ResourceExtractor.h"
#include "host/respack/Unzipper.h"
#include "tests/respack/PackFiles.h"
#include "tests/respack/TestZip.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempDir.h"

namespace {

// A moment in 2001, far from both the present and the 2024 time of the pack's entries, so a write
// or a misplaced entry time shows as a changed time.
const time_t kOutsideTime = 1000000000;

// What lies outside the resource folder, to compare before and after.
struct Outside {
    std::string bytes;  // of the file, or of the names in the folder
    time_t modified;
};

Outside Look(const std::string& path) {
    // A missing target gets a fixed marker instead of an error, so a file created through a
    // dangling link shows up as a difference.
    if (!FileExists(path)) return {"(missing)", 0};
    struct stat info {};
    stat(path.c_str(), &info);
    std::string bytes;
    // For a folder the names and contents are joined, such as "kept.txt=kept". List sorts and
    // includes hidden names, so the text is comparable and even a left-over temporary file changes
    // it.
    if (S_ISDIR(info.st_mode)) {
        for (const std::string& name : List(path))
            bytes += name + "=" + ReadFile(path + "/" + name);
    } else {
        bytes = ReadFile(path);
    }
    return {bytes, info.st_mtime};
}

std::string OutsideFile(const std::string& dir) {
    const std::string path = dir + "/outside.png";
    WriteFile(path, "not an asset");
    SetModifiedTime(path, kOutsideTime);
    return path;
}

std::string OutsideFolder(const std::string& dir) {
    const std::string path = dir + "/outside";
    mkdir(path.c_str(), 0777);
    WriteFile(path + "/kept.txt", "kept");
    // Has to follow the WriteFile, because creating a file in a folder updates the folder's own
    // time.
    SetModifiedTime(path, kOutsideTime);
    return path;
}

// Only names a path and creates nothing there, so the link dangles and a write that followed it
// would create the file.
std::string NothingOutside(const std::string& dir) {
    return dir + "/nowhere.png";
}

// Following the link would do different harm for each kind: overwrite the file, put new files into
// the folder, or create the missing file.
const struct LinkTarget {
    const char* what;
    std::function<std::string(const std::string& dir)> make;  // returns the target
} kTargets[] = {
    {"file", OutsideFile},
    {"folder", OutsideFolder},
    {"missing file", NothingOutside},
};

TEST(ResourcePackLinks, LinkInPlaceOfAnAssetIsReplacedAndWhatItNamesUntouched) {
    for (const LinkTarget& target : kTargets) {
        TempDir dir;
        const std::string outside = target.make(dir.path());
        const Outside before = Look(outside);
        const std::string asset = dir / "ZURizOdo/back_all.png";
        mkdir((dir / "ZURizOdo").c_str(), 0777);
        ASSERT_EQ(symlink(outside.c_str(), asset.c_str()), 0);

        EXPECT_TRUE(UnpackAsTheHostDoes(dir.path())) << target.what;
        // ReadFile reads through links, so the content check below speaks for the asset itself
        // only once this one holds.
        EXPECT_FALSE(IsSymlink(asset)) << target.what;
        EXPECT_EQ(ReadFile(asset), Asset("back_all.png")) << target.what;
        EXPECT_EQ(ModifiedTime(asset), PackEntryTime()) << target.what;
        const Outside after = Look(outside);
        EXPECT_EQ(after.bytes, before.bytes) << target.what;
        EXPECT_EQ(after.modified, before.modified) << target.what;
    }
}

TEST(ResourcePackLinks, LinkInPlaceOfThePackIsReplacedAndWhatItNamesUntouched) {
    for (const LinkTarget& target : kTargets) {
        TempDir dir;
        const std::string outside = target.make(dir.path());
        const Outside before = Look(outside);
        const std::string archive = dir / "ZURizOdo.zip";
        ASSERT_EQ(symlink(outside.c_str(), archive.c_str()), 0);

        EXPECT_TRUE(ExtractResourceToFile("reszip", archive)) << target.what;
        EmbeddedResource pack{};
        ASSERT_TRUE(FindEmbeddedResource("RESZIP", "RC_EXE", &pack));
        EXPECT_FALSE(IsSymlink(archive)) << target.what;
        EXPECT_EQ(ReadFile(archive),
                  std::string(reinterpret_cast<const char*>(pack.data), pack.size))
            << target.what;
        const Outside after = Look(outside);
        EXPECT_EQ(after.bytes, before.bytes) << target.what;
        EXPECT_EQ(after.modified, before.modified) << target.what;
    }
}

// A linked folder is left as it is, as a file in a folder's place is: the
// unpacking stops there rather than write where the link leads.
TEST(ResourcePackLinks, LinkedFolderOnAnEntryPathIsRefused) {
    // The link stands in for the resource folder, for a folder inside it, and for one with a
    // further, not yet existing folder beneath it.
    const struct {
        const char* link;  // below the host's folder
        const char* entry;
    } cases[] = {
        {"ZURizOdo", "ZURizOdo/back_all.png"},
        {"ZURizOdo/sub", "ZURizOdo/sub/back_all.png"},
        {"ZURizOdo/sub", "ZURizOdo/sub/deeper/back_all.png"},
    };
    for (const auto& c : cases) {
        for (const LinkTarget& target : kTargets) {
            TempDir dir;
            const std::string outside = target.make(dir.path());
            const Outside before = Look(outside);
            const std::string link = dir / c.link;
            // The parent is made only for links below the resource folder. In the first case the
            // link itself takes that name, and symlink fails on a name that exists.
            if (link != dir / "ZURizOdo") mkdir((dir / "ZURizOdo").c_str(), 0777);
            ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
            const std::string archive = dir / "ZURizOdo.zip";
            ASSERT_TRUE(WriteTestZip(archive, {{c.entry, "new asset", true}}));

            StderrCapture capture;
            EXPECT_FALSE(UnzipArchive(archive.c_str())) << c.entry << ", " << target.what;
            // The trace names the whole entry path, not the link, and is the same whether the link
            // leads to a file, a folder or nothing.
            EXPECT_EQ(capture.Finish(), "Resource " + dir / c.entry +
                                            " not extracted: a folder on its path is a "
                                            "symbolic link\n");
            EXPECT_TRUE(IsSymlink(link)) << c.entry << ", " << target.what;
            const Outside after = Look(outside);
            EXPECT_EQ(after.bytes, before.bytes) << c.entry << ", " << target.what;
            EXPECT_EQ(after.modified, before.modified) << c.entry << ", " << target.what;
        }
    }
}

TEST(ResourcePackLinks, EntryTimeGoesOnTheLinkNotOnWhatItNames) {
    TempDir dir;
    const std::string outside = OutsideFile(dir.path());
    const std::string link = dir / "link.png";
    ASSERT_EQ(symlink(outside.c_str(), link.c_str()), 0);
    // Packed DOS date and time: 44 years after 1980, month 1, day 2, then 3 hours, 4 minutes and 3
    // two-second steps, which gives 2024-01-02 03:04:06.
    const uint32_t dos2024 = (44u << 25) | (1u << 21) | (2u << 16) | (3u << 11) | (4u << 5) | 3u;

    EXPECT_TRUE(CUnzipper::ApplyEntryTime(link.c_str(), dos2024));
    EXPECT_EQ(ModifiedTime(link), PackEntryTime());
    EXPECT_EQ(ModifiedTime(outside), kOutsideTime);
}

}  // namespace

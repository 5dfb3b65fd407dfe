#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/respack/EmbeddedResource.h"
#include "host/respack/ResourceExtractor.h"
#include "host/respack/Unzipper.h"
#include "tests/respack/PackFiles.h"
#include "tests/respack/TestZip.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempDir.h"

namespace {

// In sorted order, because the list is compared directly with what List returns.
const Names kPackFiles = {"back_all.png", "back_login.png", "freshorder.mp3"};

// Uses EXPECT because ASSERT can only return from a void function. The size is passed along since
// a zip holds zero bytes that would end a C string.
std::string EmbeddedPack() {
    EmbeddedResource pack{};
    EXPECT_TRUE(FindEmbeddedResource("RESZIP", "RC_EXE", &pack));
    return std::string(reinterpret_cast<const char*>(pack.data), pack.size);
}

// A folder under `base` whose path is exactly `length` bytes long.
std::string MakeFolderOfLength(const std::string& base, size_t length) {
    std::string folder = base;
    while (folder.size() < length) {
        // Each piece stays at 200 bytes or less because file systems commonly limit a single name
        // to 255. From a 20-byte base to 300, the first round adds 201 bytes and the second 79. A
        // base that is already long enough comes back unchanged.
        folder += "/" + std::string(std::min<size_t>(200, length - folder.size() - 1), 'd');
        mkdir(folder.c_str(), 0777);
    }
    return folder;
}

// GoogleTest builds a new fixture for each test, so every test starts with its own m_dir.
class ResourcePack : public ::testing::Test {
protected:
    std::string Archive() const { return m_dir / "ZURizOdo.zip"; }

    bool StartHost() { return UnpackAsTheHostDoes(m_dir.path()); }

    // The first list must hold the resource folder alone, which also proves that the archive and
    // any temporary file are gone. A failed ASSERT leaves only this helper, not the test that
    // called it.
    void ExpectPackFilesAsBuilt() {
        ASSERT_EQ(List(m_dir.path()), Names{"ZURizOdo"});
        ASSERT_EQ(List(m_dir / "ZURizOdo"), kPackFiles);
        for (const std::string& name : kPackFiles) {
            const std::string path = m_dir / "ZURizOdo/" + name;
            EXPECT_EQ(ReadFile(path), Asset(name)) << name;
            EXPECT_EQ(ModifiedTime(path), PackEntryTime()) << name;
        }
    }

    TempDir m_dir;
};

TEST_F(ResourcePack, FirstStartInAnEmptyFolderLeavesExactlyTheThreeFiles) {
    ASSERT_TRUE(StartHost());
    ExpectPackFilesAsBuilt();
}

TEST_F(ResourcePack, LaterStartRewritesTheFilesWithTheEntryTimes) {
    ASSERT_TRUE(StartHost());
    // The edit changes both the bytes and the time of each file, so the second start has to
    // restore both.
    for (const std::string& name : kPackFiles) WriteFile(m_dir / "ZURizOdo/" + name, "edited");

    ASSERT_TRUE(StartHost());
    ExpectPackFilesAsBuilt();
}

TEST_F(ResourcePack, LeftoverArchiveAndAsideFileGiveWayToTheResource) {
    WriteFile(Archive(), "archive of an earlier run");
    WriteFile(Archive() + "~~", "aside file of an earlier run");

    ASSERT_TRUE(ExtractResourceToFile("reszip", Archive()));
    EXPECT_FALSE(FileExists(Archive() + "~~"));
    EXPECT_EQ(ReadFile(Archive()), EmbeddedPack());
}

TEST_F(ResourcePack, FileInPlaceOfTheResourceFolderStopsTheUnpacking) {
    WriteFile(m_dir / "ZURizOdo", "in the way");

    ASSERT_TRUE(ExtractResourceToFile("reszip", Archive()));
    EXPECT_FALSE(UnzipArchive(Archive().c_str()));
    // The archive is still listed because UnzipArchive does not delete it; that is a separate step
    // of the host's sequence.
    EXPECT_EQ(List(m_dir.path()), (Names{"ZURizOdo", "ZURizOdo.zip"}));
    EXPECT_EQ(ReadFile(m_dir / "ZURizOdo"), "in the way");
}

TEST_F(ResourcePack, EmbeddedPackListsItsEntriesInOrderWithTheFolderLast) {
    ASSERT_TRUE(ExtractResourceToFile("reszip", Archive()));
    CUnzipper unzipper;
    ASSERT_TRUE(unzipper.OpenArchive(Archive().c_str()));
    ASSERT_EQ(unzipper.EntryCount(), 4u);
    const struct {
        const char* name;
        // 8 is deflate and 0 is stored, the method numbers of the zip format.
        uint32_t method;
        bool isFolder;
    } expected[] = {
        {"ZURizOdo/freshorder.mp3", 8, false},
        {"ZURizOdo/back_all.png", 8, false},
        {"ZURizOdo/back_login.png", 8, false},
        {"ZURizOdo/", 0, true},
    };
    ASSERT_TRUE(unzipper.FirstEntry());
    for (const auto& entry : expected) {
        UnzipEntryInfo info;
        ASSERT_TRUE(unzipper.ReadEntryInfo(&info));
        EXPECT_EQ(info.fileName, entry.name);
        EXPECT_EQ(info.compressionMethod, entry.method) << entry.name;
        EXPECT_EQ(info.isFolder, entry.isFolder) << entry.name;
        // Version 20 stands for 2.0, the level that covers deflate and folders; zip64 archives ask
        // for more.
        EXPECT_LE(info.versionNeeded, 20u) << entry.name;
        EXPECT_STREQ(info.fileComment, "");
        // The result is not checked because the last round has no entry to move to. A step that
        // failed earlier would show as a wrong name in the next round.
        unzipper.NextEntry();
    }
    EXPECT_TRUE(unzipper.CloseArchive());
}

TEST_F(ResourcePack, ArchiveOfFoldersOnlyUnpacksWithoutWritingAnything) {
    ASSERT_TRUE(WriteTestZip(Archive(), {{"a/", "", false}, {"a/b/", "", false}}));

    EXPECT_TRUE(UnzipArchive(Archive().c_str()));
    // Not even the folder "a" appears: folder entries count as success but create nothing by
    // themselves.
    EXPECT_EQ(List(m_dir.path()), Names{"ZURizOdo.zip"});
}

TEST_F(ResourcePack, EmptyArchiveCannotBeExtracted) {
    ASSERT_TRUE(WriteTestZip(Archive(), {}));
    EXPECT_FALSE(UnzipArchive(Archive().c_str()));

    // The unzip library only opens an empty archive whose end record does not
    // sit at offset 0, as in a self-extracting file.
    WriteFile(Archive(), "stub" + ReadFile(Archive()));
    CUnzipper unzipper;
    ASSERT_TRUE(unzipper.OpenArchive(Archive().c_str()));
    EXPECT_EQ(unzipper.EntryCount(), 0u);
    // Opening works here, yet an archive with no entries still counts as a failed extraction.
    EXPECT_FALSE(unzipper.ExtractTo(m_dir.path().c_str()));
    EXPECT_TRUE(unzipper.CloseArchive());
    // The first close released the archive, so a second one has nothing to close and reports
    // false.
    EXPECT_FALSE(unzipper.CloseArchive());
    EXPECT_EQ(List(m_dir.path()), Names{"ZURizOdo.zip"});
}

TEST_F(ResourcePack, PathsOfAnyLengthTheFileSystemTakesAreUnpacked) {
    // 303 bytes in total, with each part at 150 so that only the whole path is long, not a single
    // name.
    const std::string longName = "d/" + std::string(150, 'n') + "/" + std::string(150, 'n');
    const struct {
        const char* why;
        // Length of the folder that holds the archive. In the second case 250 bytes, a separator
        // and the 14 of "ZURizOdo/x.txt" make 265, so only the joined path passes 260.
        size_t folderLength;
        std::string entryName;
    } cases[] = {
        {"archive folder over 260 bytes", 300, "x.txt"},
        {"folder, separator and name over 260 bytes", 250, "ZURizOdo/x.txt"},
        {"entry name over 260 bytes", 40, longName},
    };
    for (const auto& c : cases) {
        TempDir base;
        const std::string folder = MakeFolderOfLength(base.path(), c.folderLength);
        const std::string archive = folder + "/p.zip";
        ASSERT_TRUE(WriteTestZip(archive, {{c.entryName, "data", true}})) << c.why;

        StderrCapture capture;
        EXPECT_TRUE(UnzipArchive(archive.c_str())) << c.why;
        EXPECT_EQ(capture.Finish(), "") << c.why;
        EXPECT_EQ(ReadFile(folder + "/" + c.entryName), "data") << c.why;
    }
}

TEST_F(ResourcePack, EntriesThatLeaveTheFolderAreRefused) {
    // The archive sits one level down, so a file that escapes with ".." lands in m_dir, where the
    // test can see it.
    const std::string folder = m_dir / "app";
    mkdir(folder.c_str(), 0777);
    const std::string archive = folder + "/ZURizOdo.zip";
    for (const std::string& name :
         {std::string("../evil.txt"), std::string("ok/../../evil.txt"), m_dir / "evil.txt"}) {
        // The harmless entry comes second. Its absence afterwards shows that a refused entry ends
        // the unpacking instead of being skipped.
        ASSERT_TRUE(WriteTestZip(archive, {{name, "evil", true}, {"good.txt", "good", true}}));

        StderrCapture capture;
        EXPECT_FALSE(UnzipArchive(archive.c_str())) << name;
        EXPECT_EQ(capture.Finish(),
                  "Resource " + folder + "/" + name + " not extracted: entry leaves the folder\n");
        EXPECT_EQ(List(m_dir.path()), Names{"app"}) << name;
        EXPECT_EQ(List(folder), Names{"ZURizOdo.zip"}) << name;
    }
}

TEST_F(ResourcePack, AnArchiveThatIsNoRegularFileOfSaneSizeIsRefusedWithOneTraceLine) {
    const struct {
        const char* what;
        void (*make)(const std::string& path);
        std::string reason;
    } cases[] = {
        {"a FIFO", [](const std::string& path) { mkfifo(path.c_str(), 0600); }, "不是普通文件"},
        {"a folder", [](const std::string& path) { mkdir(path.c_str(), 0700); }, "不是普通文件"},
        {"a huge file",
         [](const std::string& path) {
             WriteFile(path, "");
             ASSERT_EQ(truncate(path.c_str(), 300LL * 1024 * 1024), 0);
         },
         "超过 33554432 字节"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string archive = dir / "ZURizOdo.zip";
        c.make(archive);
        StderrCapture capture;
        // Returns at once: a FIFO without a writer is never waited on.
        EXPECT_FALSE(UnzipArchive(archive.c_str())) << c.what;
        EXPECT_EQ(capture.Finish(), "Resource pack " + archive + " not read: " + c.reason + "\n")
            << c.what;
        EXPECT_EQ(List(dir.path()), Names{"ZURizOdo.zip"}) << c.what;
    }
}

TEST_F(ResourcePack, ResourcesAreFoundByTypeAndNameWithoutRegardToCase) {
    const std::string pack = EmbeddedPack();
    const struct {
        const char* name;
        const char* type;
        std::string content;  // empty when not found
    } cases[] = {
        {"reszip", "rc_exe", pack},
        {"ResZip", "RC_EXE", pack},
        {"128", "png", Asset("icon128.png")},
        {"128", "RC_EXE", ""},
        {"RESZIP", "PNG", ""},
        {"nosuch", "RC_EXE", ""},
    };
    // An empty pack would turn the first two rows into expected misses, since empty content means
    // not found.
    ASSERT_FALSE(pack.empty());
    for (const auto& c : cases) {
        EmbeddedResource found{};
        EXPECT_EQ(FindEmbeddedResource(c.name, c.type, &found), !c.content.empty()) << c.name;
        // After a miss `found` must still have size 0, which makes it equal to the empty content
        // of its row.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(found.data), found.size), c.content)
            << c.name;
    }
}

TEST_F(ResourcePack, FailedExtractionWritesNothing) {
    const struct {
        const char* resource;
        std::string target;
        // Only the failed write leaves a trace; an unknown resource or one that is no pack fails
        // silently.
        std::string traced;
    } cases[] = {
        {"nosuch", Archive(), ""},
        {"128", Archive(), ""},  // the icon is no pack
        {"reszip", m_dir / "no-such-folder/ZURizOdo.zip",
         "Resource pack " +
             m_dir / "no-such-folder/ZURizOdo.zip not written: " + std::strerror(ENOENT) + "\n"},
    };
    // Two of the cases aim at this existing file, so a failed extraction must neither replace it
    // nor leave an aside file next to it.
    WriteFile(Archive(), "kept");
    for (const auto& c : cases) {
        StderrCapture capture;
        EXPECT_FALSE(ExtractResourceToFile(c.resource, c.target)) << c.resource;
        EXPECT_EQ(capture.Finish(), c.traced) << c.resource;
        EXPECT_EQ(List(m_dir.path()), Names{"ZURizOdo.zip"}) << c.resource;
    }
    EXPECT_EQ(ReadFile(Archive()), "kept");
}

}  // namespace

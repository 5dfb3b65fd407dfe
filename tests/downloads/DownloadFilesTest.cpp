/*
 * Runs MoveIntoPlace and TemporaryDownloadPath on real temporary folders. A move test writes the
 * finished bytes under a temporary name, moves them to the wanted name and compares the whole
 * folder with what it should hold, so a changed neighbour or a leftover temporary file fails it as
 * surely as a wrong name. The last test asks for temporary names again and again while it leaves
 * files behind that the next answer has to avoid.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "host/downloads/DownloadFiles.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Describes a link by its target instead of reading through it, so a link to nowhere can be listed
// and a replaced link shows up as a difference.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename();
        contents[name] = entry.is_symlink() ? "-> " + fs::read_symlink(entry.path()).string()
                                            : ReadFile(entry.path());
    }
    return contents;
}

TEST(MoveIntoPlace, TakesAFreeNameAndLeavesEveryOtherFileAsItWas) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> existing;
        std::string expectedName;
    } cases[] = {
        {"empty folder", {}, "orders.csv"},
        {"the name is taken", {{"orders.csv", "earlier"}}, "orders (1).csv"},
        {"two copies exist",
         {{"orders.csv", "earlier"}, {"orders (1).csv", "second"}},
         "orders (2).csv"},
        {"a gap is filled",
         {{"orders.csv", "earlier"}, {"orders (2).csv", "third"}},
         "orders (1).csv"},
    };
    for (const Case& c : cases) {
        TempDir folder;
        for (const auto& [name, content] : c.existing) WriteFile(folder / name, content);
        // The temporary file lies in the target folder itself, so the comparison below also proves
        // that it is gone after the move.
        const std::string temporary = TemporaryDownloadPath(folder.path(), "orders.csv");
        WriteFile(temporary, "new bytes");

        std::string error;
        EXPECT_EQ(MoveIntoPlace(temporary, folder.path(), "orders.csv", &error),
                  folder / c.expectedName)
            << c.name << ": " << error;
        // For the gap case this gives "orders.csv" and "orders (2).csv" as they were, plus "orders
        // (1).csv" with the new bytes.
        std::map<std::string, std::string> expected = c.existing;
        expected[c.expectedName] = "new bytes";
        EXPECT_EQ(FolderContents(folder.path()), expected) << c.name;
    }
}

TEST(MoveIntoPlace, NeverReplacesALinkOfTheSameName) {
    TempDir folder;
    // A link to nowhere: a look that follows links would call the name free.
    ASSERT_EQ(symlink("/nonexistent/target", (folder / "orders.csv").c_str()), 0);
    const std::string temporary = TemporaryDownloadPath(folder.path(), "orders.csv");
    WriteFile(temporary, "new bytes");
    std::string error;
    EXPECT_EQ(MoveIntoPlace(temporary, folder.path(), "orders.csv", &error),
              folder / "orders (1).csv");
    EXPECT_EQ(FolderContents(folder.path()),
              (std::map<std::string, std::string>{{"orders.csv", "-> /nonexistent/target"},
                                                  {"orders (1).csv", "new bytes"}}));
}

TEST(MoveIntoPlace, ReportsAFailureAndMovesNothing) {
    TempDir folder;
    std::string error;
    // The source was never written, so the move has to fail; an empty path is the sign of failure,
    // and the reason goes to error.
    EXPECT_EQ(MoveIntoPlace(folder / ".gone.part", folder.path(), "orders.csv", &error), "");
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(FolderContents(folder.path()).empty());
}

TEST(TemporaryDownloadPath, IsHiddenAndFreeEvenOfTheEnginesPartialFile) {
    TempDir folder;
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string path = TemporaryDownloadPath(folder.path(), "orders.csv");
        const std::string name = fs::path(path).filename();
        EXPECT_EQ(fs::path(path).parent_path(), folder.path());
        EXPECT_EQ(name[0], '.') << name;
        EXPECT_FALSE(FileExists(path));
        // Taken by the next round: the next name differs.
        WriteFile(path + ".wkdownload", "");
        // The path itself is never created, only its sibling, so a name given twice makes insert
        // return false.
        EXPECT_TRUE(seen.insert(path).second) << path;
    }
}

}  // namespace

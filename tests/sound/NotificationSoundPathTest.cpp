/*
 * Checks NotificationSoundPath as a table: each PathCase gives a folder and a file name, and says
 * whether a path is built and which. The single test body runs once per row and needs no files,
 * since only strings are compared.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "web-extension/NotificationSound.h"

namespace {

struct PathCase {
    const char* what;
    std::string folder;
    const char* fileName;
    bool accepted;
    std::string expected;
};

// Far beyond the 260 bytes of the Windows design, in a Chinese name too.
const std::string kLongFolder = "/" + std::string(300, 'b');
// In UTF-8 the folder is 257 bytes (7 + 240 + 10); "/ZURizOdo/freshorder.mp3" adds 24, which makes
// 281.
const std::string kChineseFolder = "/\u8ba2\u5355" + std::string(240, 'c') + "/\u63a7\u5236\u53f0";

class SoundPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SoundPath, IsBuiltInTheResourceFolderOrRefused) {
    const PathCase& c = GetParam();
    std::string path = "untouched";
    EXPECT_EQ(NotificationSoundPath(c.folder, c.fileName, path), c.accepted);
    // A refusal must leave the output argument as it was, so `expected` is not used in those rows.
    EXPECT_EQ(path, c.accepted ? c.expected : "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundPath,
    ::testing::Values(
        PathCase{"plain", "/opt/varnholt", "freshorder.mp3", true,
                 "/opt/varnholt/ZURizOdo/freshorder.mp3"},
        PathCase{"executable at the root", "", "freshorder.mp3", true, "/ZURizOdo/freshorder.mp3"},
        PathCase{"long folder", kLongFolder, "freshorder.mp3", true,
                 kLongFolder + "/ZURizOdo/freshorder.mp3"},
        PathCase{"long Chinese folder", kChineseFolder, "freshorder.mp3", true,
                 kChineseFolder + "/ZURizOdo/freshorder.mp3"},
        PathCase{"no name", "/opt/varnholt", nullptr, false, ""},
        PathCase{"empty name", "/opt/varnholt", "", false, ""}),
    [](const auto& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores: "long folder" becomes
        // "long_folder".
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace

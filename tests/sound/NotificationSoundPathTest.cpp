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

// "/ZURizOdo/freshorder.mp3" is 24 bytes, so a 235-byte folder fills 259
// bytes and leaves exactly room for the terminator.
const std::string kFolder235 = "/" + std::string(234, 'a');
const std::string kFolder236 = "/" + std::string(235, 'a');

class SoundPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(SoundPath, IsBuiltInTheResourceFolderOrRefused) {
    const PathCase& c = GetParam();
    std::string path = "untouched";
    EXPECT_EQ(NotificationSoundPath(c.folder, c.fileName, path), c.accepted);
    EXPECT_EQ(path, c.accepted ? c.expected : "untouched");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SoundPath,
    ::testing::Values(
        PathCase{"plain", "/opt/varnholt", "freshorder.mp3", true,
                 "/opt/varnholt/ZURizOdo/freshorder.mp3"},
        PathCase{"executable at the root", "", "freshorder.mp3", true, "/ZURizOdo/freshorder.mp3"},
        PathCase{"fills the buffer", kFolder235, "freshorder.mp3", true,
                 kFolder235 + "/ZURizOdo/freshorder.mp3"},
        PathCase{"one byte too long", kFolder236, "freshorder.mp3", false, ""},
        PathCase{"far too long", "/" + std::string(300, 'b'), "freshorder.mp3", false, ""},
        PathCase{"no name", "/opt/varnholt", nullptr, false, ""},
        PathCase{"empty name", "/opt/varnholt", "", false, ""}),
    [](const auto& info) {
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

}  // namespace

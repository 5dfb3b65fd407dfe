#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>

#include "host/respack/Unzipper.h"
#include "tests/respack/PackFiles.h"
#include "tests/respack/TestZip.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempDir.h"

namespace {

// Bytes deflate cannot shrink, so it keeps them in stored blocks and a flipped
// byte inflates cleanly and shows only in the CRC-32.
std::string Incompressible(size_t size) {
    std::string bytes(size, '\0');
    uint32_t state = 12345;
    for (char& byte : bytes) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::string Compressible() {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "the newer copy of the asset\n";
    return text;
}

using Damage = std::function<void(std::string* zip, const TestZipEntryLayout& entry)>;

void FlipDataByte(std::string* zip, const TestZipEntryLayout& entry) {
    (*zip)[entry.data + 100] ^= 0x5A;
}

// Block type 3 does not exist.
void BreakDeflateStream(std::string* zip, const TestZipEntryLayout& entry) {
    (*zip)[entry.data] |= 0x06;
}

// In both headers, so the unzip library's header comparison passes.
void ClaimOneByteMore(std::string* zip, const TestZipEntryLayout& entry) {
    for (size_t field : {entry.localHeader + kLocalUncompressedSize,
                         entry.centralRecord + kCentralUncompressedSize}) {
        PutLittleEndian32(zip, field, GetLittleEndian32(*zip, field) + 1);
    }
}

TEST(ResourcePackDamage, DamagedEntryLeavesTheEarlierFileAsItWas) {
    const struct {
        const char* what;
        std::string content;
        bool deflated;
        Damage damage;
        const char* cause;
    } cases[] = {
        {"stored byte flipped", Incompressible(1000), false, FlipDataByte,
         "damaged entry: CRC-32 mismatch"},
        {"deflated byte flipped", Incompressible(30000), true, FlipDataByte,
         "damaged entry: CRC-32 mismatch"},
        {"deflate stream broken", Compressible(), true, BreakDeflateStream, "damaged entry"},
        {"deflated data shorter than declared", Compressible(), true, ClaimOneByteMore,
         "damaged entry: size mismatch"},
        {"stored data shorter than declared", Incompressible(1000), false, ClaimOneByteMore,
         "damaged entry: size mismatch"},
    };
    const time_t earlier = PackEntryTime() - 86400;
    for (const auto& c : cases) {
        TempDir dir;
        const std::string asset = dir / "ZURizOdo/asset.bin";
        const std::string archive = dir / "ZURizOdo.zip";
        mkdir((dir / "ZURizOdo").c_str(), 0777);
        WriteFile(asset, "the earlier good copy");
        SetModifiedTime(asset, earlier);
        ASSERT_TRUE(WriteTestZip(archive, {{"ZURizOdo/asset.bin", c.content, c.deflated}}));
        std::string zip = ReadFile(archive);
        const auto layout = ReadTestZipLayout(zip);
        ASSERT_EQ(layout.size(), 1u) << c.what;
        c.damage(&zip, layout[0]);
        WriteFile(archive, zip);

        StderrCapture capture;
        EXPECT_FALSE(UnzipArchive(archive.c_str())) << c.what;
        EXPECT_EQ(capture.Finish(), "Resource " + asset + " not extracted: " + c.cause + "\n")
            << c.what;
        EXPECT_EQ(ReadFile(asset), "the earlier good copy") << c.what;
        EXPECT_EQ(ModifiedTime(asset), earlier) << c.what;
        EXPECT_EQ(List(dir / "ZURizOdo"), Names{"asset.bin"}) << c.what;
    }
}

TEST(ResourcePackDamage, DamagedDirectoryFailsAndTellsHowFarTheUnpackingGot) {
    const struct {
        size_t damagedRecord;
        const char* traced;
        Names written;
    } cases[] = {
        {0, "unpacked 0 entries", {}},
        {1, "unpacked 1 entries", {"a.txt"}},
        {2, "unpacked 2 entries", {"a.txt", "b.txt"}},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string archive = dir / "ZURizOdo.zip";
        ASSERT_TRUE(WriteTestZip(archive, {{"ZURizOdo/a.txt", "first", false},
                                           {"ZURizOdo/b.txt", "second", true},
                                           {"ZURizOdo/c.txt", "third", false}}));
        std::string zip = ReadFile(archive);
        const auto layout = ReadTestZipLayout(zip);
        ASSERT_EQ(layout.size(), 3u);
        zip[layout[c.damagedRecord].centralRecord] = 'X';
        WriteFile(archive, zip);

        StderrCapture capture;
        EXPECT_FALSE(UnzipArchive(archive.c_str())) << c.damagedRecord;
        EXPECT_EQ(capture.Finish(), "Resource pack " + archive + ": " + c.traced +
                                        ", then a damaged directory entry\n");
        const Names written = FileExists(dir / "ZURizOdo") ? List(dir / "ZURizOdo") : Names{};
        EXPECT_EQ(written, c.written) << c.damagedRecord;
    }
}

TEST(ResourcePackTrace, NamesFromTheArchiveStayOnOneLine) {
    const struct {
        std::string name;
        Damage damage;  // null for none
        std::string traced;
    } cases[] = {
        {"../a\nResource forged", nullptr,
         "/../a\\nResource forged not extracted: entry leaves the folder\n"},
        {"ZURizOdo/x\xFF\r.bin", FlipDataByte,
         "/ZURizOdo/x\\xFF\\r.bin not extracted: damaged entry: CRC-32 mismatch\n"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const std::string archive = dir / "ZURizOdo.zip";
        ASSERT_TRUE(WriteTestZip(archive, {{c.name, Incompressible(1000), false}}));
        std::string zip = ReadFile(archive);
        const auto layout = ReadTestZipLayout(zip);
        ASSERT_EQ(layout.size(), 1u);
        if (c.damage) c.damage(&zip, layout[0]);
        WriteFile(archive, zip);

        StderrCapture capture;
        EXPECT_FALSE(UnzipArchive(archive.c_str()));
        EXPECT_EQ(capture.Finish(), "Resource " + dir.path() + c.traced);
    }
}

}  // namespace

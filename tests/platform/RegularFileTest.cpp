/*
 * Checks reading a file under a size bound, with real entries made in a temporary folder. Each
 * read yields a fault and the contents: a file within the bound gives its bytes and no fault, and
 * anything refused gives its fault and no bytes. The fault can then be turned into text for the
 * user, which needs the bound to name it.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/RegularFile.h"
#include "tests/support/TempDir.h"

namespace {

constexpr size_t kBound = 16;

TEST(ReadRegularFile, ReadsARegularFileUpToItsBound) {
    TempDir dir;
    // Lengths 0, 4 and 16: an empty file is no fault, and the bound itself is still allowed.
    for (const std::string& content :
         {std::string(), std::string("a=1\n"), std::string(kBound, 'x')}) {
        WriteFile(dir / "f", content);
        const RegularFileRead read = ReadRegularFile(dir / "f", kBound);
        EXPECT_EQ(read.fault, FileReadFault::None);
        EXPECT_EQ(read.contents, content);
    }
}

// A FIFO nobody writes to, a folder, a socket and a file past the bound are
// refused at once, without blocking and without reading.
TEST(ReadRegularFile, RefusesWhatIsNotARegularFileOfSaneSize) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    snprintf(address.sun_path, sizeof address.sun_path, "%s", (dir / "socket").c_str());
    // Binding creates the socket's entry in the folder; nothing has to listen for the entry to
    // exist.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // 17 bytes, one more than the bound allows.
    WriteFile(dir / "large", std::string(kBound + 1, 'x'));
    const struct {
        const char* name;
        FileReadFault fault;
    } cases[] = {
        {"fifo", FileReadFault::NotRegular},   {"folder", FileReadFault::NotRegular},
        {"socket", FileReadFault::NotRegular}, {"large", FileReadFault::TooLarge},
        {"missing", FileReadFault::NotFound},
    };
    for (const auto& c : cases) {
        const RegularFileRead read = ReadRegularFile(dir / c.name, kBound);
        EXPECT_EQ(read.fault, c.fault) << c.name;
        // Holds for the large file too: it doesn't come back cut to its first 16 bytes.
        EXPECT_TRUE(read.contents.empty()) << c.name;
        EXPECT_FALSE(FileReadFaultText(read, kBound).empty()) << c.name;
    }
    close(listener);
}

TEST(ReadRegularFile, NamesTheBoundOfAFileTooLarge) {
    RegularFileRead read;
    // The fault is set by hand, so the text has to take the number from its bound argument and not
    // from a file.
    read.fault = FileReadFault::TooLarge;
    EXPECT_NE(FileReadFaultText(read, 65536).find("65536"), std::string::npos);
}

}  // namespace

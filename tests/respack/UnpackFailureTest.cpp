/*
 * Makes the pack or its unpacking fail on a real file system and checks the single trace line and
 * what is left on disk. Each Failure row arranges a folder and may cap the file size during one of
 * the two steps; the parameterised test then runs write, unpack and delete as one sequence. A
 * separate test starts with an earlier copy in place and checks that a failed unpacking leaves it
 * alone.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>

#include "host/respack/ResourceExtractor.h"
#include "host/respack/Unzipper.h"
#include "tests/respack/PackFiles.h"
#include "tests/support/StderrCapture.h"
#include "tests/support/TempDir.h"

namespace {

// Stops this process's writes at `bytes` per file, as a full disk stops them,
// and for root as much as for anyone.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // Zero means no limit: nothing is changed here, and m_active stays false so that the
        // destructor restores nothing.
        if (bytes == 0) return;
        m_active = true;
        getrlimit(RLIMIT_FSIZE, &m_saved);
        // Ignored, the signal turns into EFBIG from write.
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit goes down. The hard limit stays as it was, because a process without
        // privileges could not raise it again in the destructor.
        const rlimit lowered{bytes, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        if (!m_active) return;
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }
    // A copy would restore the limit and the signal handler a second time, at the end of its own
    // scope.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    bool m_active = false;
    rlimit m_saved{};
    sighandler_t m_savedHandler = SIG_DFL;
};

// Far below the pack and its first entry, the 12 kB sound.
constexpr rlim_t kSmallDisk = 4096;

struct Failure {
    // Also becomes the test's name, so it may hold only letters, digits and underscores and must
    // differ from the other rows.
    const char* what;
    // Prepares `dir` and returns the folder the host runs from.
    std::function<std::string(const std::string& dir)> arrange;
    rlim_t packLimit;   // largest file while the pack is written; 0 for none
    rlim_t entryLimit;  // the same while it is unpacked
    // The trace is `head`, the host's folder, `tail` and the error's text.
    const char* head;
    const char* tail;
    int error;
    Names left;  // below the prepared folder once the host is done
};

// GoogleTest finds this by its name and prints the row's label instead of the raw bytes of the
// struct.
void PrintTo(const Failure& failure, std::ostream* out) {
    *out << failure.what;
}

std::string AsItIs(const std::string& dir) {
    return dir;
}

// The returned folder is really a file, so any path below it fails with ENOTDIR.
std::string UnderAFile(const std::string& dir) {
    WriteFile(dir + "/file", "a file, not a folder");
    return dir + "/file";
}

std::string FileForResourceFolder(const std::string& dir) {
    WriteFile(dir + "/ZURizOdo", "in the way");
    return dir;
}

class UnpackFailure : public ::testing::TestWithParam<Failure> {};

// The host's start sequence, each step as it runs there.
TEST_P(UnpackFailure, TracesOneLineWithThePathAndTheCause) {
    const Failure& c = GetParam();
    TempDir dir;
    const std::string folder = c.arrange(dir.path());
    const std::string archive = folder + "/ZURizOdo.zip";

    // Spans both steps, so the comparison at the end also proves that the step which did not cause
    // the failure stayed silent.
    StderrCapture capture;
    bool extracted;
    {
        // The block ends the limit right after the step, so it cannot disturb the checks or the
        // step that follows.
        FileSizeLimit limit(c.packLimit);
        extracted = ExtractResourceToFile("reszip", archive);
    }
    // A pack cut short is not left to be unpacked.
    if (!extracted) {
        EXPECT_FALSE(FileExists(archive));
    }
    bool unzipped;
    {
        FileSizeLimit limit(c.entryLimit);
        // Runs even when no pack was written. The missing archive must then fail without adding a
        // second line to the trace.
        unzipped = UnzipArchive(archive.c_str());
    }
    unlink(archive.c_str());

    EXPECT_FALSE(extracted && unzipped);
    // For the first row this reads "Resource pack ", the path of "file", "/ZURizOdo.zip not
    // written: " and the text for ENOTDIR.
    EXPECT_EQ(capture.Finish(), c.head + folder + c.tail + std::strerror(c.error) + "\n");
    EXPECT_EQ(ListAll(dir.path()), c.left);
}

TEST(UnpackFailureOnAFullDisk, KeepsTheEarlierCopyByteForByte) {
    TempDir dir;
    const std::string sound = dir / "ZURizOdo/freshorder.mp3";
    const std::string archive = dir / "ZURizOdo.zip";
    const time_t earlier = 1000000000;
    mkdir((dir / "ZURizOdo").c_str(), 0777);
    WriteFile(sound, "the earlier copy");
    // Set after the write, which would otherwise leave the present time on the file.
    SetModifiedTime(sound, earlier);
    // The pack is written without a limit, so the failure can only come from the unpacking.
    ASSERT_TRUE(ExtractResourceToFile("reszip", archive));

    StderrCapture capture;
    bool unzipped;
    {
        FileSizeLimit limit(kSmallDisk);
        unzipped = UnzipArchive(archive.c_str());
    }
    unlink(archive.c_str());

    EXPECT_FALSE(unzipped);
    EXPECT_EQ(capture.Finish(),
              "Resource " + sound + " not extracted: " + std::strerror(EFBIG) + "\n");
    // The old bytes and time survive although the new sound broke off at 4096 bytes, so the new
    // content cannot have been written over the file in place.
    EXPECT_EQ(ReadFile(sound), "the earlier copy");
    EXPECT_EQ(ModifiedTime(sound), earlier);
    EXPECT_EQ(ListAll(dir.path()), (Names{"ZURizOdo", "ZURizOdo/freshorder.mp3"}));
}

// When the entry outgrows the limit, the resource folder made for it stays behind, but no part of
// the file does. When the pack itself does, nothing is left at all.
INSTANTIATE_TEST_SUITE_P(Cases, UnpackFailure,
                         ::testing::Values(Failure{"folder_is_a_file",
                                                   UnderAFile,
                                                   0,
                                                   0,
                                                   "Resource pack ",
                                                   "/ZURizOdo.zip not written: ",
                                                   ENOTDIR,
                                                   {"file"}},
                                           Failure{"pack_outgrows_the_disk",
                                                   AsItIs,
                                                   kSmallDisk,
                                                   0,
                                                   "Resource pack ",
                                                   "/ZURizOdo.zip not written: ",
                                                   EFBIG,
                                                   {}},
                                           Failure{"file_in_place_of_the_resource_folder",
                                                   FileForResourceFolder,
                                                   0,
                                                   0,
                                                   "Resource ",
                                                   "/ZURizOdo/freshorder.mp3 not extracted: ",
                                                   ENOTDIR,
                                                   {"ZURizOdo"}},
                                           Failure{"entry_outgrows_the_disk",
                                                   AsItIs,
                                                   0,
                                                   kSmallDisk,
                                                   "Resource ",
                                                   "/ZURizOdo/freshorder.mp3 not extracted: ",
                                                   EFBIG,
                                                   {"ZURizOdo"}}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace

// The resource pack unpacker, from archive bytes to the files it writes. Each
// input is written as the pack into a fresh folder and unpacked beside itself,
// as at start-up, and the folder is removed afterwards.
//
// The unpacker must keep every file inside that folder. The folder lies
// kChainDepth single-entry folders below this process's private tree, and
// after every input those folders must still hold nothing but the chain. An
// input whose names could climb further than the chain, or start at the root,
// is not run, so even a faulty unpacker never writes outside the private tree.
#include <dirent.h>
#include <fcntl.h>
#include <minizip/ioapi.h>
#include <minizip/unzip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "host/respack/Unzipper.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChainDepth = 8;

std::string g_tree;                // this process's private tree
std::vector<std::string> g_chain;  // g_tree and the folders below it, outermost first
std::string g_folder;              // where each input is unpacked

[[noreturn]] void Fail(const char* what, const std::string& path) {
    std::fprintf(stderr, "unzip fuzzer: %s: %s\n", what, path.c_str());
    std::abort();
}

void RemoveTree() {
    std::error_code ignored;
    fs::remove_all(g_tree, ignored);
}

void MakePrivateTree() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] != '\0' ? tmp : "/tmp") + "/vh-unzip-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) Fail("no private folder", pattern);
    g_tree = pattern;
    std::atexit(RemoveTree);
    std::string folder = g_tree;
    g_chain.push_back(folder);
    for (int i = 0; i < kChainDepth; ++i) {
        folder += "/d";
        if (mkdir(folder.c_str(), 0700) != 0) Fail("folder not made", folder);
        g_chain.push_back(folder);
    }
    g_folder = folder + "/w";
}

// minizip reading the input from memory, so that this check costs no system
// calls; the unpacker reads the file as it does at start-up.
struct MemoryArchive {
    const uint8_t* data;
    uint64_t size;
    uint64_t at;
};

voidpf OpenMemory(voidpf opaque, const void*, int) {
    return opaque;
}

uLong ReadMemory(voidpf, voidpf stream, void* buf, uLong size) {
    auto* archive = static_cast<MemoryArchive*>(stream);
    const uint64_t n = std::min<uint64_t>(size, archive->size - archive->at);
    std::memcpy(buf, archive->data + archive->at, n);
    archive->at += n;
    return static_cast<uLong>(n);
}

ZPOS64_T TellMemory(voidpf, voidpf stream) {
    return static_cast<MemoryArchive*>(stream)->at;
}

long SeekMemory(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* archive = static_cast<MemoryArchive*>(stream);
    uint64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = archive->at;
    if (origin == ZLIB_FILEFUNC_SEEK_END) base = archive->size;
    const uint64_t to = base + offset;
    if (to > archive->size) return -1;
    archive->at = to;
    return 0;
}

int CloseMemory(voidpf, voidpf) {
    return 0;
}

int MemoryError(voidpf, voidpf) {
    return 0;
}

// How many folders above the output folder the entry names reach at most,
// reading them as the archive stores them. Backslashes count as separators
// too, which can only overstate the climb.
int DeepestClimb(const uint8_t* data, size_t size) {
    MemoryArchive archive{data, size, 0};
    zlib_filefunc64_def memory{OpenMemory, ReadMemory,  nullptr,     TellMemory,
                               SeekMemory, CloseMemory, MemoryError, &archive};
    unzFile zip = unzOpen2_64("input", &memory);
    if (zip == nullptr) return 0;
    static char name[65536];
    int deepest = 0;
    for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        // A name that cannot be read here cannot be read by the unpacker either.
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            continue;
        }
        name[std::min<uint64_t>(info.size_filename, sizeof name - 1)] = '\0';
        int depth = name[0] == '/' || name[0] == '\\' ? -kChainDepth - 1 : 0;
        for (const char* part = name; *part != '\0';) {
            const size_t length = std::strcspn(part, "/\\");
            if (length == 2 && part[0] == '.' && part[1] == '.') {
                --depth;
            } else if (length > 0 && !(length == 1 && part[0] == '.')) {
                ++depth;
            }
            if (-depth > deepest) deepest = -depth;
            part += length;
            if (*part != '\0') ++part;
        }
    }
    unzClose(zip);
    return deepest;
}

// Each folder of the chain holds only the next one, the innermost only the
// output folder. Names that do not climb can only land in the innermost one.
void CheckNothingEscaped(int climb) {
    const size_t outermost = climb > 0 ? 0 : g_chain.size() - 1;
    for (size_t i = outermost; i < g_chain.size(); ++i) {
        const char* only = i + 1 < g_chain.size() ? "d" : "w";
        DIR* dir = opendir(g_chain[i].c_str());
        if (dir == nullptr) Fail("chain folder unreadable", g_chain[i]);
        while (const dirent* entry = readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0 ||
                std::strcmp(entry->d_name, only) == 0) {
                continue;
            }
            Fail("written outside the output folder", g_chain[i] + "/" + entry->d_name);
        }
        closedir(dir);
    }
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return close(fd) == 0 && done == size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (g_tree.empty()) MakePrivateTree();
    if (mkdir(g_folder.c_str(), 0700) != 0) Fail("output folder not made", g_folder);
    const std::string archive = g_folder + "/ZURizOdo.zip";
    if (!WriteFile(archive, data, size)) Fail("archive not written", archive);

    const int climb = DeepestClimb(data, size);
    const bool run = climb <= kChainDepth;
    if (run) {
        UnzipArchive(archive.c_str());
        CheckNothingEscaped(climb);
    }
    std::error_code error;
    fs::remove_all(g_folder, error);
    if (error) Fail("output folder not removed", g_folder);
    return run ? 0 : -1;
}

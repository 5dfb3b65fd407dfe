#include "host/respack/Unzipper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "base/DebugTrace.h"
#include "host/respack/DosTime.h"
#include "host/respack/UnzipPaths.h"
#include "host/respack/WriteAll.h"

namespace {

constexpr unsigned kNameBufferSize = 260;
constexpr unsigned kCommentBufferSize = 255;
constexpr unsigned kChunkSize = 20480;
constexpr char kDamagedEntry[] = "damaged entry";

bool NotExtracted(const std::string& path, const char* cause) {
    DebugTrace("Resource %s not extracted: %s\n", path.c_str(), cause);
    return false;
}

bool MakeOutputFolder(const char* folder) {
    if (CUnzipper::CreateFolder(folder)) return true;
    DebugTrace("Resource folder %s not created: %s\n", folder, std::strerror(errno));
    return false;
}

}  // namespace

CUnzipper::CUnzipper() : m_archive(nullptr), m_outputFolder{} {}

CUnzipper::~CUnzipper() {
    CloseArchive();
}

bool CUnzipper::OpenArchive(const char* path) {
    CloseArchive();
    if (path == nullptr) return false;
    m_archive = unzOpen(path);
    if (m_archive == nullptr) return false;
    // An archive named without a folder lies in the current one.
    std::string folder = ".";
    ParentFolder(path, &folder);
    if (!CopyPath(folder, m_outputFolder, sizeof m_outputFolder)) {
        DebugTrace("Resource pack %s not opened: %s\n", path, std::strerror(ENAMETOOLONG));
        CloseArchive();
        return false;
    }
    return true;
}

bool CUnzipper::CloseArchive() {
    if (m_archive == nullptr) return false;
    unzCloseCurrentFile(m_archive);
    const bool closed = unzClose(m_archive) == UNZ_OK;
    m_archive = nullptr;
    return closed;
}

bool CUnzipper::ExtractAll() {
    return m_archive != nullptr && ExtractTo(m_outputFolder);
}

bool CUnzipper::ExtractTo(const char* folder) {
    if (m_archive == nullptr || folder == nullptr || !MakeOutputFolder(folder) ||
        EntryCount() == 0 || !FirstEntry()) {
        return false;
    }
    do {
        if (!ExtractEntry(folder)) return false;
    } while (NextEntry());
    return true;
}

unsigned long CUnzipper::EntryCount() {
    unz_global_info global;
    if (m_archive == nullptr || unzGetGlobalInfo(m_archive, &global) != UNZ_OK) return 0;
    return global.number_entry;
}

bool CUnzipper::FirstEntry() {
    return m_archive != nullptr && unzGoToFirstFile(m_archive) == UNZ_OK;
}

bool CUnzipper::NextEntry() {
    return m_archive != nullptr && unzGoToNextFile(m_archive) == UNZ_OK;
}

bool CUnzipper::ReadEntryInfo(UnzipEntryInfo* info) {
    if (m_archive == nullptr || info == nullptr) return false;
    *info = UnzipEntryInfo{};
    unz_file_info file;
    if (unzGetCurrentFileInfo(m_archive, &file, info->fileName, kNameBufferSize, nullptr, 0,
                              info->fileComment, kCommentBufferSize) != UNZ_OK) {
        return false;
    }
    // A cut name would name another file.
    if (file.size_filename > kNameBufferSize) return false;
    info->fileName[file.size_filename] = '\0';
    info->fileComment[file.size_file_comment < kCommentBufferSize ? file.size_file_comment
                                                                  : kCommentBufferSize] = '\0';
    info->versionMadeBy = file.version;
    info->versionNeeded = file.version_needed;
    info->generalFlags = file.flag;
    info->compressionMethod = file.compression_method;
    info->dosDateTime = file.dosDate;
    info->crc32 = file.crc;
    info->compressedSize = file.compressed_size;
    info->uncompressedSize = file.uncompressed_size;
    info->internalAttributes = file.internal_fa;
    info->externalAttributes = file.external_fa;
    info->isFolder = file.size_filename > 0 && info->fileName[file.size_filename - 1] == '/';
    return true;
}

bool CUnzipper::ExtractEntry(const char* folder) {
    if (m_archive == nullptr) return false;
    if (folder == nullptr) folder = m_outputFolder;
    if (!MakeOutputFolder(folder)) return false;
    UnzipEntryInfo info;
    if (!ReadEntryInfo(&info) || info.fileName[0] == '\0') {
        return NotExtracted(folder, "entry unreadable, nameless or named in over 260 bytes");
    }
    const std::string named = std::string(folder) + "/" + info.fileName;
    if (!IsSafeEntryName(info.fileName)) return NotExtracted(named, "entry leaves the folder");
    if (info.isFolder) return true;

    char path[261];
    if (!JoinEntryPath(folder, info.fileName, path, sizeof path)) {
        return NotExtracted(named, std::strerror(ENAMETOOLONG));
    }
    if (!EnsureParentFolder(path)) return NotExtracted(path, std::strerror(errno));
    const int fd = open(path, O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return NotExtracted(path, std::strerror(errno));
    if (unzOpenCurrentFile(m_archive) != UNZ_OK) {
        close(fd);
        return NotExtracted(path, kDamagedEntry);
    }
    const char* failure = CopyEntryData(fd);
    if (close(fd) != 0 && failure == nullptr) failure = std::strerror(errno);
    // Its result reports a checksum mismatch, which is not acted on.
    unzCloseCurrentFile(m_archive);
    if (failure != nullptr) return NotExtracted(path, failure);
    ApplyEntryTime(path, info.dosDateTime);
    return true;
}

const char* CUnzipper::CopyEntryData(int fd) {
    std::vector<char> chunk(kChunkSize, 0);
    int read;
    while ((read = unzReadCurrentFile(m_archive, chunk.data(), kChunkSize)) > 0) {
        if (!WriteAll(fd, chunk.data(), static_cast<size_t>(read))) return std::strerror(errno);
    }
    return read == 0 ? nullptr : kDamagedEntry;
}

bool CUnzipper::CreateFolder(const char* path) {
    if (path == nullptr || path[0] == '\0') {
        errno = ENOENT;
        return false;
    }
    struct stat existing;
    if (stat(path, &existing) == 0) {
        if (S_ISDIR(existing.st_mode)) return true;
        errno = ENOTDIR;
        return false;
    }
    std::string parent;
    if (ParentFolder(path, &parent)) {
        if (!CreateFolder(parent.c_str())) return false;
        if (mkdir(path, 0777) != 0) return false;
    }
    return true;
}

bool CUnzipper::EnsureParentFolder(const char* filePath) {
    std::string parent;
    return filePath != nullptr && ParentFolder(filePath, &parent) && CreateFolder(parent.c_str());
}

bool CUnzipper::ApplyEntryTime(const char* filePath, uint32_t dosDateTime) {
    const int fd = open(filePath, O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat current;
    std::tm local;
    bool applied = fstat(fd, &current) == 0 && DosDateTimeToTm(dosDateTime, &local);
    if (applied) {
        const time_t modified = mktime(&local);
        const struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
        applied = modified != static_cast<time_t>(-1) && futimens(fd, times) == 0;
    }
    close(fd);
    return applied;
}

bool UnzipArchive(const char* archivePath) {
    CUnzipper unzipper;
    if (!unzipper.OpenArchive(archivePath)) return false;
    if (!unzipper.ExtractAll()) {
        unzipper.CloseArchive();
        return false;
    }
    return unzipper.CloseArchive();
}

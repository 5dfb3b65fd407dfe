/*
 * Reads a zip archive whole into memory, walks it with minizip's cursor and writes each file entry
 * through a temporary file into the output folder. OpenArchive has to succeed first; a null
 * m_archive means nothing is open. The cursor is shared: ReadEntryInfo and ExtractEntry act on the
 * entry that FirstEntry, NextEntry or ExtractTo reached last. WriteEntry and CopyEntryData hand a
 * failure up as text, null meaning success, and ExtractEntry traces it with the path.
 */
#include "host/respack/Unzipper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "host/respack/DosTime.h"
#include "host/respack/EntryFolder.h"
#include "host/respack/ReplacingFile.h"
#include "host/respack/ScopedFd.h"
#include "host/respack/UnzipPaths.h"
#include "host/respack/WriteAll.h"
#include "host/respack/ZipInMemory.h"
#include "platform/RegularFile.h"

namespace {

// One less than the size of UnzipEntryInfo::fileComment, which leaves room for the terminator.
constexpr unsigned kCommentBufferSize = 255;
constexpr unsigned kChunkSize = 20480;
// The pack holds two caption images and a short sound; this is far beyond it.
constexpr size_t kMaxArchiveBytes = 32 * 1024 * 1024;
constexpr char kDamagedEntry[] = "damaged entry";
constexpr char kChecksumMismatch[] = "damaged entry: CRC-32 mismatch";
constexpr char kSizeMismatch[] = "damaged entry: size mismatch";

bool NotExtracted(const std::string& path, const char* cause) {
    DebugTrace("Resource %s not extracted: %s\n", TraceText(path).c_str(), cause);
    return false;
}

bool MakeOutputFolder(const char* folder) {
    if (CUnzipper::CreateFolder(folder)) return true;
    DebugTrace("Resource folder %s not created: %s\n", TraceText(folder).c_str(),
               std::strerror(errno));
    return false;
}

// Called only with a status that is neither UNZ_OK nor the end of the list.
const char* StepFailure(int status) {
    switch (status) {
        case UNZ_BADZIPFILE: return "a damaged directory entry";
        case UNZ_ERRNO: return "a read error";
        default: return "an unzip error";
    }
}

}  // namespace

CUnzipper::CUnzipper() : m_archive(nullptr) {}

CUnzipper::~CUnzipper() {
    CloseArchive();
}

// The archive opened before is closed even when this call then fails, so a failed open leaves none
// open.
bool CUnzipper::OpenArchive(const char* path) {
    CloseArchive();
    if (path == nullptr) return false;
    RegularFileRead read = ReadRegularFile(path, kMaxArchiveBytes);
    if (read.fault != FileReadFault::None) {
        // A pack that was never written has said why already.
        if (read.fault != FileReadFault::NotFound)
            DebugTrace("Resource pack %s not read: %s\n", TraceText(path).c_str(),
                       TraceText(FileReadFaultText(read, kMaxArchiveBytes)).c_str());
        return false;
    }
    // Filled before its address goes to the read functions, and cleared by CloseArchive only after
    // unzClose, so minizip never reads from an emptied buffer.
    m_bytes = std::move(read.contents);
    zlib_filefunc64_def functions;
    FillZipInMemoryFunctions(&m_bytes, &functions);
    m_archive = unzOpen2_64(path, &functions);
    if (m_archive == nullptr) return false;
    m_archivePath = path;
    // An archive named without a folder lies in the current one.
    m_outputFolder = ".";
    ParentFolder(path, &m_outputFolder);
    return true;
}

// False also when nothing was open, so a second call in a row reports false.
bool CUnzipper::CloseArchive() {
    if (m_archive == nullptr) return false;
    // An entry may still be open here; with none open the call merely returns an error, which is
    // ignored.
    unzCloseCurrentFile(m_archive);
    const bool closed = unzClose(m_archive) == UNZ_OK;
    m_archive = nullptr;
    m_bytes.clear();
    return closed;
}

bool CUnzipper::ExtractAll() {
    return m_archive != nullptr && ExtractTo(m_outputFolder.c_str());
}

// The folder is made before the entries are counted, so an archive without entries fails but still
// leaves its folder behind. Files unpacked before a failing entry stay in place.
bool CUnzipper::ExtractTo(const char* folder) {
    if (m_archive == nullptr || folder == nullptr || !MakeOutputFolder(folder) ||
        EntryCount() == 0) {
        return false;
    }
    unsigned long unpacked = 0;
    int step = unzGoToFirstFile(m_archive);
    for (; step == UNZ_OK; step = unzGoToNextFile(m_archive)) {
        if (!ExtractEntry(folder)) return false;
        ++unpacked;
    }
    // The loop ends on any status but UNZ_OK; only the end-of-list status means that the whole
    // directory was walked.
    if (step == UNZ_END_OF_LIST_OF_FILE) return true;
    DebugTrace("Resource pack %s: unpacked %lu entries, then %s\n",
               TraceText(m_archivePath).c_str(), unpacked, StepFailure(step));
    return false;
}

// 0 stands for no open archive and unreadable totals as well as for an empty archive.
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

// Reads the same directory record twice: first for the numbers, the comment and the name's length,
// then for the name. After a failure `info` may be partly filled, so use it only on true.
bool CUnzipper::ReadEntryInfo(UnzipEntryInfo* info) {
    if (m_archive == nullptr || info == nullptr) return false;
    *info = UnzipEntryInfo{};
    unz_file_info file;
    if (unzGetCurrentFileInfo(m_archive, &file, nullptr, 0, nullptr, 0, info->fileComment,
                              kCommentBufferSize) != UNZ_OK) {
        return false;
    }
    // The name in a buffer of its own size, so it is never cut short.
    std::vector<char> name(file.size_filename + 1, '\0');
    unz_file_info again;
    if (unzGetCurrentFileInfo(m_archive, &again, name.data(), static_cast<uLong>(name.size()),
                              nullptr, 0, nullptr, 0) != UNZ_OK) {
        return false;
    }
    // Assigned by length, so a NUL inside the name is kept and ExtractEntry can find it.
    info->fileName.assign(name.data(), file.size_filename);
    // Ends the comment at its length or at the last byte, whichever comes first: a 10-byte comment
    // at index 10, a 300-byte one cut at index 255.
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
    info->isFolder = !info->fileName.empty() && info->fileName.back() == '/';
    return true;
}

bool CUnzipper::ExtractEntry(const char* folder) {
    if (m_archive == nullptr) return false;
    if (folder == nullptr) folder = m_outputFolder.c_str();
    if (!MakeOutputFolder(folder)) return false;
    UnzipEntryInfo info;
    // IsSafeEntryName takes a C string and would see only the part before an embedded NUL, so such
    // a name is refused before it gets there.
    if (!ReadEntryInfo(&info) || info.fileName.empty() ||
        info.fileName.find('\0') != std::string::npos) {
        return NotExtracted(folder, "entry unreadable or nameless");
    }
    // The joined path serves the trace messages alone; WriteEntry works from the folder and the
    // entry's name.
    const std::string path = JoinEntryPath(folder, info.fileName);
    if (!IsSafeEntryName(info.fileName.c_str()))
        return NotExtracted(path, "entry leaves the folder");
    // Nothing is made for a folder entry. Folders appear when a file below them is written, so an
    // empty one in the archive leaves no trace on disk.
    if (info.isFolder) return true;
    const char* failure = WriteEntry(folder, info);
    return failure == nullptr || NotExtracted(path, failure);
}

const char* CUnzipper::WriteEntry(const char* folder, const UnzipEntryInfo& info) {
    const CScopedFd base(open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (base.get() < 0) return std::strerror(errno);
    std::string leaf;
    const char* failure = nullptr;
    const CScopedFd parent(OpenEntryFolder(base.get(), info.fileName, &leaf, &failure));
    if (parent.get() < 0) return failure;

    // Declared after `parent` and so destroyed before it: the folder descriptor must still be open
    // while the temporary file is removed.
    CReplacingFile file(parent.get(), leaf);
    if (!file.Create()) return std::strerror(errno);
    failure = CopyEntryData(file.fd());
    // Returning before Commit drops the temporary file and leaves the old file as it was.
    if (failure != nullptr) return failure;
    // An impossible entry time leaves the file dated now rather than unwritten.
    time_t modified;
    const bool dated = DosDateTimeToLocalTime(info.dosDateTime, &modified);
    return file.Commit(dated ? &modified : nullptr) ? nullptr : std::strerror(errno);
}

const char* CUnzipper::CopyEntryData(int fd) {
    // The 64-bit size: the entry info keeps only 32 bits of it.
    unz_file_info64 entry;
    if (unzGetCurrentFileInfo64(m_archive, &entry, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(m_archive) != UNZ_OK) {
        return kDamagedEntry;
    }
    std::vector<char> chunk(kChunkSize, 0);
    const char* failure = nullptr;
    ZPOS64_T copied = 0;
    int read;
    // A positive result is a number of bytes, 0 the end of the entry and a negative one an error.
    while ((read = unzReadCurrentFile(m_archive, chunk.data(), kChunkSize)) > 0) {
        if (!WriteAll(fd, chunk.data(), static_cast<size_t>(read))) {
            // Taken at once, since closing the entry below may change errno.
            failure = std::strerror(errno);
            break;
        }
        copied += static_cast<ZPOS64_T>(read);
    }
    if (failure == nullptr && read < 0) failure = kDamagedEntry;
    // Closing compares the CRC-32, but only of an entry read to its end; data
    // that ends early shows in the size alone.
    const int closed = unzCloseCurrentFile(m_archive);
    // The entry is closed before this return, so it does not stay open after a failure. The first
    // failure outranks the closing status, which says little about an entry read only in part.
    if (failure != nullptr) return failure;
    if (closed == UNZ_CRCERROR) return kChecksumMismatch;
    if (closed != UNZ_OK) return kDamagedEntry;
    // An entry that declares 1000 bytes but yields 900 fails here.
    return copied == entry.uncompressed_size ? nullptr : kSizeMismatch;
}

// Works upwards until a folder exists, then makes the missing ones on the way back: with only /a
// present, "/a/b/c" makes /a/b and then /a/b/c. stat follows links, so a link to a folder counts
// as one.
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
        // The process's umask takes its bits off 0777.
        if (mkdir(path, 0777) != 0) return false;
    }
    return true;
}

// False for a path without '/', which names no folder to make.
bool CUnzipper::EnsureParentFolder(const char* filePath) {
    std::string parent;
    return filePath != nullptr && ParentFolder(filePath, &parent) && CreateFolder(parent.c_str());
}

bool CUnzipper::ApplyEntryTime(const char* filePath, uint32_t dosDateTime) {
    time_t modified;
    if (filePath == nullptr || !DosDateTimeToLocalTime(dosDateTime, &modified)) return false;
    // The first element is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time in whole seconds.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {modified, 0}};
    return utimensat(AT_FDCWD, filePath, times, AT_SYMLINK_NOFOLLOW) == 0;
}

bool UnzipArchive(const char* archivePath) {
    CUnzipper unzipper;
    if (!unzipper.OpenArchive(archivePath)) return false;
    if (!unzipper.ExtractAll()) {
        unzipper.CloseArchive();
        return false;
    }
    // A failed close makes the result false even though the files are already in place.
    return unzipper.CloseArchive();
}

#pragma once

#include <minizip/unzip.h>

#include <cstdint>
#include <string>

// What the archive says about one entry.
struct UnzipEntryInfo {
    std::string fileName;  // '/' separated, as stored
    char fileComment[256];
    uint32_t versionMadeBy;
    uint32_t versionNeeded;
    uint32_t generalFlags;
    uint32_t compressionMethod;
    uint32_t dosDateTime;  // DOS date in the high 16 bits, time in the low; local time
    uint32_t crc32;
    uint32_t compressedSize;
    uint32_t uncompressedSize;
    uint32_t internalAttributes;
    uint32_t externalAttributes;
    bool isFolder;  // the name ends with '/'
};

// Unpacks a zip archive into a folder, entry by entry, giving each file its
// entry's time. Paths and names may be as long as the file system takes. Each
// file is checked against its
// entry's size and CRC-32 before it replaces, in one rename, the file an
// earlier run left, so a damaged entry or a full disk keeps the old file.
// Symbolic links below the output folder are never written through.
class CUnzipper {
public:
    CUnzipper();
    virtual ~CUnzipper();
    CUnzipper(const CUnzipper&) = delete;
    CUnzipper& operator=(const CUnzipper&) = delete;

    // Opens `path`, read whole when it is a regular file of sane size (else
    // traced and refused); the default output folder becomes the archive's
    // own folder.
    bool OpenArchive(const char* path);
    bool CloseArchive();

    bool ExtractAll();
    // Stops at the first entry that fails. An archive whose directory cannot
    // be walked to its end fails too, tracing how many entries came out.
    bool ExtractTo(const char* folder);

    unsigned long EntryCount();
    bool FirstEntry();
    bool NextEntry();
    bool ReadEntryInfo(UnzipEntryInfo* info);
    // A null folder means the default output folder. An entry that cannot be
    // written out, or whose data is damaged, traces its path and why. A
    // symbolic link in place of a folder on the entry's path is refused.
    bool ExtractEntry(const char* folder);

    // Makes the folder and any missing parents; a name without '/' that does
    // not exist counts as made. On failure errno tells why.
    static bool CreateFolder(const char* path);
    static bool EnsureParentFolder(const char* filePath);
    // Sets the file's modification time to the entry's; the access time stays.
    // A symbolic link is re-dated itself, not the file it points to.
    static bool ApplyEntryTime(const char* filePath, uint32_t dosDateTime);

private:
    // Null when the entry is in place, else why not.
    const char* WriteEntry(const char* folder, const UnzipEntryInfo& info);
    // Null when every byte arrived intact, else why not.
    const char* CopyEntryData(int fd);

    unzFile m_archive;
    std::string m_bytes;  // the open archive, read whole
    std::string m_outputFolder;
    std::string m_archivePath;
};

// Unpacks the archive into its own folder; true when every entry was
// unpacked and the archive closed cleanly.
bool UnzipArchive(const char* archivePath);

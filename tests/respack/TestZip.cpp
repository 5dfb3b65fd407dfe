/*
 * Writes small archives through minizip and finds the parts of an entry again by reading the zip
 * records by hand. ReadTestZipLayout goes from the end record to the central directory and from
 * there to each local header.
 */
#include "tests/respack/TestZip.h"

#include <minizip/zip.h>

namespace {

constexpr char kEndRecordSignature[] = "PK\x05\x06";
constexpr char kCentralSignature[] = "PK\x01\x02";

// The casts stop a signed char from spreading its sign bit: bytes 34 12 give 0x1234.
uint32_t Get16(const std::string& bytes, size_t offset) {
    return static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8;
}

}  // namespace

bool WriteTestZip(const std::string& path, const std::vector<TestZipEntry>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) return false;
    bool ok = true;
    for (const TestZipEntry& entry : entries) {
        zip_fileinfo info{};
        // Seconds come first and months count from 0, so this is 2 January, 03:04:06.
        info.tmz_date = {6, 4, 3, 2, 0, 2024};
        const int method = entry.deflated ? Z_DEFLATED : 0;
        ok = ok && zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                       nullptr, method, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && (entry.content.empty() ||
                    zipWriteInFileInZip(zip, entry.content.data(), entry.content.size()) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first so that it runs even after an entry has failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

uint32_t GetLittleEndian32(const std::string& bytes, size_t offset) {
    return Get16(bytes, offset) | Get16(bytes, offset + 2) << 16;
}

void PutLittleEndian32(std::string* bytes, size_t offset, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) (*bytes)[offset + i] = static_cast<char>(value >> (8 * i));
}

std::vector<TestZipEntryLayout> ReadTestZipLayout(const std::string& zip) {
    std::vector<TestZipEntryLayout> layout;
    // Searched from the back, since the end record closes the archive.
    const size_t end = zip.rfind(kEndRecordSignature);
    if (end == std::string::npos || end + 22 > zip.size()) return layout;
    const uint32_t count = Get16(zip, end + 10);
    size_t record = GetLittleEndian32(zip, end + 16);
    for (uint32_t i = 0; i < count; ++i) {
        if (record + 46 > zip.size() || zip.compare(record, 4, kCentralSignature) != 0) break;
        const size_t local = GetLittleEndian32(zip, record + 42);
        // The local header has 30 fixed bytes, then name and extra field: a header at 0 with the
        // name "a.txt" and no extra puts the data at 35.
        const size_t data = local + 30 + Get16(zip, local + 26) + Get16(zip, local + 28);
        layout.push_back({local, data, record});
        record += 46 + Get16(zip, record + 28) + Get16(zip, record + 30) + Get16(zip, record + 32);
    }
    return layout;
}

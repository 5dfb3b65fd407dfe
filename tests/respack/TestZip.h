#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TestZipEntry {
    std::string name;
    std::string content;
    bool deflated;
};

// Writes a zip archive holding `entries` in order; false when minizip fails.
// Every entry carries 2024-01-02 03:04:06 local time, as the pack's do.
bool WriteTestZip(const std::string& path, const std::vector<TestZipEntry>& entries);

// Where the parts of one entry lie in the bytes of an archive, so a test can
// damage exactly one of them.
struct TestZipEntryLayout {
    size_t localHeader;
    size_t data;  // the stored or deflated bytes
    size_t centralRecord;
};

// The layout of each entry in order, read from the central directory; empty
// when the bytes hold no readable end record.
std::vector<TestZipEntryLayout> ReadTestZipLayout(const std::string& zip);

// The size fields of the headers, as offsets from the header's start.
constexpr size_t kLocalUncompressedSize = 22;
constexpr size_t kCentralUncompressedSize = 24;

// Overwrites the little-endian 32-bit field at `offset`.
void PutLittleEndian32(std::string* bytes, size_t offset, uint32_t value);
uint32_t GetLittleEndian32(const std::string& bytes, size_t offset);

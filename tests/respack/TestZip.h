#pragma once

#include <string>
#include <vector>

struct TestZipEntry {
    std::string name;
    std::string content;
    bool deflated;
};

// Writes a zip archive holding `entries` in order; false when minizip fails.
bool WriteTestZip(const std::string& path, const std::vector<TestZipEntry>& entries);

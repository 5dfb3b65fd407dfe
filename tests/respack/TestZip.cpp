#include "tests/respack/TestZip.h"

#include <minizip/zip.h>

bool WriteTestZip(const std::string& path, const std::vector<TestZipEntry>& entries) {
    zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr) return false;
    bool ok = true;
    for (const TestZipEntry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date = {6, 4, 3, 2, 0, 2024};
        const int method = entry.deflated ? Z_DEFLATED : 0;
        ok = ok && zipOpenNewFileInZip(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0,
                                       nullptr, method, Z_DEFAULT_COMPRESSION) == ZIP_OK;
        ok = ok && (entry.content.empty() ||
                    zipWriteInFileInZip(zip, entry.content.data(), entry.content.size()) == ZIP_OK);
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Builds the resource pack: make-pack OUTPUT FOLDER FILE...
// Each FILE becomes the deflated entry "FOLDER/<its base name>", in the order
// given, followed by the stored folder entry "FOLDER/". Every entry carries the
// same fixed time, so the same inputs always give the same archive.
#include <minizip/zip.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr unsigned kMsDosFolderAttribute = 0x10;

// Value initialisation leaves dosDate at zero, which makes minizip take the entry's time from
// tmz_date.
zip_fileinfo FixedEntryInfo(unsigned long externalAttributes) {
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2024;
    info.tmz_date.tm_mon = 0;  // months count from 0
    info.tmz_date.tm_mday = 2;
    info.tmz_date.tm_hour = 3;
    info.tmz_date.tm_min = 4;
    // Zip times count in steps of two seconds, so an even value is stored exactly.
    info.tmz_date.tm_sec = 6;
    info.external_fa = externalAttributes;
    return info;
}

bool ReadWhole(const char* path, std::vector<char>* content) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Replaces whatever the vector held; a file of zero bytes gives an empty vector and still
    // counts as read.
    content->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool AddEntry(zipFile zip, const std::string& name, const std::vector<char>& content, int method,
              unsigned long externalAttributes) {
    zip_fileinfo info = FixedEntryInfo(externalAttributes);
    int level = method == Z_DEFLATED ? Z_BEST_COMPRESSION : 0;
    if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                            level) != ZIP_OK) {
        return false;
    }
    // An empty vector may have a null data pointer, so the write is skipped; opening and closing
    // the entry is enough to record it.
    bool written =
        content.empty() || zipWriteInFileInZip(zip, content.data(), content.size()) == ZIP_OK;
    // The close stands first so that it runs even after a failed write, which still makes the
    // result false.
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}

// Cuts after the last slash: "in/a.js" gives "a.js", and a path without a slash comes back whole.
std::string BaseName(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int main(int argc, char** argv) {
    // The count includes the program name; with no FILE the pack holds the folder entry alone.
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT FOLDER FILE...\n", argv[0]);
        return 2;
    }
    zipFile zip = zipOpen(argv[1], APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        std::fprintf(stderr, "%s: cannot create\n", argv[1]);
        return 1;
    }
    const std::string folder = std::string(argv[2]) + "/";
    bool ok = true;
    for (int i = 3; ok && i < argc; ++i) {
        std::vector<char> content;
        ok = ReadWhole(argv[i], &content);
        if (!ok) std::fprintf(stderr, "%s: cannot read\n", argv[i]);
        ok = ok && AddEntry(zip, folder + BaseName(argv[i]), content, Z_DEFLATED, 0);
    }
    ok = ok && AddEntry(zip, folder, {}, 0, kMsDosFolderAttribute);
    // Left of the && so that the handle is released after an earlier failure too.
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    if (!ok) {
        std::fprintf(stderr, "%s: cannot write the archive\n", argv[1]);
        // Must follow the close, which still writes to the file.
        std::remove(argv[1]);
    }
    return ok ? 0 : 1;
}

/*
 * Handles paths purely as strings: splitting off a parent, vetting an entry name and joining it to
 * a folder.
 */
#include "host/respack/UnzipPaths.h"

#include <cstring>

bool ParentFolder(const std::string& path, std::string* parent) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return false;
    *parent = slash == 0 ? "/" : path.substr(0, slash);
    return true;
}

bool IsSafeEntryName(const char* name) {
    if (name[0] == '/') return false;
    for (const char* part = name; *part != '\0';) {
        const size_t length = std::strcspn(part, "/");
        // Just a whole ".." component is refused: "a/../b" fails, while "a..b/c" passes.
        if (length == 2 && part[0] == '.' && part[1] == '.') return false;
        part += length;
        if (*part == '/') ++part;
    }
    return true;
}

std::string JoinEntryPath(const std::string& folder, const std::string& name) {
    std::string joined = folder;
    // An empty folder gets the slash too, so "" and "x" give "/x".
    if (joined.empty() || joined.back() != '/') joined += '/';
    return joined + name;
}

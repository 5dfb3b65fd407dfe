/*
 * Looks resources up in a fixed table whose rows point straight at bytes linked into the
 * executable, so a result is never freed and stays valid for the whole run.
 */
#include "host/respack/EmbeddedResource.h"

#include "base/AsciiCase.h"

extern "C" {
// The addresses of these labels delimit the data: end lies one past the last byte.
extern const unsigned char vh_reszip_begin[], vh_reszip_end[];
extern const unsigned char vh_icon128_begin[], vh_icon128_end[];
}

namespace {

struct TableEntry {
    const char* type;
    const char* name;
    const unsigned char* begin;
    const unsigned char* end;
};

const TableEntry kResources[] = {
    {"RC_EXE", "RESZIP", vh_reszip_begin, vh_reszip_end},
    {"PNG", "128", vh_icon128_begin, vh_icon128_end},
};

}  // namespace

// When nothing matches, `out` is left untouched.
bool FindEmbeddedResource(const char* name, const char* type, EmbeddedResource* out) {
    if (name == nullptr || type == nullptr || out == nullptr) return false;
    for (const TableEntry& entry : kResources) {
        if (EqualIgnoringAsciiCase(entry.type, type) && EqualIgnoringAsciiCase(entry.name, name)) {
            out->data = entry.begin;
            out->size = static_cast<size_t>(entry.end - entry.begin);
            return true;
        }
    }
    return false;
}

#pragma once

#include <cstddef>

// A file linked into the executable, addressed like a Windows resource.
struct EmbeddedResource {
    const unsigned char* data;
    size_t size;
};

// Finds the resource of the given type and name; both compare without regard
// to ASCII case. Known: type "RC_EXE" name "RESZIP" (the resource pack) and
// type "PNG" name "128" (the window icon).
bool FindEmbeddedResource(const char* name, const char* type, EmbeddedResource* out);

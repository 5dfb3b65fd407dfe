#include "host/respack/ZipInMemory.h"

#include <algorithm>
#include <cstring>

namespace {

struct Stream {
    const std::string* bytes;
    ZPOS64_T position = 0;
};

voidpf ZCALLBACK Open(voidpf opaque, const void*, int mode) {
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    return new Stream{static_cast<const std::string*>(opaque)};
}

uLong ZCALLBACK Read(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* s = static_cast<Stream*>(stream);
    const ZPOS64_T left = s->bytes->size() - std::min<ZPOS64_T>(s->position, s->bytes->size());
    const uLong count = static_cast<uLong>(std::min<ZPOS64_T>(size, left));
    std::memcpy(buffer, s->bytes->data() + s->position, count);
    s->position += count;
    return count;
}

uLong ZCALLBACK Write(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK Tell(voidpf, voidpf stream) {
    return static_cast<Stream*>(stream)->position;
}

long ZCALLBACK Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<Stream*>(stream);
    ZPOS64_T base = 0;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
        case ZLIB_FILEFUNC_SEEK_END: base = s->bytes->size(); break;
        default: return -1;
    }
    const ZPOS64_T target = base + offset;
    if (target > s->bytes->size()) return -1;
    s->position = target;
    return 0;
}

int ZCALLBACK Close(voidpf, voidpf stream) {
    delete static_cast<Stream*>(stream);
    return 0;
}

int ZCALLBACK Error(voidpf, voidpf) {
    return 0;
}

}  // namespace

void FillZipInMemoryFunctions(const std::string* bytes, zlib_filefunc64_def* functions) {
    functions->zopen64_file = &Open;
    functions->zread_file = &Read;
    functions->zwrite_file = &Write;
    functions->ztell64_file = &Tell;
    functions->zseek64_file = &Seek;
    functions->zclose_file = &Close;
    functions->zerror_file = &Error;
    functions->opaque = const_cast<std::string*>(bytes);
}

#include "protocol/FieldSplitter.h"

namespace {

// Unlike strchr, never reports the terminator as a match, so a NUL separator
// simply finds nothing instead of looping on the end of the text.
const char* FindSeparator(const char* from, char separator) {
    for (; *from != '\0'; ++from) {
        if (*from == separator) return from;
    }
    return nullptr;
}

}  // namespace

bool FindFieldSpan(const char* text, char separator, int skip, int count, const char** start,
                   int* length) {
    if (text == nullptr || skip < 0 || count < 1) return false;
    const char* position = text;
    for (int i = 0; i < skip; ++i) {
        const char* found = FindSeparator(position, separator);
        if (found == nullptr) return false;
        position = found + 1;
    }
    // `end` rests on the last separator found; the next search starts past it.
    const char* end = position;
    for (int i = 0; i < count; ++i) {
        const char* found = FindSeparator(i == 0 ? end : end + 1, separator);
        if (found == nullptr) {
            end = position + std::char_traits<char>::length(position);
            break;
        }
        end = found;
    }
    *start = position;
    *length = static_cast<int>(end - position);
    return true;
}

const char* SplitField(const char* text, char separator, int skip, int count, std::string& out) {
    const char* start = nullptr;
    int length = 0;
    if (!FindFieldSpan(text, separator, skip, count, &start, &length)) return nullptr;
    if (length > 0) out.assign(start, static_cast<size_t>(length));
    return start + length;
}

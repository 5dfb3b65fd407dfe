/*
 * Formats in two passes, one to measure and one into a heap buffer of that size, then writes the
 * buffer out.
 */
#include "base/DebugTrace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

void DebugTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up `args`, so the second needs its own copy.
    va_copy(again, args);
    const int length = vsnprintf(nullptr, 0, format, args);
    va_end(args);
    if (length < 0) {
        va_end(again);
        return;
    }
    char* buffer = static_cast<char*>(malloc(static_cast<size_t>(length) + 1));
    if (buffer != nullptr) {
        vsnprintf(buffer, static_cast<size_t>(length) + 1, format, again);
        // One write keeps a trace line whole when several processes share stderr.
        size_t done = 0;
        // A short write resumes at `done`, and an interrupted one is retried; other failures drop
        // the rest.
        while (done < static_cast<size_t>(length)) {
            const ssize_t n =
                write(STDERR_FILENO, buffer + done, static_cast<size_t>(length) - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        free(buffer);
    }
    va_end(again);
}

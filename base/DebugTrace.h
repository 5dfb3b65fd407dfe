#pragma once

// Formats the whole text and writes it to standard error in one write:
// no prefix, no added line end, no length limit. Safe from any thread.
void DebugTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

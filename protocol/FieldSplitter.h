#pragma once

#include <string>

// Fields are the runs of bytes between `separator`s; the text before the first
// separator is field 0. Only the separator ends a field: URL punctuation such as
// '/' has no meaning here.

// Locates `count` consecutive fields after `skip` fields, separators between the
// taken fields included. False when the text holds fewer than `skip` separators
// (or the arguments ask for nothing: skip < 0, count < 1, no text).
bool FindFieldSpan(const char* text, char separator, int skip, int count, const char** start,
                   int* length);

// Copies the span into `out` when it is found and not empty; `out` keeps its
// value otherwise, so callers preload it with their default. Returns the
// position just past the span (its ending separator or the terminator), or
// nullptr when there is no span.
const char* SplitField(const char* text, char separator, int skip, int count, std::string& out);

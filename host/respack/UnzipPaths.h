#pragma once

#include <string>

// Path rules of the unpacker, free of file-system calls.

// The folder part of `path`, before its last '/': "/" for a path directly
// under the root. False when the path holds no '/'.
bool ParentFolder(const std::string& path, std::string* parent);

// Entry names come from the archive: one that is absolute or steps out of the
// output folder through a ".." component could write anywhere, so only names
// that stay below the folder are accepted.
bool IsSafeEntryName(const char* name);

// `folder`, a '/' unless the folder already ends with one, and `name`.
std::string JoinEntryPath(const std::string& folder, const std::string& name);

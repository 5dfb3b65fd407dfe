#pragma once

#include <ctime>
#include <string>
#include <vector>

// Helpers for tests of the resource pack on real folders.

using Names = std::vector<std::string>;

// The names in `folder`, sorted; hidden ones (left-over temporary files) too.
Names List(const std::string& folder);

// Of the file itself, never of what a link points to.
time_t ModifiedTime(const std::string& path);
void SetModifiedTime(const std::string& path, time_t modified);
bool IsSymlink(const std::string& path);

// The bytes of an asset in the repository's res/ folder.
std::string Asset(const std::string& name);

// 2024-01-02 03:04:06 local time, the time of every entry of the pack and of
// the test zips.
time_t PackEntryTime();

// The host's start sequence in `folder`: write the pack, unpack it, delete it.
bool UnpackAsTheHostDoes(const std::string& folder);

// Every path below `folder`, relative to it and sorted; links are listed, not
// followed.
Names ListAll(const std::string& folder);

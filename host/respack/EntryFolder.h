#pragma once

#include <string>

// Opens the folder that is to hold entry `name` (a safe, '/' separated name)
// below the open folder `base`, making the folders on the way that are
// missing. A symbolic link among them is refused rather than followed, so
// nothing is written outside `base`. Returns a new descriptor and sets `leaf`
// to the last part of `name`; on failure returns -1 and sets `cause`.
int OpenEntryFolder(int base, const std::string& name, std::string* leaf, const char** cause);

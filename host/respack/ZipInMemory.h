#pragma once

#include <minizip/ioapi.h>

#include <string>

// Lets the unzip functions read an archive that was read into memory whole,
// so the file itself is opened once, by the bounded read of a regular file.
// `bytes` must outlive every archive opened through `functions`; the file
// name given to the open is ignored.
void FillZipInMemoryFunctions(const std::string* bytes, zlib_filefunc64_def* functions);

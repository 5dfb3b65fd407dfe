#pragma once

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. A launcher
// may start the host with standard error closed; the next file opened (the X
// connection) would then take descriptor 2, and every trace line would be
// written into the X protocol stream.
void EnsureStandardDescriptors();

#pragma once

#include <string>

// Writes the embedded resource of type "RC_EXE" named `resourceName` (compared
// without case) to `targetPath`, replacing any file or link there. True when
// every byte was written; a file that cannot be written traces its path and
// why and is removed again.
bool ExtractResourceToFile(std::string resourceName, std::string targetPath);

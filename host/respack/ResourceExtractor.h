#pragma once

#include <string>

// Writes the embedded resource of type "RC_EXE" named `resourceName` (compared
// without case) to `targetPath`, replacing any file there. True when every
// byte was written.
bool ExtractResourceToFile(std::string resourceName, std::string targetPath);

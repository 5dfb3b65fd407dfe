#pragma once

#include <string>

// Binds the message catalogue of the environment's language (base/Messages.h)
// found beside `exeDir` or in the installed tree, and reads it itself where
// gettext would not. Call once at start, before any text is shown or printed.
void LoadMessageCatalogue(const std::string& exeDir);

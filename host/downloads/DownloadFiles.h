#pragma once

#include <string>

// The files of a download: its folder, the temporary name its bytes arrive
// under and the move to its own name once they are all there. Nothing here
// replaces or removes a file it did not make.

// The user's Downloads folder, else the home folder; made when it is missing.
std::string DownloadFolder();

// A path in `folder` that neither exists nor has the engine's partial file
// beside it, for the bytes of `name` while they arrive; hidden, so the
// operator never opens a file half there.
std::string TemporaryDownloadPath(const std::string& folder, const std::string& name);

// Moves the complete file `temporary` into `folder` as `name`, or as the first
// numbered copy whose name is free ("orders (1).csv"), never replacing a file
// that appears meanwhile. The final path; empty, with `error` set, when the
// move fails.
std::string MoveIntoPlace(const std::string& temporary, const std::string& folder,
                          const std::string& name, std::string* error);

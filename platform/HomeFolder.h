#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

// A home folder that does not exist (HOME names one, or the account has none
// on disk), and the private folder that stands in for it.
struct MissingHome {
    std::string missing;
    std::string replacement;  // empty when no stand-in was safe to use
    // Stand-ins that were there but not safe, "<path>: <why>" each.
    std::vector<std::string> refused;
};

// Where a stand-in may be, in order: the temporary folder's
// varnholt-home-<uid> (kept from one start to the next), then the user's
// runtime folder's varnholt-home.
std::vector<std::string> HomeStandInPaths(const char* temporaryFolder, const char* runtimeFolder,
                                          uid_t user);

// Why a folder found at a stand-in's path (its lstat mode and owner) must not
// stand in for `user`'s home; nothing when it is a folder of that user's that
// nobody else can enter.
std::optional<std::string> HomeStandInRefusal(mode_t mode, uid_t owner, uid_t user);

// When the user's home folder does not exist, points HOME at the user's
// stand-in folder, made when missing, for this process and its children: the
// web engine resolves the home folder for its sandbox and crashes when it
// cannot. Every start of the same user finds the same one, so zoom levels and
// caches carry over and nothing is left behind per start. Nothing when the
// home folder exists. Call before anything reads the home folder (GLib keeps
// the first answer).
std::optional<MissingHome> ReplaceMissingHome();

#pragma once

#include <optional>
#include <string>

// A home folder that does not exist (HOME names one, or the account has none
// on disk), and the private folder made to stand in for it.
struct MissingHome {
    std::string missing;
    std::string replacement;
};

// When the user's home folder does not exist, makes a private folder for this
// run and points HOME at it, for this process and its children: the web
// engine resolves the home folder for its sandbox and crashes when it cannot.
// Nothing when the home folder exists, or no stand-in could be made. Call
// before anything reads the home folder (GLib keeps the first answer).
std::optional<MissingHome> ReplaceMissingHome();

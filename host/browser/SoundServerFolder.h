#pragma once

#include <optional>
#include <string>

// The folder of the sound server's socket that the host binds into the web
// processes' sandbox. The engine binds the socket file itself, and only when
// it exists: a server that restarts (a new socket at the same path) or that
// starts after the host would stay out of reach; its folder shows whichever
// socket is there now.
struct SoundServerFolder {
    std::string path;
    // The default folder: made (private) when missing, so a server that
    // starts after the host puts its socket where the sandbox already looks.
    bool makeWhenMissing = false;
};

// For `pulseServer` (the value of PULSE_SERVER, empty when unset) and the
// user's runtime folder: for "unix:<absolute path>", the socket's folder;
// for none, "<runtime folder>/pulse", where the server puts its socket by
// default. Nothing for any other value, and never the runtime folder or one
// of its parents: bound read-only, it would hide the folders the engine makes
// there for each web process, and its sandbox could not start.
std::optional<SoundServerFolder> SoundServerFolderToBind(const std::string& pulseServer,
                                                         const std::string& runtimeFolder);

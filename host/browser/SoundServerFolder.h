#pragma once

#include <optional>
#include <string>

// The folder holding the sound server's socket when `pulseServer` (the value
// of PULSE_SERVER) names one as "unix:<absolute path>", as the web engine
// reads it; nothing for any other value. The engine puts the socket file
// itself into the web processes' sandbox, so a server that restarts and makes
// a new socket at the same path stays out of their reach; its folder shows
// whichever socket is there now.
std::optional<std::string> SoundServerSocketFolder(const std::string& pulseServer);

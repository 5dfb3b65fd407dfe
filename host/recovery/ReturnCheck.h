#pragma once

#include <string>

// How often the host's page checks, with a TCP connect to the endpoints,
// whether a console that could not be connected to is back; the console is
// loaded again as soon as one answers.
constexpr int kReturnCheckIntervalMs = 1500;

// Whether a console load that failed with the engine's error (`domain` as
// GLib names the quark, `code`) is worth the connect check: only when no
// connection could be made. A server that accepted and then failed (closed
// the connection, a bad certificate) accepts the check too, so a reload on
// every check would only fail again; such a console waits for its retry.
bool ConnectCheckFindsReturn(const std::string& domain, int code);

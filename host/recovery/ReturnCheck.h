#pragma once

#include <string>

// How often the host's page checks whether the console is back; it is loaded
// again as soon as the check says so.
constexpr int kReturnCheckIntervalMs = 1500;

// How the host's page checks: a TCP connect to the endpoints, a HEAD request
// for the console's URL, or not at all (the retries alone).
enum class ReturnWatch { RetriesOnly, Connect, Head };

// Whether a console load that failed with the engine's error (`domain` as
// GLib names the quark, `code`) is worth the connect check: only when no
// connection could be made. A server that accepted and then failed (closed
// the connection, a bad certificate) accepts the check too, so a reload on
// every check would only fail again; such a console waits for its retry.
bool ConnectCheckFindsReturn(const std::string& domain, int code);

// Whether a console that answered `httpStatus` and counted as unreachable is
// watched with HEAD requests: a 5xx (a proxy whose back end is away) unless
// the server asked for a wait of its own. An empty page or a 204 answers a
// HEAD as well as before, so a reload would only fail again.
bool HeadCheckWatches(int httpStatus, bool serverAskedToWait);

// Whether a HEAD request's `status` says the console is back: any answer
// below 500, a 405 of a console that does not serve HEAD included; 0 is no
// answer at all.
bool HeadAnswerShowsReturn(int status);

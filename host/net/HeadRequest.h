#pragma once

#include <gio/gio.h>

#include <functional>
#include <string>

// Asks for `url` with a HEAD request, following no redirect and waiting at most
// `timeoutSeconds` for each step; `done` gets the HTTP status on the main loop,
// 0 when no answer came (no connection, a refused certificate, time-out). A
// certificate the system does not trust is accepted when `caFile` (empty for
// none) vouches for it for the URL's host. Once `cancellable` is cancelled,
// `done` is not called.
void HeadStatusInBackground(const std::string& url, const std::string& caFile, int timeoutSeconds,
                            GCancellable* cancellable, std::function<void(int status)> done);

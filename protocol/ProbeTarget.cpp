/*
 * Turns an endpoint URL into a host and port; GLib parses it first, and only a URL GLib rejects is
 * split at its colons.
 */
#include "protocol/ProbeTarget.h"

#include <glib.h>

#include <cstdlib>
#include <cstring>

#include "protocol/FieldSplitter.h"

namespace {

int DefaultPort(const char* scheme) {
    return g_ascii_strcasecmp(scheme, "https") == 0 ? 443 : 80;
}

// Endpoints configured before URLs were parsed strictly (a port past 65535,
// say) keep the target they always had.
ProbeTarget LenientTarget(const char* authority) {
    ProbeTarget target;
    std::string port = "80";
    SplitField(authority, ':', 0, 1, target.host);
    SplitField(authority, ':', 1, 1, port);
    // With no second field `port` is still "80"; atoi stops at the first non-digit, so
    // "70000/desk" gives 70000.
    target.port = atoi(port.c_str());
    return target;
}

}  // namespace

std::optional<ProbeTarget> ProbeTargetOf(const std::string& url) {
    const char* rest = strstr(url.c_str(), "://");
    if (rest == nullptr) return std::nullopt;
    GUri* uri = g_uri_parse(url.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (uri == nullptr) return LenientTarget(rest + 3);
    std::optional<ProbeTarget> target;
    const char* host = g_uri_get_host(uri);
    if (host != nullptr && *host != '\0') {
        const int port = g_uri_get_port(uri);
        target = ProbeTarget{host, port >= 0 ? port : DefaultPort(g_uri_get_scheme(uri))};
    }
    // `host` points into `uri`, so the release waits until `target` holds its own copy.
    g_uri_unref(uri);
    return target;
}

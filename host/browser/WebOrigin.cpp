/*
 * Reduces addresses to their origins through the engine's own parser, so the text has the engine's
 * form, and drops those that are neither http nor https.
 */
#include "host/browser/WebOrigin.h"

#include <webkit2/webkit2.h>

#include <algorithm>

std::optional<std::string> WebOrigin(const std::string& url) {
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(url.c_str());
    std::optional<std::string> text;
    const char* protocol = webkit_security_origin_get_protocol(origin);
    if (g_strcmp0(protocol, "http") == 0 || g_strcmp0(protocol, "https") == 0) {
        gchar* serialised = webkit_security_origin_to_string(origin);
        if (serialised != nullptr) text = serialised;
        g_free(serialised);
    }
    webkit_security_origin_unref(origin);
    return text;
}

std::vector<std::string> WebOrigins(const std::vector<std::string>& urls) {
    std::vector<std::string> origins;
    for (const std::string& url : urls) {
        const std::optional<std::string> origin = WebOrigin(url);
        // Two pages of one site give a single entry, and the origins keep the order in which they
        // first appear.
        if (origin && std::find(origins.begin(), origins.end(), *origin) == origins.end())
            origins.push_back(*origin);
    }
    return origins;
}

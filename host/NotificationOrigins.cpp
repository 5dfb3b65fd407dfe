/*
 * Reduces endpoint and page URLs to their origins and compares those, rebuilding the list at each
 * question, so that nothing is cached.
 */
#include "host/NotificationOrigins.h"

#include <algorithm>
#include <optional>

#include "protocol/BridgeOrigins.h"

std::vector<std::string> NotificationOrigins(const ServiceEndpoints& endpoints) {
    std::vector<std::string> origins;
    for (const std::string* url : {&endpoints.intranetUrl, &endpoints.publicUrl}) {
        const std::optional<std::string> origin = WebOrigin(*url);
        // When both endpoints yield the same origin the second is dropped, so the list holds at
        // most two entries.
        if (origin && std::find(origins.begin(), origins.end(), *origin) == origins.end())
            origins.push_back(*origin);
    }
    return origins;
}

bool MayShowNotifications(const std::string& pageUrl, const ServiceEndpoints& endpoints) {
    const std::optional<std::string> origin = WebOrigin(pageUrl);
    if (!origin) return false;
    const std::vector<std::string> allowed = NotificationOrigins(endpoints);
    return std::find(allowed.begin(), allowed.end(), *origin) != allowed.end();
}

#include "host/NotificationOrigins.h"

#include <algorithm>
#include <optional>

#include "host/browser/WebOrigin.h"

std::vector<std::string> NotificationOrigins(const ServiceEndpoints& endpoints) {
    return WebOrigins({endpoints.intranetUrl, endpoints.publicUrl});
}
bool MayShowNotifications(const std::string& pageUrl, const ServiceEndpoints& endpoints) {
    const std::optional<std::string> origin = WebOrigin(pageUrl);
    if (!origin) return false;
    const std::vector<std::string> allowed = NotificationOrigins(endpoints);
    return std::find(allowed.begin(), allowed.end(), *origin) != allowed.end();
}

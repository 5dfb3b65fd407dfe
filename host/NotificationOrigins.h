#pragma once

#include <string>
#include <vector>

#include "host/ServiceEndpoints.h"

// Desktop notifications are the console's alone: pages of the two endpoints'
// origins may show them, no other page may.

// The endpoints' origins, each once, as the engine spells them; an endpoint
// without an origin adds none.
std::vector<std::string> NotificationOrigins(const ServiceEndpoints& endpoints);

// True when the page at `pageUrl` is of one of those origins.
bool MayShowNotifications(const std::string& pageUrl, const ServiceEndpoints& endpoints);

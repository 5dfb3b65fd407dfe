/*
 * Compares origins as exact strings; an empty or "null" origin is refused even if the list holds
 * it.
 */
#include "protocol/BridgeOrigins.h"

#include <algorithm>

bool IsConsoleOrigin(const std::string& documentOrigin,
                     const std::vector<std::string>& consoleOrigins) {
    if (documentOrigin.empty() || documentOrigin == "null") return false;
    return std::find(consoleOrigins.begin(), consoleOrigins.end(), documentOrigin) !=
           consoleOrigins.end();
}

/*
 * Records the envelope before consulting the script, so an offer that no window takes still shows
 * up in `offered`.
 */
#include "tests/extension/RecordingHostLink.h"

std::optional<HostWindowId> RecordingHostLink::Offer(const CopyDataEnvelope& envelope) {
    offered.push_back({envelope.dwData, envelope.cbData,
                       std::string(static_cast<const char*>(envelope.lpData), envelope.cbData)});
    if (takers.empty()) return std::nullopt;
    const std::optional<HostWindowId> taker = takers.front();
    takers.pop_front();
    return taker;
}

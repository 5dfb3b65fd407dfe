#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "web-extension/BridgeHostLink.h"

// A host link whose host takes offers as a script says and keeps a copy of
// every envelope offered, as the host would receive it.
class RecordingHostLink : public BridgeHostLink {
public:
    struct Offered {
        uintptr_t dwData;
        uint32_t cbData;
        std::string block;
    };

    // Which window takes successive offers; none is taken once they run out.
    std::deque<std::optional<HostWindowId>> takers;

    int announcements = 0;
    int waits = 0;
    std::vector<Offered> offered;

    std::optional<HostWindowId> Offer(const CopyDataEnvelope& envelope) override;
    void AwaitHandled() override { ++waits; }
    void AnnounceNewOrder() override { ++announcements; }
};

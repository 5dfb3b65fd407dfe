#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "web-extension/BridgeHostLink.h"

// A host link that answers searches and sends from scripts and keeps a copy of
// every envelope sent, as the host would receive it.
class RecordingHostLink : public BridgeHostLink {
public:
    struct Sent {
        HostWindowId host;
        uintptr_t dwData;
        uint32_t cbData;
        std::string block;
    };

    // Answers of successive searches; 0 once they run out.
    std::deque<HostWindowId> hosts;
    // Answers of successive sends; Handled once they run out.
    std::deque<HostSendResult> sendResults;

    int searches = 0;
    int announcements = 0;
    std::vector<Sent> sent;

    HostWindowId FindHost() override;
    HostSendResult Send(HostWindowId host, const CopyDataEnvelope& envelope) override;
    void AnnounceNewOrder() override { ++announcements; }
};

#pragma once

#include <optional>

#include "protocol/BridgeCodec.h"

// The host window's id as the window system names it; 0 where it has none.
using HostWindowId = unsigned long;

// How the page call handler reaches the host. Kept apart so that the
// handler's rules run without a host.
class BridgeHostLink {
public:
    virtual ~BridgeHostLink() = default;

    // Hands the envelope to the host and returns the window that took it, or
    // nothing when no host window takes messages now (its main window is not
    // shown, or is disabled by a modal box) or the host is gone.
    virtual std::optional<HostWindowId> Offer(const CopyDataEnvelope& envelope) = 0;

    // After a taken offer: returns once the host has handled the message, or
    // at once when it is gone.
    virtual void AwaitHandled() = 0;

    // Tells the host that a new-order sound started, so that a window the
    // operator is not looking at can ask for attention. Never waits.
    virtual void AnnounceNewOrder() = 0;
};

#pragma once

#include "protocol/BridgeCodec.h"

// An X window id; 0 stands for no window.
using HostWindowId = unsigned long;

enum class HostSendResult { Handled, HostGone, Failed };

// How the page call handler reaches the host window: the search for the shown
// host and the synchronous send. Kept apart so that the handler's rules run
// without a display.
class BridgeHostLink {
public:
    virtual ~BridgeHostLink() = default;

    // The first window with the host's title that is alive, enabled and
    // visible, or 0.
    virtual HostWindowId FindHost() = 0;

    // Returns once the host has handled the envelope, or as soon as the window
    // turns out to be gone.
    virtual HostSendResult Send(HostWindowId host, const CopyDataEnvelope& envelope) = 0;

    // Tells the host that a new-order sound started, so that a window the
    // operator is not looking at can ask for attention. Never waits.
    virtual void AnnounceNewOrder() = 0;
};

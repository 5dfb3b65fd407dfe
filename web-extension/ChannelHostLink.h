#pragma once

#include <functional>

#include "web-extension/BridgeHostLink.h"

// Reaches the host over a private channel of this web process: a socket pair
// made here, whose other end the host gets through the engine's own messages
// and watches in its main loop. Nobody else holds either end, so whatever
// arrives is from this process; the host's answer comes back on the same pair.
class ChannelHostLink : public BridgeHostLink {
public:
    // `handOver` gets the host's end, which it must pass on (it is closed
    // afterwards); `announceNewOrder` carries the one-way notice.
    ChannelHostLink(const std::function<void(int hostEnd)>& handOver,
                    std::function<void()> announceNewOrder);
    ~ChannelHostLink() override;
    ChannelHostLink(const ChannelHostLink&) = delete;
    ChannelHostLink& operator=(const ChannelHostLink&) = delete;

    std::optional<HostWindowId> Offer(const CopyDataEnvelope& envelope) override;
    void AwaitHandled() override;
    void AnnounceNewOrder() override;

private:
    // Once the host is gone, nothing is tried any more.
    void Close();

    int m_fd = -1;
    // The last offer's reply said it was handled already: nothing to wait for.
    bool m_handled = false;
    std::function<void()> m_announceNewOrder;
};

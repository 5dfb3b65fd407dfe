#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/CopyDataTransport.h"
#include "platform/HostWindowLookup.h"
#include "web-extension/BridgeHostLink.h"

// Reaches the host window over X11 through one connection of its own, opened
// on first use and kept: the page's calls come one at a time on the web
// process's main thread, and a fresh connection per call would cost more than
// the send itself.
class X11BridgeHostLink : public BridgeHostLink {
public:
    // `announceNewOrder` carries announcements over the engine's own channel
    // to the host process, which X11 cannot reach without a window.
    // Only the window with the title that carries `hostMark` is the host.
    X11BridgeHostLink(std::string hostTitle, std::string hostMark,
                      std::function<void()> announceNewOrder = {});
    ~X11BridgeHostLink() override;
    X11BridgeHostLink(const X11BridgeHostLink&) = delete;
    X11BridgeHostLink& operator=(const X11BridgeHostLink&) = delete;

    HostWindowId FindHost() override;
    HostSendResult Send(HostWindowId host, const CopyDataEnvelope& envelope) override;
    void AnnounceNewOrder() override;

private:
    // False while no display can be opened; a later call tries again.
    bool Connect();

    std::string m_hostTitle;
    std::string m_hostMark;
    std::function<void()> m_announceNewOrder;
    Display* m_display = nullptr;
    // On m_display; they go before it closes.
    std::unique_ptr<HostWindowLookup> m_lookup;
    std::unique_ptr<CopyDataSender> m_sender;
};

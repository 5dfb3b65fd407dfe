#pragma once

#include <X11/Xlib.h>

#include <functional>
#include <string>

#include "web-extension/BridgeHostLink.h"

// Reaches the host window over X11 through one connection of its own, opened
// on first use and kept: the page's calls come one at a time on the web
// process's main thread, and a fresh connection per call would cost more than
// the send itself.
class X11BridgeHostLink : public BridgeHostLink {
public:
    // `announceNewOrder` carries announcements over the engine's own channel
    // to the host process, which X11 cannot reach without a window.
    X11BridgeHostLink(std::string hostTitle, std::function<void()> announceNewOrder = {});
    ~X11BridgeHostLink() override;
    X11BridgeHostLink(const X11BridgeHostLink&) = delete;
    X11BridgeHostLink& operator=(const X11BridgeHostLink&) = delete;

    HostWindowId FindHost() override;
    HostSendResult Send(HostWindowId host, const CopyDataEnvelope& envelope) override;
    void AnnounceNewOrder() override;

private:
    // Null while no display can be opened; a later call tries again.
    Display* Connection();

    std::string m_hostTitle;
    std::function<void()> m_announceNewOrder;
    Display* m_display = nullptr;
};

/*
 * Finds the host window and sends it envelopes over one shared display connection. FindHost and
 * Send each go through Connect first, so either may come first, and without a display they return
 * 0 and Failed.
 */
#include "web-extension/X11BridgeHostLink.h"

#include <utility>

X11BridgeHostLink::X11BridgeHostLink(std::string hostTitle, std::string hostMark,
                                     std::function<void()> announceNewOrder)
    : m_hostTitle(std::move(hostTitle)),
      m_hostMark(std::move(hostMark)),
      m_announceNewOrder(std::move(announceNewOrder)) {}

X11BridgeHostLink::~X11BridgeHostLink() {
    // Members are destroyed only after this body, which would be after XCloseDisplay, hence the
    // explicit resets.
    m_sender.reset();
    m_lookup.reset();
    if (m_display != nullptr) XCloseDisplay(m_display);
}

bool X11BridgeHostLink::Connect() {
    if (m_display != nullptr) return true;
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr) return false;
    // A non-null m_display lets later calls skip this, so both helpers are made along with it.
    m_lookup = std::make_unique<HostWindowLookup>(m_display, m_hostTitle, m_hostMark);
    m_sender = std::make_unique<CopyDataSender>(m_display);
    return true;
}

HostWindowId X11BridgeHostLink::FindHost() {
    return Connect() ? m_lookup->Find() : 0;
}

HostSendResult X11BridgeHostLink::Send(HostWindowId host, const CopyDataEnvelope& envelope) {
    if (!Connect()) return HostSendResult::Failed;
    switch (m_sender->Send(host, m_hostMark, envelope, nullptr)) {
        case CopyDataSendResult::Replied: return HostSendResult::Handled;
        case CopyDataSendResult::HostGone: m_lookup->Forget(); return HostSendResult::HostGone;
        case CopyDataSendResult::Failed: break;
    }
    return HostSendResult::Failed;
}

void X11BridgeHostLink::AnnounceNewOrder() {
    // Calling an empty std::function would throw, and the constructor's default is empty.
    if (m_announceNewOrder) m_announceNewOrder();
}

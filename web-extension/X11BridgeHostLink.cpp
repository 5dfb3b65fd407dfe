#include "web-extension/X11BridgeHostLink.h"

#include <utility>

#include "platform/CopyDataTransport.h"
#include "platform/TopLevelWindows.h"

X11BridgeHostLink::X11BridgeHostLink(std::string hostTitle, std::function<void()> announceNewOrder)
    : m_hostTitle(std::move(hostTitle)), m_announceNewOrder(std::move(announceNewOrder)) {}

X11BridgeHostLink::~X11BridgeHostLink() {
    if (m_display != nullptr) XCloseDisplay(m_display);
}

Display* X11BridgeHostLink::Connection() {
    if (m_display == nullptr) m_display = XOpenDisplay(nullptr);
    return m_display;
}

HostWindowId X11BridgeHostLink::FindHost() {
    Display* display = Connection();
    return display != nullptr ? FindShownTopLevelWindow(display, m_hostTitle) : 0;
}

HostSendResult X11BridgeHostLink::Send(HostWindowId host, const CopyDataEnvelope& envelope) {
    Display* display = Connection();
    if (display == nullptr) return HostSendResult::Failed;
    switch (SendCopyData(display, host, envelope, nullptr)) {
        case CopyDataSendResult::Replied: return HostSendResult::Handled;
        case CopyDataSendResult::HostGone: return HostSendResult::HostGone;
        case CopyDataSendResult::Failed: break;
    }
    return HostSendResult::Failed;
}

void X11BridgeHostLink::AnnounceNewOrder() {
    if (m_announceNewOrder) m_announceNewOrder();
}

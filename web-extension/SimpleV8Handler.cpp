#include "web-extension/SimpleV8Handler.h"

#include <unistd.h>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "web-extension/NotificationSound.h"

namespace {

// As "%s" prints it: up to the first zero character, escaped to one line.
std::string TracedJson(const std::string& text) {
    return TraceText(text.c_str());
}

unsigned ProcessId() {
    return static_cast<unsigned>(getpid());
}

void TraceForward(HostWindowId host, const std::string& text) {
    DebugTrace("Pid:%u Hwnd:%X json:%s len:%u\n", ProcessId(), static_cast<unsigned>(host),
               TracedJson(text).c_str(), static_cast<unsigned>(text.size()));
}

}  // namespace

CSimpleV8Handler::CSimpleV8Handler(BridgeHostLink& link) : m_link(link) {}

CSimpleV8Handler::~CSimpleV8Handler() {
    ReleaseNotificationSound(this);
}

bool CSimpleV8Handler::Execute(const std::string& name, size_t argumentCount,
                               const std::string* text) {
    if (name != kBridgeFunctionName || argumentCount != 1 || text == nullptr) return false;
    int m = 0;
    int s = 0;
    if (!ParseBridgeMessage(text->c_str(), &m, &s)) return false;
    if (m == BRIDGE_GROUP_NOTIFY) {
        if (s == BRIDGE_NOTIFY_NEW_ORDER) {
            PlayNotificationSound(kNewOrderSound, this);
            m_link.AnnounceNewOrder();
        }
        // Written once the sound is under way, so the trace never delays it.
        DebugTrace("Pid:%u json:%s len:%u\n", ProcessId(), TracedJson(*text).c_str(),
                   static_cast<unsigned>(text->size()));
        return true;
    }
    ForwardToHost(*text);
    return true;
}

void CSimpleV8Handler::ForwardToHost(const std::string& text) {
    char buffer[BRIDGE_BUFFER_SIZE];
    CopyDataEnvelope envelope;
    PackBridgeCopyData(text.c_str(), buffer, &envelope);
    // The host's reply names the window that took the message; for all but
    // the exit command it comes once the command has run, so the call costs
    // one round trip. An exit is named before it runs: it never answers.
    const std::optional<HostWindowId> host = m_link.Offer(envelope);
    TraceForward(host.value_or(0), text);
    if (host) m_link.AwaitHandled();
}

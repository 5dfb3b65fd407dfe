#include "tests/extension/RecordingHostLink.h"

HostWindowId RecordingHostLink::FindHost() {
    ++searches;
    if (hosts.empty()) return 0;
    const HostWindowId host = hosts.front();
    hosts.pop_front();
    return host;
}

HostSendResult RecordingHostLink::Send(HostWindowId host, const CopyDataEnvelope& envelope) {
    sent.push_back({host, envelope.dwData, envelope.cbData,
                    std::string(static_cast<const char*>(envelope.lpData), envelope.cbData)});
    if (sendResults.empty()) return HostSendResult::Handled;
    const HostSendResult result = sendResults.front();
    sendResults.pop_front();
    return result;
}

/*
 * Answers copy-data requests as a host would and remembers them. HandleEvent gives each event to
 * ServeCopyDataRequest, which reads the request, fetches its block, runs the callback and sends
 * the result back. One mutex guards the reply and the list, so a test can call SetReply or
 * received() while another thread handles events.
 */
#include "tests/support/CopyDataRecorder.h"

#include "platform/XErrorTrap.h"

void CopyDataRecorder::SetReply(long reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reply = reply;
}

bool ServeCopyDataRequest(Display* display, const XEvent& event, const std::string& credential,
                          const std::function<long(const CopyDataEnvelope&)>& onCopyData) {
    CopyDataRequest request{};
    const RequestKind kind = ReadCopyDataRequest(display, event, &request);
    // A kind besides these two still counts as consumed: true, with no reply sent.
    if (kind != RequestKind::Request) return kind != RequestKind::NotARequest;
    std::optional<std::string> block;
    {
        XErrorTrap trap(display);
        block = TakeCopyDataBlock(display, request, credential);
    }
    if (!block) return true;
    const long result = onCopyData(CopyDataEnvelope{request.dwData, request.cbData, block->data()});
    // The first trap ended with its scope, so the callback ran outside it and the reply needs its
    // own.
    XErrorTrap trap(display);
    ReplyToCopyData(display, request, result);
    return true;
}

void CopyDataRecorder::HandleEvent(Display* display, const XEvent& event) {
    ServeCopyDataRequest(display, event, m_credential, [this](const CopyDataEnvelope& envelope) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_received.push_back(
            {envelope.dwData, envelope.cbData,
             std::string(static_cast<const char*>(envelope.lpData), envelope.cbData)});
        return m_reply;
    });
}

std::vector<CopyDataRecorder::Received> CopyDataRecorder::received() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

#include "tests/support/CopyDataRecorder.h"

void CopyDataRecorder::SetReply(long reply) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reply = reply;
}

void CopyDataRecorder::HandleEvent(Display* display, const XEvent& event) {
    HandleCopyDataRequest(display, event, [this](const CopyDataEnvelope& envelope) {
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

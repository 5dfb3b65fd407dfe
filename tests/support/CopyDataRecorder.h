#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/CopyDataTransport.h"

// Handles copy-data requests on a receiver's connection, keeping a copy of
// every envelope handed over and answering each with `reply`.
class CopyDataRecorder {
public:
    struct Received {
        uintptr_t dwData;
        uint32_t cbData;
        std::string bytes;
    };

    explicit CopyDataRecorder(long reply = 0) : m_reply(reply) {}

    void SetReply(long reply);
    void HandleEvent(Display* display, const XEvent& event);
    std::vector<Received> received() const;

private:
    mutable std::mutex m_mutex;
    long m_reply;
    std::vector<Received> m_received;
};

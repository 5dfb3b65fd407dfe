#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/CopyDataTransport.h"

// Serves one event as a host would: a request whose block carries `credential`
// goes to `onCopyData` and is answered with its result; anything else is
// dropped. X errors of a bogus sender are caught. False for events that are
// not requests at all.
bool ServeCopyDataRequest(Display* display, const XEvent& event, const std::string& credential,
                          const std::function<long(const CopyDataEnvelope&)>& onCopyData);

// Handles copy-data requests on a receiver's connection, keeping a copy of
// every envelope handed over and answering each with `reply`.
class CopyDataRecorder {
public:
    struct Received {
        uintptr_t dwData;
        uint32_t cbData;
        std::string bytes;
    };

    // `credential`: what senders put before their blocks.
    explicit CopyDataRecorder(long reply = 0, std::string credential = "")
        : m_reply(reply), m_credential(std::move(credential)) {}

    void SetReply(long reply);
    void HandleEvent(Display* display, const XEvent& event);
    std::vector<Received> received() const;

private:
    mutable std::mutex m_mutex;
    long m_reply;
    const std::string m_credential;
    std::vector<Received> m_received;
};

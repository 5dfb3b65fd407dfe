#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The receiving side's rules for a copy-data request, on plain values so that
// they run (and are fuzzed) without an X server. The X calls that gather the
// values and carry out the answer live in CopyDataTransport.

// What a ClientMessage event carries.
struct ClientMessageFields {
    unsigned long window;  // the window it was sent to
    unsigned long type;
    int format;
    long data[5];
};

struct CopyDataAtomIds {
    unsigned long request;
    unsigned long block;
};

// A request that may be worth one round trip: its sender and property are
// plausible; whether the sender holds the credential shows only in its block.
struct CopyDataRequest {
    unsigned long target;  // the window the request was sent to
    unsigned long sender;
    uint32_t dwData;
    uint32_t cbData;
    uint32_t serial;
};

enum class RequestKind { NotARequest, Malformed, Request };

// Sorts a client message. Malformed: the request type with the wrong format, a
// foreign property, an announced block larger than the transport carries, or
// a sender id that the server would resolve to some other window (None and
// PointerWindow 0, InputFocus 1, the root, ids outside the 29-bit id space).
RequestKind ExamineCopyDataMessage(const ClientMessageFields& message, const CopyDataAtomIds& atoms,
                                   unsigned long root, CopyDataRequest* request);

// The block property as a read with delete returned it.
struct BlockProperty {
    unsigned long type;
    int format;
    unsigned long count;      // 8-bit items
    unsigned long remaining;  // bytes left unread
    const unsigned char* data;
};

// The block when the property is exactly what the request announced: our
// type, format 8, read to its end, `credential` followed by cbData bytes.
// Anything else is nothing, and the request is dropped unanswered.
std::optional<std::string> ExamineCopyDataBlock(const BlockProperty& property,
                                                const CopyDataRequest& request,
                                                unsigned long blockType,
                                                const std::string& credential);

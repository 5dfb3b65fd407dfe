#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/CopyDataEnvelope.h"
#include "platform/CopyDataRequest.h"

class XErrorTrap;

// A synchronous copy-data send between X clients, in the manner of WM_COPYDATA.
//
// The sender writes its credential followed by the block as the property
// kCopyDataBlockAtom (type the same atom, format 8) on a fresh unmapped window
// of its own and sends the host window a ClientMessage of type
// kCopyDataRequestAtom, format 32:
//   l[0] sender window, l[1] property atom, l[2] dwData, l[3] cbData, l[4] serial.
// The host reads and deletes the property in one round trip, handles the block
// when the credential is its own and answers with a ClientMessage of type
// kCopyDataReplyAtom to the sender window: l[0] serial, l[1] result. Requests
// that fail a check are dropped unanswered.
// dwData, cbData, the serial and the result travel as 32-bit values.
constexpr const char* kCopyDataRequestAtom = "_VARNHOLT_COPYDATA_REQUEST";
constexpr const char* kCopyDataReplyAtom = "_VARNHOLT_COPYDATA_REPLY";
constexpr const char* kCopyDataBlockAtom = "_VARNHOLT_COPYDATA_BLOCK";

// Longest credential a sender may put before its block.
constexpr size_t kCopyDataMaxCredential = 64;

enum class CopyDataSendResult { Replied, HostGone, Failed };

// The sending side, with one window of its own for the blocks, made on the
// first send and kept: a send then costs no round trip but the host's answer.
class CopyDataSender {
public:
    // `display`: one thread at a time, and a connection on which nobody else
    // makes requests while a send runs (X errors are caught without syncing).
    explicit CopyDataSender(Display* display);
    ~CopyDataSender();
    CopyDataSender(const CopyDataSender&) = delete;
    CopyDataSender& operator=(const CopyDataSender&) = delete;

    // Sends `credential` and the envelope's block (cbData bytes, at most
    // kCopyDataMaxBlock) to `host` and waits, without a time-out, for the
    // host's reply, which is stored in `reply` (may be null). A host window
    // that does not exist or is destroyed during the wait gives HostGone at
    // once. Failed: the envelope or credential is too large or the request
    // could not be made. Events of other windows stay queued for the caller;
    // StructureNotify and PropertyChange stay selected on `host`.
    CopyDataSendResult Send(Window host, const std::string& credential,
                            const CopyDataEnvelope& envelope, long* reply);

private:
    CopyDataSendResult Ended(XErrorTrap& trap, CopyDataSendResult result);

    Display* m_display;
    Window m_window = None;
    uint32_t m_serial = 0;
};

// The receiving side, one step each, so that a receiver can spread its work
// over its main loop. Only the given event is read, so `display` may be a
// toolkit's own connection.

// Sorts `event` (ExamineCopyDataMessage) without a round trip.
RequestKind ReadCopyDataRequest(Display* display, const XEvent& event, CopyDataRequest* request);

// Reads and deletes the request's block in one round trip; the block when it
// carries `credential` and is what the request announced. A sender window that
// has gone raises an X error, which the caller keeps from its error handler.
std::optional<std::string> TakeCopyDataBlock(Display* display, const CopyDataRequest& request,
                                             const std::string& credential);

// Answers the request without waiting. A sender that has gone raises an X error
// later, which the caller likewise keeps from its error handler.
void ReplyToCopyData(Display* display, const CopyDataRequest& request, long result);

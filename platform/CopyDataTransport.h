#pragma once

#include <X11/Xlib.h>

#include <functional>

#include "platform/CopyDataEnvelope.h"

// A synchronous copy-data send between X clients, in the manner of WM_COPYDATA.
//
// The sender writes the block as the property kCopyDataBlockAtom (type the same
// atom, format 8) on a fresh unmapped window of its own and sends the host
// window a ClientMessage of type kCopyDataRequestAtom, format 32:
//   l[0] sender window, l[1] property atom, l[2] dwData, l[3] cbData, l[4] serial.
// The host reads and deletes the property, handles the block and answers with a
// ClientMessage of type kCopyDataReplyAtom to the sender window:
//   l[0] serial, l[1] result.
// dwData, cbData, the serial and the result travel as 32-bit values.
constexpr const char* kCopyDataRequestAtom = "_VARNHOLT_COPYDATA_REQUEST";
constexpr const char* kCopyDataReplyAtom = "_VARNHOLT_COPYDATA_REPLY";
constexpr const char* kCopyDataBlockAtom = "_VARNHOLT_COPYDATA_BLOCK";

enum class CopyDataSendResult { Replied, HostGone, Failed };

// Sends the envelope's block (cbData bytes, at most kCopyDataMaxBlock) to
// `host` and waits, without a time-out, for the host's reply, which is stored
// in `reply` (may be null). A host window that does not exist or is destroyed
// during the wait gives HostGone at once. Failed: the envelope is too large or
// the request could not be made.
//
// Events of other windows stay queued for the caller. The connection's event
// selection on `host` is taken over for the call and cleared afterwards, so the
// connection should not be one that watches the host window for other reasons.
// One thread at a time per Display.
CopyDataSendResult SendCopyData(Display* display, Window host, const CopyDataEnvelope& envelope,
                                long* reply);

// Handles one event if it is a copy-data request, and returns false for any
// other event so that the caller passes it on. A valid request calls
// `onCopyData` with an envelope over the received block, valid only during the
// call, and replies with its result. A malformed request (no block, a block of
// the wrong type, format or size, a foreign property) is dropped without a call
// and answered with 0 so that its sender does not wait for ever; a sender
// window that does not exist gets no answer. Only the given event is read, so
// `display` may be a toolkit's own connection.
bool HandleCopyDataRequest(Display* display, const XEvent& event,
                           const std::function<long(const CopyDataEnvelope&)>& onCopyData);

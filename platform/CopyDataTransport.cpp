#include "platform/CopyDataTransport.h"

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/XErrorTrap.h"

namespace {

struct CopyDataAtoms {
    Atom request;
    Atom reply;
    Atom block;
};

// Xlib caches interned atoms per connection, so only the first call per
// Display costs a round trip.
CopyDataAtoms InternCopyDataAtoms(Display* display) {
    return {XInternAtom(display, kCopyDataRequestAtom, False),
            XInternAtom(display, kCopyDataReplyAtom, False),
            XInternAtom(display, kCopyDataBlockAtom, False)};
}

// Format-32 data arrive as 32-bit values, sign-extended into long on 64-bit Xlib.
uint32_t Word(const XClientMessageEvent& message, int index) {
    return static_cast<uint32_t>(message.data.l[index]);
}

XEvent MakeClientMessage(Window window, Atom type) {
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    return event;
}

std::atomic<uint32_t> g_nextSerial{1};

struct PendingSend {
    Window host;
    Window sender;
    Atom replyType;
    uint32_t serial;
};

Bool EndsTheWait(Display*, XEvent* event, XPointer arg) {
    const PendingSend* send = reinterpret_cast<const PendingSend*>(arg);
    if (event->type == DestroyNotify) return event->xdestroywindow.window == send->host;
    return event->type == ClientMessage && event->xclient.window == send->sender &&
           event->xclient.message_type == send->replyType && event->xclient.format == 32 &&
           Word(event->xclient, 0) == send->serial;
}

Bool ConcernsTheSend(Display*, XEvent* event, XPointer arg) {
    const PendingSend* send = reinterpret_cast<const PendingSend*>(arg);
    return event->xany.window == send->host || event->xany.window == send->sender;
}

// Sleeps in poll() between reads, so the wait costs nothing while the host works.
CopyDataSendResult AwaitReply(Display* display, const PendingSend& send, long* reply) {
    XPointer arg = reinterpret_cast<XPointer>(const_cast<PendingSend*>(&send));
    for (;;) {
        XEvent event;
        // Searches the queue after reading in whatever the socket holds by now.
        if (XCheckIfEvent(display, &event, &EndsTheWait, arg)) {
            if (event.type == DestroyNotify) return CopyDataSendResult::HostGone;
            if (reply != nullptr) *reply = static_cast<int32_t>(Word(event.xclient, 1));
            return CopyDataSendResult::Replied;
        }
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        if (poll(&connection, 1, -1) < 0 && errno != EINTR) return CopyDataSendResult::Failed;
        if (connection.revents & POLLNVAL) return CopyDataSendResult::Failed;
    }
}

}  // namespace

CopyDataSendResult SendCopyData(Display* display, Window host, const CopyDataEnvelope& envelope,
                                long* reply) {
    if (envelope.cbData > kCopyDataMaxBlock ||
        (envelope.lpData == nullptr && envelope.cbData != 0)) {
        return CopyDataSendResult::Failed;
    }
    // To the server these two ids mean "the window under the pointer" and "the
    // focus window", which would hand the request to some other client.
    if (host == PointerWindow || host == InputFocus) return CopyDataSendResult::HostGone;
    const CopyDataAtoms atoms = InternCopyDataAtoms(display);
    PendingSend send{host, None, atoms.reply, g_nextSerial++};
    CopyDataSendResult result;
    {
        XErrorTrap trap(display);
        // A window per call: its property and any late event die with it.
        send.sender = XCreateWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0,
                                    CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
        // Selected before the request goes out, so a host that dies at any
        // later moment still wakes the wait with its DestroyNotify.
        XSelectInput(display, host, StructureNotifyMask);
        XChangeProperty(display, send.sender, atoms.block, atoms.block, 8, PropModeReplace,
                        static_cast<const unsigned char*>(envelope.lpData),
                        static_cast<int>(envelope.cbData));
        XEvent request = MakeClientMessage(host, atoms.request);
        request.xclient.data.l[0] = static_cast<long>(send.sender);
        request.xclient.data.l[1] = static_cast<long>(atoms.block);
        request.xclient.data.l[2] = static_cast<long>(static_cast<uint32_t>(envelope.dwData));
        request.xclient.data.l[3] = static_cast<long>(envelope.cbData);
        request.xclient.data.l[4] = static_cast<long>(send.serial);
        XSendEvent(display, host, False, NoEventMask, &request);

        int error = 0;
        if (trap.Failed(&error)) {
            // Our own window was just made, so a bad window can only be the host.
            result = error == BadWindow ? CopyDataSendResult::HostGone : CopyDataSendResult::Failed;
        } else {
            result = AwaitReply(display, send, reply);
        }
        XSelectInput(display, host, NoEventMask);
        XDestroyWindow(display, send.sender);
    }
    // The trap's closing sync has brought in every event the selection caused;
    // none of them is the caller's.
    XEvent stale;
    while (XCheckIfEvent(display, &stale, &ConcernsTheSend, reinterpret_cast<XPointer>(&send))) {
    }
    return result;
}

namespace {

// Reads and deletes the block; true when it is what the request announced.
bool TakeBlock(Display* display, Window sender, Atom block, uint32_t cbData,
               unsigned char (&buffer)[kCopyDataMaxBlock]) {
    // A bogus sender window must not reach the toolkit's error handler.
    XErrorTrap trap(display);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, sender, block, 0, kCopyDataMaxBlock / 4, True, AnyPropertyType,
                           &type, &format, &count, &remaining, &data) != Success) {
        return false;
    }
    // Only a property read to its end is deleted by the read itself.
    if (remaining != 0) XDeleteProperty(display, sender, block);
    const bool valid = type == block && format == 8 && remaining == 0 && count == cbData;
    if (valid) std::memcpy(buffer, data, count);
    if (data != nullptr) XFree(data);
    return valid;
}

void Reply(Display* display, Window sender, Atom replyType, uint32_t serial, long result) {
    XErrorTrap trap(display);
    XEvent reply = MakeClientMessage(sender, replyType);
    reply.xclient.data.l[0] = static_cast<long>(serial);
    reply.xclient.data.l[1] = result;
    XSendEvent(display, sender, False, NoEventMask, &reply);
}

}  // namespace

bool HandleCopyDataRequest(Display* display, const XEvent& event,
                           const std::function<long(const CopyDataEnvelope&)>& onCopyData) {
    if (event.type != ClientMessage) return false;
    const CopyDataAtoms atoms = InternCopyDataAtoms(display);
    const XClientMessageEvent& request = event.xclient;
    if (request.message_type != atoms.request) return false;
    if (request.format != 32) return true;

    const Window sender = Word(request, 0);
    const Atom property = Word(request, 1);
    const uint32_t cbData = Word(request, 3);
    long result = 0;
    unsigned char block[kCopyDataMaxBlock];
    // Only our own property is ever read or deleted, whatever the request names.
    if (property == atoms.block && TakeBlock(display, sender, atoms.block, cbData, block)) {
        // Outside any trap: X errors of the handler's own work stay the toolkit's.
        result = onCopyData(CopyDataEnvelope{Word(request, 2), cbData, block});
    }
    Reply(display, sender, atoms.reply, Word(request, 4), result);
    return true;
}

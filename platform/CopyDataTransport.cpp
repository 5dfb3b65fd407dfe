#include "platform/CopyDataTransport.h"

#include <poll.h>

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

struct PendingSend {
    Window host;
    Window sender;
    Atom replyType;
};

// Any answer on the sender's window (an older serial is read and dropped), or
// the host's end.
Bool EndsTheWait(Display*, XEvent* event, XPointer arg) {
    const PendingSend* send = reinterpret_cast<const PendingSend*>(arg);
    if (event->type == DestroyNotify) return event->xdestroywindow.window == send->host;
    return event->type == ClientMessage && event->xclient.window == send->sender &&
           event->xclient.message_type == send->replyType && event->xclient.format == 32;
}

}  // namespace

CopyDataSender::CopyDataSender(Display* display) : m_display(display) {}

CopyDataSender::~CopyDataSender() {
    if (m_window == None) return;
    XErrorTrap trap(m_display);
    XDestroyWindow(m_display, m_window);
}

CopyDataSendResult CopyDataSender::Send(Window host, const std::string& credential,
                                        const CopyDataEnvelope& envelope, long* reply) {
    if (envelope.cbData > kCopyDataMaxBlock || credential.size() > kCopyDataMaxCredential ||
        (envelope.lpData == nullptr && envelope.cbData != 0)) {
        return CopyDataSendResult::Failed;
    }
    // To the server these two ids mean "the window under the pointer" and "the
    // focus window", which would hand the request to some other client.
    if (host == PointerWindow || host == InputFocus) return CopyDataSendResult::HostGone;
    std::string property = credential;
    property.append(static_cast<const char*>(envelope.lpData), envelope.cbData);
    const CopyDataAtoms atoms = InternCopyDataAtoms(m_display);
    // Nothing here waits for the server but the answer itself: errors are
    // caught as they arrive with the events.
    XErrorTrap trap(m_display, XErrorTrap::Edges::Unsynced);
    if (m_window == None) {
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0,
                                 CopyFromParent, InputOnly, CopyFromParent, 0, nullptr);
    }
    const PendingSend send{host, m_window, atoms.reply};
    const uint32_t serial = ++m_serial;
    // Selected before the request goes out, so a host that dies at any later
    // moment still wakes the wait with its DestroyNotify. Left selected: a
    // caller that watches the host asks for the same.
    XSelectInput(m_display, host, StructureNotifyMask | PropertyChangeMask);
    XChangeProperty(m_display, m_window, atoms.block, atoms.block, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(property.data()),
                    static_cast<int>(property.size()));
    XEvent request = MakeClientMessage(host, atoms.request);
    request.xclient.data.l[0] = static_cast<long>(m_window);
    request.xclient.data.l[1] = static_cast<long>(atoms.block);
    request.xclient.data.l[2] = static_cast<long>(static_cast<uint32_t>(envelope.dwData));
    request.xclient.data.l[3] = static_cast<long>(envelope.cbData);
    request.xclient.data.l[4] = static_cast<long>(serial);
    XSendEvent(m_display, host, False, NoEventMask, &request);
    XFlush(m_display);

    XPointer arg = reinterpret_cast<XPointer>(const_cast<PendingSend*>(&send));
    for (;;) {
        XEvent event;
        // Searches the queue after reading in whatever the socket holds by now.
        while (XCheckIfEvent(m_display, &event, &EndsTheWait, arg)) {
            if (event.type == DestroyNotify) return Ended(trap, CopyDataSendResult::HostGone);
            if (Word(event.xclient, 0) != serial) continue;
            if (reply != nullptr) *reply = static_cast<int32_t>(Word(event.xclient, 1));
            return CopyDataSendResult::Replied;
        }
        if (const int error = trap.FirstError()) {
            // Our own requests name only our window and the host.
            return Ended(trap, error == BadWindow ? CopyDataSendResult::HostGone
                                                  : CopyDataSendResult::Failed);
        }
        // Sleeps between reads, so the wait costs nothing while the host works.
        pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
        if (poll(&connection, 1, -1) < 0 && errno != EINTR)
            return Ended(trap, CopyDataSendResult::Failed);
        if (connection.revents & POLLNVAL) return CopyDataSendResult::Failed;
    }
}

CopyDataSendResult CopyDataSender::Ended(XErrorTrap& trap, CopyDataSendResult result) {
    // Errors of requests still in flight arrive while the trap is in place.
    trap.Failed();
    return result;
}

RequestKind ReadCopyDataRequest(Display* display, const XEvent& event, CopyDataRequest* request) {
    if (event.type != ClientMessage) return RequestKind::NotARequest;
    const CopyDataAtoms atoms = InternCopyDataAtoms(display);
    const XClientMessageEvent& message = event.xclient;
    ClientMessageFields fields{message.window, message.message_type, message.format, {}};
    for (int i = 0; i < 5; ++i) fields.data[i] = message.data.l[i];
    return ExamineCopyDataMessage(fields, {atoms.request, atoms.block}, DefaultRootWindow(display),
                                  request);
}

std::optional<std::string> TakeCopyDataBlock(Display* display, const CopyDataRequest& request,
                                             const std::string& credential) {
    const CopyDataAtoms atoms = InternCopyDataAtoms(display);
    BlockProperty property{None, 0, 0, 0, nullptr};
    unsigned char* data = nullptr;
    // One item more than the largest valid block, so that a longer one shows
    // as not read to its end; deleted by the read only when read to its end.
    constexpr long kLongs = (kCopyDataMaxCredential + kCopyDataMaxBlock) / 4 + 1;
    if (XGetWindowProperty(display, request.sender, atoms.block, 0, kLongs, True, AnyPropertyType,
                           &property.type, &property.format, &property.count, &property.remaining,
                           &data) != Success)
        return std::nullopt;
    property.data = data;
    std::optional<std::string> block =
        ExamineCopyDataBlock(property, request, atoms.block, credential);
    if (data != nullptr) XFree(data);
    return block;
}

void ReplyToCopyData(Display* display, const CopyDataRequest& request, long result) {
    XEvent reply = MakeClientMessage(request.sender, InternCopyDataAtoms(display).reply);
    reply.xclient.data.l[0] = static_cast<long>(request.serial);
    reply.xclient.data.l[1] = result;
    XSendEvent(display, request.sender, False, NoEventMask, &reply);
}

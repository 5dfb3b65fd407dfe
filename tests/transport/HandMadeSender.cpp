/*
 * Sends copy-data requests whose fields the caller picks one by one, so that the announced size,
 * format, property and sender id need not agree with each other. A test sets a property on the
 * small window made here, sends a request naming it, then looks for replies addressed to that same
 * window. Everything runs over the caller's Display, which must outlive the object.
 */
#include "tests/transport/HandMadeSender.h"

#include "platform/CopyDataTransport.h"
#include "protocol/BridgeCodec.h"

HandMadeSender::HandMadeSender(Display* display)
    : m_display(display),
      m_window(XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 5, 5, 0, 0, 0)) {}

HandMadeSender::~HandMadeSender() {
    XDestroyWindow(m_display, m_window);
    XSync(m_display, False);
}

Atom HandMadeSender::Intern(const char* name) const {
    return XInternAtom(m_display, name, False);
}

void HandMadeSender::SetProperty(Atom property, Atom type, int format, const std::string& bytes) {
    // X counts a property's length in units of its format: 46 bytes are 46 units at format 8 but
    // 23 at format 16.
    const int units = static_cast<int>(bytes.size() / (format / 8));
    XChangeProperty(m_display, m_window, property, type, format, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()), units);
}

bool HandMadeSender::HasProperty(Atom property) const {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Nothing is deleted by this read. The type stays None only for a missing property, so an
    // empty one still counts as present.
    XGetWindowProperty(m_display, m_window, property, 0, 1024, False, AnyPropertyType, &type,
                       &format, &count, &remaining, &data);
    if (data != nullptr) XFree(data);
    return type != None;
}

void HandMadeSender::Request(Window host, Window sender, Atom property, uint32_t cbData,
                             uint32_t serial, int format) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = host;
    event.xclient.message_type = Intern(kCopyDataRequestAtom);
    event.xclient.format = format;
    event.xclient.data.l[0] = static_cast<long>(sender);
    event.xclient.data.l[1] = static_cast<long>(property);
    event.xclient.data.l[2] = BRIDGE_COPYDATA_ID;
    event.xclient.data.l[3] = cbData;
    event.xclient.data.l[4] = serial;
    // With an empty event mask the server delivers to the client that created `host`, whatever
    // events that client selected.
    XSendEvent(m_display, host, False, NoEventMask, &event);
    XFlush(m_display);
}

namespace {

struct ExpectedReply {
    Window window;
    Atom type;
    uint32_t serial;
};

// Xlib runs this predicate with the display locked, so it must not call Xlib itself; the reply
// atom is therefore interned beforehand.
Bool IsExpectedReply(Display*, XEvent* event, XPointer arg) {
    const ExpectedReply* expected = reinterpret_cast<const ExpectedReply*>(arg);
    // Xlib sign-extends 32-bit message data into longs. The cast undoes this: serial 0xFFFFFFFF
    // arrives as -1 and still matches.
    return event->type == ClientMessage && event->xclient.window == expected->window &&
           event->xclient.message_type == expected->type &&
           static_cast<uint32_t>(event->xclient.data.l[0]) == expected->serial;
}

}  // namespace

// Blocks without a time limit and leaves events that do not match in the queue.
long HandMadeSender::AwaitReply(uint32_t serial) {
    ExpectedReply expected{m_window, Intern(kCopyDataReplyAtom), serial};
    XEvent event;
    XIfEvent(m_display, &event, &IsExpectedReply, reinterpret_cast<XPointer>(&expected));
    return event.xclient.data.l[1];
}

bool HandMadeSender::HasAnyReply() {
    // The round trip brings in what the server has already sent, so the check below does not miss
    // it.
    XSync(m_display, False);
    ExpectedReply any{m_window, Intern(kCopyDataReplyAtom), 0};
    XEvent event;
    // A match is taken off the queue, so a second call reports only a further reply.
    return XCheckIfEvent(
        m_display, &event,
        [](Display*, XEvent* e, XPointer arg) -> Bool {
            const auto* expected = reinterpret_cast<const ExpectedReply*>(arg);
            return e->type == ClientMessage && e->xclient.window == expected->window &&
                   e->xclient.message_type == expected->type;
        },
        reinterpret_cast<XPointer>(&any));
}

#include "platform/HostWindowLookup.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>
#include <utility>

#include "base/AsciiCase.h"
#include "platform/HostMark.h"
#include "platform/HostSelection.h"
#include "platform/TopLevelWindows.h"
#include "platform/XErrorTrap.h"

namespace {

constexpr long kWatched = StructureNotifyMask | PropertyChangeMask;

struct LookupAtoms {
    Atom stacking, mark, netName, utf8, wmState, disabled, netState, hostWindow;
};

LookupAtoms InternLookupAtoms(Display* display) {
    return {XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False),
            XInternAtom(display, kHostMarkProperty, False),
            XInternAtom(display, "_NET_WM_NAME", False),
            XInternAtom(display, "UTF8_STRING", False),
            XInternAtom(display, "WM_STATE", False),
            XInternAtom(display, kDisabledProperty, False),
            XInternAtom(display, "_NET_WM_STATE", False),
            XInternAtom(display, kHostWindowProperty, False)};
}

// One property reply, owned; empty when the window or the property is gone.
class PropertyReply {
public:
    // An error (the window has gone) is taken here, never left for Xlib's handler.
    PropertyReply(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
        xcb_generic_error_t* error = nullptr;
        m_reply = xcb_get_property_reply(connection, cookie, &error);
        free(error);
    }
    ~PropertyReply() { free(m_reply); }
    PropertyReply(const PropertyReply&) = delete;
    PropertyReply& operator=(const PropertyReply&) = delete;

    bool Has(xcb_atom_t type, uint8_t format) const {
        return m_reply != nullptr && m_reply->type == type && m_reply->format == format;
    }
    bool Exists() const { return m_reply != nullptr && m_reply->type != XCB_ATOM_NONE; }
    std::string Bytes() const {
        if (m_reply == nullptr) return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(m_reply)),
                           static_cast<size_t>(xcb_get_property_value_length(m_reply)));
    }
    std::optional<uint32_t> FirstCardinal() const {
        if (m_reply == nullptr || m_reply->format != 32 ||
            xcb_get_property_value_length(m_reply) < 4)
            return std::nullopt;
        return *static_cast<const uint32_t*>(xcb_get_property_value(m_reply));
    }

private:
    xcb_get_property_reply_t* m_reply = nullptr;
};

xcb_get_property_cookie_t Ask(xcb_connection_t* connection, Window window, Atom property, Atom type,
                              uint32_t longs) {
    return xcb_get_property(connection, 0, static_cast<xcb_window_t>(window),
                            static_cast<xcb_atom_t>(property), static_cast<xcb_atom_t>(type), 0,
                            longs);
}

// Top-level client windows, topmost first: the window manager's stacking list,
// or without one the root's children.
std::vector<Window> Candidates(xcb_connection_t* connection, Window root,
                               const LookupAtoms& atoms) {
    std::vector<Window> windows;
    PropertyReply stacking(connection, Ask(connection, root, atoms.stacking, XA_WINDOW, 1 << 16));
    if (stacking.Has(XCB_ATOM_WINDOW, 32)) {
        const std::string bytes = stacking.Bytes();
        const auto* list = reinterpret_cast<const uint32_t*>(bytes.data());
        for (size_t i = bytes.size() / 4; i-- > 0;) windows.push_back(list[i]);
        return windows;
    }
    xcb_generic_error_t* error = nullptr;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(
        connection, xcb_query_tree(connection, static_cast<xcb_window_t>(root)), &error);
    free(error);
    if (tree == nullptr) return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = xcb_query_tree_children_length(tree); i-- > 0;) windows.push_back(children[i]);
    free(tree);
    return windows;
}

// Whether `window` is the host: titled, shown, enabled; all read at once.
bool QualifiesAsHost(xcb_connection_t* connection, Window window, const std::string& title,
                     const LookupAtoms& atoms) {
    const auto netName = Ask(connection, window, atoms.netName, atoms.utf8, 1024);
    const auto name = Ask(connection, window, XA_WM_NAME, XCB_ATOM_ANY, 1024);
    const auto state = Ask(connection, window, atoms.wmState, atoms.wmState, 2);
    const auto disabled = Ask(connection, window, atoms.disabled, XA_CARDINAL, 1);
    const auto attributes =
        xcb_get_window_attributes(connection, static_cast<xcb_window_t>(window));
    PropertyReply netNameReply(connection, netName);
    PropertyReply nameReply(connection, name);
    PropertyReply stateReply(connection, state);
    PropertyReply disabledReply(connection, disabled);
    xcb_generic_error_t* error = nullptr;
    xcb_get_window_attributes_reply_t* mapped =
        xcb_get_window_attributes_reply(connection, attributes, &error);
    free(error);
    if (mapped == nullptr) return false;  // gone
    const bool viewable = mapped->map_state != XCB_MAP_STATE_UNMAPPED;
    free(mapped);

    const std::string shownTitle =
        netNameReply.Has(atoms.utf8, 8) ? netNameReply.Bytes() : nameReply.Bytes();
    if (!EqualIgnoringAsciiCase(shownTitle, title)) return false;
    if (const auto value = disabledReply.FirstCardinal(); value && *value != 0) return false;
    if (const auto wmState = stateReply.FirstCardinal())
        return *wmState == NormalState || *wmState == IconicState;
    return viewable;
}

// The main window that the running host names on its claim, when it carries
// `mark`: three round trips whatever the number of windows.
Window PublishedHostWindow(xcb_connection_t* connection, Display* display, const std::string& mark,
                           const LookupAtoms& atoms) {
    const std::string name = HostSelectionName(display);
    xcb_generic_error_t* error = nullptr;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection,
        xcb_get_selection_owner(connection,
                                static_cast<xcb_atom_t>(XInternAtom(display, name.c_str(), False))),
        &error);
    free(error);
    if (owner == nullptr) return 0;
    const Window claim = owner->owner;
    free(owner);
    if (claim == 0) return 0;
    PropertyReply published(connection, Ask(connection, claim, atoms.hostWindow, XA_WINDOW, 1));
    const auto window = published.FirstCardinal();
    if (!window || !published.Has(XCB_ATOM_WINDOW, 32)) return 0;
    PropertyReply marked(connection, Ask(connection, *window, atoms.mark, XA_STRING, 16));
    return marked.Has(XCB_ATOM_STRING, 8) && marked.Bytes() == mark ? *window : 0;
}

}  // namespace

Window FindHostWindow(Display* display, const std::string& title, const std::string& mark) {
    xcb_connection_t* connection = XGetXCBConnection(display);
    const LookupAtoms atoms = InternLookupAtoms(display);
    // Xlib's queued requests go out first, so the answers see them.
    XFlush(display);
    // Only one window carries the mark: the one the host names, when it does.
    if (const Window published = PublishedHostWindow(connection, display, mark, atoms))
        return QualifiesAsHost(connection, published, title, atoms) ? published : 0;
    const std::vector<Window> candidates =
        Candidates(connection, DefaultRootWindow(display), atoms);
    std::vector<xcb_get_property_cookie_t> marks;
    marks.reserve(candidates.size());
    for (const Window window : candidates)
        marks.push_back(Ask(connection, window, atoms.mark, XA_STRING, 16));
    std::vector<Window> marked;
    for (size_t i = 0; i < candidates.size(); ++i) {
        PropertyReply reply(connection, marks[i]);
        if (reply.Has(XCB_ATOM_STRING, 8) && reply.Bytes() == mark) marked.push_back(candidates[i]);
    }
    // A window manager without a stacking list keeps client windows deeper in
    // the tree than the root's children: those are searched the slow way.
    if (marked.empty()) return FindShownTopLevelWindow(display, title, mark);
    for (const Window window : marked) {
        if (QualifiesAsHost(connection, window, title, atoms)) return window;
    }
    return 0;
}

HostWindowLookup::HostWindowLookup(Display* display, std::string title, std::string mark)
    : m_display(display), m_title(std::move(title)), m_mark(std::move(mark)) {
    const LookupAtoms atoms = InternLookupAtoms(display);
    m_watched = {atoms.mark,    atoms.netName,  XA_WM_NAME,
                 atoms.wmState, atoms.disabled, atoms.netState};
}

Window HostWindowLookup::Find() {
    if (m_found != 0) {
        if (KeptAnswerHolds()) return m_found;
        Forget();
    }
    const Window found = FindHostWindow(m_display, m_title, m_mark);
    if (found == 0) return 0;
    // Watched from here on; a change between the search and the selection
    // shows in a second search after it. A window gone meanwhile raises an
    // error that only means "search again".
    {
        XErrorTrap trap(m_display);
        XSelectInput(m_display, found, kWatched);
    }
    const Window confirmed = FindHostWindow(m_display, m_title, m_mark);
    if (confirmed != found) {
        XErrorTrap trap(m_display);
        XSelectInput(m_display, found, NoEventMask);
        return confirmed;
    }
    m_found = found;
    return found;
}

void HostWindowLookup::Forget() {
    if (m_found == 0) return;
    // A window no longer watched must not fill the queue with its events.
    {
        XErrorTrap trap(m_display);
        XSelectInput(m_display, m_found, NoEventMask);
    }
    XEvent event;
    while (XCheckWindowEvent(m_display, m_found, kWatched, &event)) {
    }
    m_found = 0;
}

bool HostWindowLookup::KeptAnswerHolds() {
    // Reads whatever the server has sent by now, without a round trip.
    XEventsQueued(m_display, QueuedAfterReading);
    bool holds = true;
    XEvent event;
    while (XCheckWindowEvent(m_display, m_found, kWatched, &event)) {
        if (event.type == PropertyNotify) {
            for (const Atom atom : m_watched) holds &= event.xproperty.atom != atom;
        } else if (event.type == DestroyNotify || event.type == UnmapNotify ||
                   event.type == ReparentNotify) {
            holds = false;
        }
    }
    return holds;
}

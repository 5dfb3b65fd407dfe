/*
 * Searches the X window tree for client windows by title and judges whether they are alive and
 * shown. FindShownTopLevelWindow takes the title matches from FindTopLevelWindows, topmost first,
 * and returns the first that passes the mark, alive and visible checks. Properties are read
 * through ReadProperty, except the older title fallback and the host mark. Windows belong to other
 * programs and may vanish between two requests, so the tree walk and the state checks run under an
 * XErrorTrap.
 */
#include "platform/TopLevelWindows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <optional>

#include "base/AsciiCase.h"
#include "platform/HostMark.h"
#include "platform/XErrorTrap.h"

namespace {

// The property's raw items when it exists with the expected type and format.
std::optional<std::string> ReadProperty(Display* display, Window window, Atom property, Atom type,
                                        int expectedFormat, long maxItems) {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units whatever the format, so the 4096 asked for a title
    // admits up to 16384 bytes. A missing property succeeds with null data.
    if (XGetWindowProperty(display, window, property, 0, maxItems, False, type, &actualType,
                           &format, &count, &after, &data) != Success ||
        data == nullptr) {
        return std::nullopt;
    }
    std::optional<std::string> items;
    // Xlib hands format-32 items over as longs.
    const size_t itemSize = format == 32 ? sizeof(long) : static_cast<size_t>(format) / 8;
    // On a type mismatch Xlib reports the real type and no items, so this must not pass for an
    // empty property.
    if (actualType == type && format == expectedFormat)
        items.emplace(reinterpret_cast<char*>(data), count * itemSize);
    XFree(data);
    return items;
}

std::optional<long> ReadCardinal(Display* display, Window window, Atom property, Atom type) {
    const auto items = ReadProperty(display, window, property, type, 32, 1);
    // A property may exist with no items; the size check keeps the read below inside the string.
    if (!items || items->size() < sizeof(long)) return std::nullopt;
    return *reinterpret_cast<const long*>(items->data());
}

std::string WindowTitle(Display* display, Window window) {
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    // An existing but empty _NET_WM_NAME still settles the title; WM_NAME is consulted only when
    // the first is absent or not UTF8_STRING in 8-bit format.
    if (auto title = ReadProperty(display, window, netName, utf8, 8, 4096)) return *title;
    XTextProperty property{};
    std::string title;
    if (XGetWMName(display, window, &property) && property.value != nullptr) {
        title.assign(reinterpret_cast<char*>(property.value), property.nitems);
        XFree(property.value);
    }
    return title;
}

bool HasWmState(Display* display, Window window) {
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    return ReadCardinal(display, window, wmState, wmState).has_value();
}

// The client window of one child of the root: the root child itself when it
// carries WM_STATE or none of its descendants does (no window manager, or a
// window never shown), else the first descendant that carries it.
Window ClientWindowOf(Display* display, Window window) {
    if (HasWmState(display, window)) return window;
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        const Window candidate = ClientWindowOf(display, children[i]);
        // The recursive call returns its own argument when it finds nothing, so the result has to
        // be tested for WM_STATE again before it counts as a find.
        if (HasWmState(display, candidate)) found = candidate;
    }
    if (children != nullptr) XFree(children);
    return found != None ? found : window;
}

}  // namespace

std::vector<Window> FindTopLevelWindows(Display* display, const std::string& title) {
    std::vector<Window> found;
    // Without the trap, a window destroyed during the walk would raise BadWindow in the previous
    // handler, and Xlib's default one ends the process.
    XErrorTrap trap(display);
    Window root = None, parent = None, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return found;
    // XQueryTree lists the root's children bottom first.
    for (unsigned int i = count; i-- > 0;) {
        const Window client = ClientWindowOf(display, children[i]);
        if (EqualIgnoringAsciiCase(WindowTitle(display, client), title)) found.push_back(client);
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool IsTopLevelWindowAlive(Display* display, Window window) {
    XErrorTrap trap(display);
    XWindowAttributes attributes;
    // Mapping plays no part here: a hidden window is alive as long as the server answers for its
    // id.
    return XGetWindowAttributes(display, window, &attributes) != 0 && !trap.Failed();
}

bool IsTopLevelWindowVisible(Display* display, Window window) {
    XErrorTrap trap(display);
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    // WM_STATE decides alone when it can be read: a withdrawn window is not visible, whatever its
    // map state.
    if (auto state = ReadCardinal(display, window, wmState, wmState))
        return *state == NormalState || *state == IconicState;
    // A mapped window under an unmapped ancestor is IsUnviewable, not IsUnmapped, and so counts as
    // visible.
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) != 0 && !trap.Failed() &&
           attributes.map_state != IsUnmapped;
}

Window FindShownTopLevelWindow(Display* display, const std::string& title,
                               const std::string& mark) {
    for (Window window : FindTopLevelWindows(display, title)) {
        // The mark is compared before the state checks, so windows with the wrong mark cost no
        // further requests.
        if (!mark.empty() && ReadHostMark(display, window) != mark) continue;
        if (IsTopLevelWindowAlive(display, window) && IsTopLevelWindowVisible(display, window))
            return window;
    }
    return None;
}

#pragma once

#include <X11/Xlib.h>

#include <string>

// Property on the claim's window: the host's main window.
constexpr const char* kHostWindowProperty = "_VARNHOLT_HOST_WINDOW";

// The claim's selection on `display`'s default screen.
std::string HostSelectionName(Display* display);

// The display-wide claim of the running host: an X selection that the first
// host takes under a server grab, so two copies started in the same instant
// cannot both get it. The server drops the claim when the owner's connection
// closes, so a host that crashed leaves nothing behind.
class HostSelection {
public:
    enum class Claim { Taken, HeldByAnother, NoDisplay };

    // Opens a connection of its own, which the claim lives on: it must stay
    // open for as long as the host runs.
    HostSelection();
    ~HostSelection();
    HostSelection(const HostSelection&) = delete;
    HostSelection& operator=(const HostSelection&) = delete;

    Claim Take();

    // Names the host's main window on the claim (kHostWindowProperty), once
    // it exists; nothing when the claim is not ours.
    void PublishHostWindow(Window window);

    // Shows, raises and focuses the top-level window titled `title` of the
    // process that holds the claim, through the window manager. False when
    // that process has no such window yet.
    bool BringOwnerForward(const std::string& title);

private:
    Display* m_display;
    Atom m_selection = 0;
    Window m_owner = 0;  // ours, once taken
};

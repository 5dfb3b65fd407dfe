#pragma once

// Where the desktop runs no session bus (an X server and a window manager,
// nothing else), GLib and libdbus each start one on X11 for the first library
// that looks for it: the toolkit's accessibility bridge, the engine's search
// for the accessibility bus, the application's registration. That bus, and
// the accessibility bus it then starts, outlive the host.

// The address the host and every process it starts see when the desktop runs
// no session bus: it names no transport, so nothing is reached and nothing is
// started in its place.
constexpr const char* kNoSessionBus = "disabled:";

// Whether the libraries would reach a session bus the desktop runs:
// `address` is DBUS_SESSION_BUS_ADDRESS (null when unset), `runtimeFolderBus`
// whether the user's bus socket is in the runtime folder. libdbus takes an
// empty address for an unset one.
bool DesktopRunsSessionBus(const char* address, bool runtimeFolderBus);

// Called in main before any library looks for the bus, and before the host
// is forked: without the desktop's bus, names kNoSessionBus for this process
// and those it starts, and traces so in one line. Accessibility then works
// only where the display names an accessibility bus itself.
void KeepToTheDesktopsSessionBus();

// Whether this process has the desktop's session bus.
bool HasDesktopSessionBus();

#pragma once

#include <webkit2/webkit2.h>

// The browser keys the host carries out for a page that did not take them
// itself: a page that handles a key (preventDefault) keeps it.
enum class BrowserKey {
    Nothing,  // not "None": Xlib defines it
    Reload,
    ReloadBypassingCache,
    Back,
    Forward,
    Print,
    ZoomIn,
    ZoomOut,
    ZoomReset,
};

// A key press as the toolkit reports it: the key symbol and the modifiers
// that choose a command (Caps Lock and Num Lock do not).
struct KeyChord {
    unsigned keyval = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
};

BrowserKey BrowserKeyFor(const KeyChord& chord);

// The key a menu shows for `key` (Reload: F5, Back: Alt+Left, ...), one of
// those BrowserKeyFor maps to it; no key for BrowserKey::Nothing.
KeyChord ShownChordFor(BrowserKey key);

// The zoom level after `key` (ZoomIn, ZoomOut or ZoomReset) from `current`:
// one step of a fixed scale from 25 % to 500 %; any other key keeps `current`.
double NextZoomLevel(double current, BrowserKey key);

KeyChord ChordOf(const GdkEventKey* event);

// Carries out `key` on `view`; false for BrowserKey::Nothing.
bool CarryOutBrowserKey(WebKitWebView* view, BrowserKey key);

// Keys that `view` passes on reach `viewParent` (the engine hands back every
// key event the page did not handle); there they become browser commands.
void HandleBrowserKeys(GtkWidget* viewParent, WebKitWebView* view);

// The engine keeps every arrow key, handled or not, so Alt+Left and Alt+Right
// never come back from the page: a script of the host's own, out of the
// pages' reach, goes back or forward for them once the page has let the key
// pass. For every view, before its first load.
void HandleHistoryKeysInPage(WebKitWebView* view);

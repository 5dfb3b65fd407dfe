/*
 * Turns key presses into browser commands and carries them out on a web view. A GDK event passes
 * through ChordOf, BrowserKeyFor and CarryOutBrowserKey, whose result tells GTK whether the key
 * was used up. Zoom commands also go through NextZoomLevel, which steps along a fixed scale.
 * History steps with Alt and an arrow have a second route: a script injected into the pages, which
 * calls history.go itself and never enters the C++ path.
 */
#include "host/keys/BrowserKeys.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>
#include <iterator>

#include "host/printing/PagePrinter.h"

namespace {

// Must stay in ascending order: NextZoomLevel takes the first larger entry from the front and the
// first smaller one from the back.
constexpr double kZoomLevels[] = {0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                  1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
// Levels set elsewhere (or rounded on the way) count as the step they are close to.
constexpr double kSameLevel = 0.005;

BrowserKey PlainKey(unsigned keyval, bool shift) {
    switch (keyval) {
        case GDK_KEY_F5: return shift ? BrowserKey::ReloadBypassingCache : BrowserKey::Reload;
        case GDK_KEY_Reload: return BrowserKey::Reload;
        case GDK_KEY_Back: return BrowserKey::Back;
        case GDK_KEY_Forward: return BrowserKey::Forward;
        default: return BrowserKey::Nothing;
    }
}

BrowserKey AltKey(unsigned keyval, bool shift) {
    if (shift) return BrowserKey::Nothing;
    switch (keyval) {
        case GDK_KEY_Left:
        case GDK_KEY_KP_Left: return BrowserKey::Back;
        case GDK_KEY_Right:
        case GDK_KEY_KP_Right: return BrowserKey::Forward;
        default: return BrowserKey::Nothing;
    }
}

// The letter cases are lower case only, because BrowserKeyFor lowers the key symbol before
// calling; Ctrl+Shift+R arrives here as GDK_KEY_r with shift set.
BrowserKey CtrlKey(unsigned keyval, bool shift) {
    switch (keyval) {
        case GDK_KEY_r: return shift ? BrowserKey::ReloadBypassingCache : BrowserKey::Reload;
        case GDK_KEY_F5: return BrowserKey::ReloadBypassingCache;
        case GDK_KEY_p: return shift ? BrowserKey::Nothing : BrowserKey::Print;
        // Plus is Shift+= on most layouts; the plain = key zooms in as well.
        case GDK_KEY_plus:
        case GDK_KEY_equal:
        case GDK_KEY_KP_Add: return BrowserKey::ZoomIn;
        case GDK_KEY_minus:
        case GDK_KEY_underscore:
        case GDK_KEY_KP_Subtract: return BrowserKey::ZoomOut;
        case GDK_KEY_0:
        case GDK_KEY_KP_0:
        // The keypad's 0 key reports KP_Insert while Num Lock is off, so both symbols reset the
        // zoom.
        case GDK_KEY_KP_Insert: return shift ? BrowserKey::Nothing : BrowserKey::ZoomReset;
        default: return BrowserKey::Nothing;
    }
}

// Runs in a script world of its own, which pages cannot reach. The page's
// listeners have all run when the timeout fires, so `defaultPrevented` is final.
constexpr const char* kHistoryKeysScript =
    "addEventListener('keydown', function (event) {"
    "  if (!event.altKey || event.ctrlKey || event.shiftKey || event.metaKey) return;"
    "  var step = event.key === 'ArrowLeft' ? -1 : event.key === 'ArrowRight' ? 1 : 0;"
    "  if (step !== 0) setTimeout(function () {"
    "    if (!event.defaultPrevented) history.go(step); }, 0);"
    "}, true);";
// Also serves as the data key that marks a content manager as already having the script.
constexpr const char* kHostScriptWorld = "varnholt-host";

// Returning true ends GTK's handling of the event; false lets the key travel on to other handlers.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer view) {
    return CarryOutBrowserKey(WEBKIT_WEB_VIEW(view), BrowserKeyFor(ChordOf(event)));
}

}  // namespace

BrowserKey BrowserKeyFor(const KeyChord& chord) {
    if (chord.super) return BrowserKey::Nothing;
    // Shift and Caps Lock both give capitals; the Shift modifier alone decides.
    const unsigned keyval = gdk_keyval_to_lower(chord.keyval);
    // Has to come before the single-modifier tests, or Ctrl+Alt+P would be taken for Ctrl+P and
    // print.
    if (chord.ctrl && chord.alt) return BrowserKey::Nothing;
    if (chord.ctrl) return CtrlKey(keyval, chord.shift);
    if (chord.alt) return AltKey(keyval, chord.shift);
    return PlainKey(keyval, chord.shift);
}

KeyChord ShownChordFor(BrowserKey key) {
    // The initialisers follow KeyChord's field order: keyval, ctrl, shift, alt. So {GDK_KEY_F5,
    // true} means Ctrl+F5, not Shift+F5.
    switch (key) {
        case BrowserKey::Nothing: return {};
        case BrowserKey::Reload: return {GDK_KEY_F5};
        case BrowserKey::ReloadBypassingCache: return {GDK_KEY_F5, true};
        case BrowserKey::Back: return {GDK_KEY_Left, false, false, true};
        case BrowserKey::Forward: return {GDK_KEY_Right, false, false, true};
        case BrowserKey::Print: return {GDK_KEY_p, true};
        case BrowserKey::ZoomIn: return {GDK_KEY_plus, true};
        case BrowserKey::ZoomOut: return {GDK_KEY_minus, true};
        case BrowserKey::ZoomReset: return {GDK_KEY_0, true};
    }
    return {};
}

// The tolerance keeps a rounded level from using up a step: zooming in from 0.6667 looks for a
// level above 0.6717 and gives 0.75, where a bare comparison would stop at 0.67.
double NextZoomLevel(double current, BrowserKey key) {
    if (key == BrowserKey::ZoomReset) return 1.0;
    if (key == BrowserKey::ZoomIn) {
        for (double level : kZoomLevels)
            if (level > current + kSameLevel) return level;
        // A level already beyond the scale stays as it is: zooming in at 6.0 keeps 6.0 rather than
        // dropping to 5.0.
        return std::max(current, kZoomLevels[std::size(kZoomLevels) - 1]);
    }
    if (key == BrowserKey::ZoomOut) {
        for (auto it = std::rbegin(kZoomLevels); it != std::rend(kZoomLevels); ++it)
            if (*it < current - kSameLevel) return *it;
        return std::min(current, kZoomLevels[0]);
    }
    return current;
}

KeyChord ChordOf(const GdkEventKey* event) {
    KeyChord chord;
    chord.keyval = event->keyval;
    chord.ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    chord.shift = (event->state & GDK_SHIFT_MASK) != 0;
    chord.alt = (event->state & GDK_MOD1_MASK) != 0;
    // Alt often sets Meta as well (both on Mod1), so Meta counts as neither.
    chord.super = (event->state & (GDK_SUPER_MASK | GDK_HYPER_MASK)) != 0;
    return chord;
}

bool CarryOutBrowserKey(WebKitWebView* view, BrowserKey key) {
    switch (key) {
        case BrowserKey::Nothing: return false;
        case BrowserKey::Reload: webkit_web_view_reload(view); break;
        case BrowserKey::ReloadBypassingCache: webkit_web_view_reload_bypass_cache(view); break;
        case BrowserKey::Back:
            // With no page to go back to, nothing happens, yet the function still returns true and
            // the key counts as used.
            if (webkit_web_view_can_go_back(view)) webkit_web_view_go_back(view);
            break;
        case BrowserKey::Forward:
            if (webkit_web_view_can_go_forward(view)) webkit_web_view_go_forward(view);
            break;
        case BrowserKey::Print: PrintPage(view); break;
        case BrowserKey::ZoomIn:
        case BrowserKey::ZoomOut:
        case BrowserKey::ZoomReset:
            webkit_web_view_set_zoom_level(
                view, NextZoomLevel(webkit_web_view_get_zoom_level(view), key));
            break;
    }
    return true;
}

void HandleBrowserKeys(GtkWidget* viewParent, WebKitWebView* view) {
    // Connecting with the view as the object drops the handler when the view is finalized, so
    // OnKeyPress is not called with a dangling pointer even if the parent widget lives longer.
    g_signal_connect_object(viewParent, "key-press-event", G_CALLBACK(&OnKeyPress), view,
                            GConnectFlags(0));
}

void HandleHistoryKeysInPage(WebKitWebView* view) {
    // Pop-ups share their opener's content manager: one script for all of them.
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view);
    // Without this mark, each further view on the same manager would add another copy of the
    // script, and one key press would go back several pages.
    if (g_object_get_data(G_OBJECT(manager), kHostScriptWorld) != nullptr) return;
    g_object_set_data(G_OBJECT(manager), kHostScriptWorld, GINT_TO_POINTER(1));
    // The two null lists put no limit on the addresses the script runs in. It goes into every
    // frame because a key event is delivered only in the document that has the focus.
    WebKitUserScript* script = webkit_user_script_new_for_world(
        kHistoryKeysScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kHostScriptWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    // The manager holds its own reference to the script, so the one from creation is released
    // here.
    webkit_user_script_unref(script);
}

/*
 * Exercises the browser's keyboard commands in both directions: from a pressed chord to a command,
 * and from a command to the chord a menu displays for it. The zoom commands then feed
 * NextZoomLevel, which picks the next level from a fixed scale. The chord helpers below keep the
 * tables short, and cases with unusual modifier combinations spell out all fields.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include <string>

#include "host/keys/BrowserKeys.h"

namespace {

// The name appears in the failure message, as a bare keyval would say little.
struct KeyCase {
    const char* name;
    KeyChord chord;
    BrowserKey expected;
};

// The flags after the keyval are Ctrl, Shift, Alt and Super, in that order. They are all plain
// bools, so a swapped pair would compile and silently test another chord.
KeyChord Plain(unsigned keyval) {
    return {keyval, false, false, false, false};
}
// Shift changes the keyval as well as the flag, so callers pass the symbol the shifted key
// produces: GDK_KEY_R, GDK_KEY_plus or GDK_KEY_parenright.
KeyChord Ctrl(unsigned keyval, bool shift = false) {
    return {keyval, true, shift, false, false};
}
KeyChord Alt(unsigned keyval) {
    return {keyval, false, false, true, false};
}

// Modifiers have to match exactly, so an extra Alt or Super turns a command into Nothing. Letters
// match in either case because Caps Lock changes the keyval without setting Shift, and the Shift
// flag alone separates Ctrl+R from Ctrl+Shift+R. Plus is accepted with Shift held, since many
// layouts need Shift to type it.
TEST(BrowserKeyFor, MapsTheBrowserKeysAndNothingElse) {
    const KeyCase cases[] = {
        {"F5", Plain(GDK_KEY_F5), BrowserKey::Reload},
        {"Shift+F5", {GDK_KEY_F5, false, true, false, false}, BrowserKey::ReloadBypassingCache},
        {"Ctrl+R", Ctrl(GDK_KEY_r), BrowserKey::Reload},
        {"Ctrl+R with Caps Lock", Ctrl(GDK_KEY_R), BrowserKey::Reload},
        {"Ctrl+Shift+R", Ctrl(GDK_KEY_R, true), BrowserKey::ReloadBypassingCache},
        {"Ctrl+F5", Ctrl(GDK_KEY_F5), BrowserKey::ReloadBypassingCache},
        {"Alt+Left", Alt(GDK_KEY_Left), BrowserKey::Back},
        {"Alt+Right", Alt(GDK_KEY_Right), BrowserKey::Forward},
        {"Alt+keypad Left", Alt(GDK_KEY_KP_Left), BrowserKey::Back},
        {"Back key", Plain(GDK_KEY_Back), BrowserKey::Back},
        {"Forward key", Plain(GDK_KEY_Forward), BrowserKey::Forward},
        {"Ctrl+P", Ctrl(GDK_KEY_p), BrowserKey::Print},
        {"Ctrl+plus (Shift+=)", Ctrl(GDK_KEY_plus, true), BrowserKey::ZoomIn},
        {"Ctrl+=", Ctrl(GDK_KEY_equal), BrowserKey::ZoomIn},
        {"Ctrl+keypad plus", Ctrl(GDK_KEY_KP_Add), BrowserKey::ZoomIn},
        {"Ctrl+minus", Ctrl(GDK_KEY_minus), BrowserKey::ZoomOut},
        {"Ctrl+keypad minus", Ctrl(GDK_KEY_KP_Subtract), BrowserKey::ZoomOut},
        {"Ctrl+0", Ctrl(GDK_KEY_0), BrowserKey::ZoomReset},
        {"Ctrl+keypad 0", Ctrl(GDK_KEY_KP_0), BrowserKey::ZoomReset},
        // Keys the page and the other host keys own.
        {"Left", Plain(GDK_KEY_Left), BrowserKey::Nothing},
        {"R", Plain(GDK_KEY_r), BrowserKey::Nothing},
        {"P", Plain(GDK_KEY_p), BrowserKey::Nothing},
        {"Ctrl+Left (word left)", Ctrl(GDK_KEY_Left), BrowserKey::Nothing},
        {"Alt+Shift+Left", {GDK_KEY_Left, false, true, true, false}, BrowserKey::Nothing},
        {"Ctrl+Alt+R", {GDK_KEY_r, true, false, true, false}, BrowserKey::Nothing},
        {"Ctrl+Alt+Left", {GDK_KEY_Left, true, false, true, false}, BrowserKey::Nothing},
        {"Super+R", {GDK_KEY_r, false, false, false, true}, BrowserKey::Nothing},
        {"Ctrl+Super+P", {GDK_KEY_p, true, false, false, true}, BrowserKey::Nothing},
        {"Ctrl+Shift+P", Ctrl(GDK_KEY_P, true), BrowserKey::Nothing},
        {"Ctrl+Shift+0", Ctrl(GDK_KEY_parenright, true), BrowserKey::Nothing},
        {"Alt+F4", Alt(GDK_KEY_F4), BrowserKey::Nothing},
        {"Alt+Space", Alt(GDK_KEY_space), BrowserKey::Nothing},
        {"Escape", Plain(GDK_KEY_Escape), BrowserKey::Nothing},
        {"Return", Plain(GDK_KEY_Return), BrowserKey::Nothing},
        {"Ctrl+C", Ctrl(GDK_KEY_c), BrowserKey::Nothing},
        {"F6", Plain(GDK_KEY_F6), BrowserKey::Nothing},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(BrowserKeyFor(c.chord), c.expected) << c.name;
}

// This round trip ties the two mappings together: a chord changed in one but not the other fails
// here. A new command has to be added to the list by hand to be covered. Nothing has no chord,
// shown as keyval 0.
TEST(ShownChordFor, AMenuShowsAKeyThatDoesWhatTheItemDoes) {
    const BrowserKey keys[] = {BrowserKey::Reload,  BrowserKey::ReloadBypassingCache,
                               BrowserKey::Back,    BrowserKey::Forward,
                               BrowserKey::Print,   BrowserKey::ZoomIn,
                               BrowserKey::ZoomOut, BrowserKey::ZoomReset};
    for (BrowserKey key : keys)
        EXPECT_EQ(BrowserKeyFor(ShownChordFor(key)), key) << static_cast<int>(key);
    EXPECT_EQ(ShownChordFor(BrowserKey::Nothing).keyval, 0u);
}

TEST(NextZoomLevel, StepsAlongTheScaleAndStopsAtItsEnds) {
    struct Case {
        double current;
        BrowserKey key;
        double expected;
    } cases[] = {
        {1.0, BrowserKey::ZoomIn, 1.1},    {1.1, BrowserKey::ZoomIn, 1.25},
        {1.0, BrowserKey::ZoomOut, 0.9},   {0.9, BrowserKey::ZoomOut, 0.8},
        {5.0, BrowserKey::ZoomIn, 5.0},    {0.25, BrowserKey::ZoomOut, 0.25},
        {1.7, BrowserKey::ZoomIn, 1.75},   {1.7, BrowserKey::ZoomOut, 1.5},  // off the scale
        {1.102, BrowserKey::ZoomIn, 1.25},                                   // rounded on the way
        {1.098, BrowserKey::ZoomOut, 1.0}, {7.0, BrowserKey::ZoomIn, 7.0},
        {7.0, BrowserKey::ZoomOut, 5.0},   {0.1, BrowserKey::ZoomOut, 0.1},
        {0.1, BrowserKey::ZoomIn, 0.25},   {2.5, BrowserKey::ZoomReset, 1.0},
        {2.5, BrowserKey::Reload, 2.5},
    };
    // The key is cast to int for the message because a scoped enum has no stream output of its
    // own.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(NextZoomLevel(c.current, c.key), c.expected)
            << c.current << " key " << static_cast<int>(c.key);
}

// The trip is exact just for levels that are stops with another stop above them, such as 1.25 to
// 1.5 and back. The top level 5.0 is left out: zooming in keeps it there, and zooming out would
// then land lower.
TEST(NextZoomLevel, InAndOutAgainReturnsToWhereItStarted) {
    for (double level : {0.5, 0.9, 1.0, 1.25, 3.0}) {
        EXPECT_DOUBLE_EQ(
            NextZoomLevel(NextZoomLevel(level, BrowserKey::ZoomIn), BrowserKey::ZoomOut), level);
    }
}

}  // namespace

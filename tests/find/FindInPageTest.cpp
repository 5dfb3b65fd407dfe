/*
 * Tables of inputs and expected results pin down the decisions behind the find bar. A key chord is
 * turned into a bar action, a step from one match gives the index of the next, and a raw match
 * count becomes the counter's text. The count goes through KnownMatches first, whose cap
 * MatchCountText then shows as a plus sign.
 */
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "host/find/FindInPage.h"

namespace {

// Chord values run keyval, Ctrl, Shift, Alt, Super, and those left off mean not held. Caps Lock
// yields GDK_KEY_F with no Shift flag, so {F, Ctrl} opens the bar while {F, Ctrl, Shift} does
// nothing.
TEST(FindKeyFor, CtrlFOpensAndEnterShiftEnterAndEscWorkTheBar) {
    struct Case {
        const char* name;
        KeyChord chord;
        FindKey expected;
    } cases[] = {
        {"Ctrl+F", {GDK_KEY_f, true}, FindKey::Open},
        {"Ctrl+F with Caps Lock", {GDK_KEY_F, true}, FindKey::Open},
        {"Enter", {GDK_KEY_Return}, FindKey::Next},
        {"keypad Enter", {GDK_KEY_KP_Enter}, FindKey::Next},
        {"Shift+Enter", {GDK_KEY_Return, false, true}, FindKey::Previous},
        {"Esc", {GDK_KEY_Escape}, FindKey::Close},
        // Other keys belong to the page or to the entry.
        {"F", {GDK_KEY_f}, FindKey::Nothing},
        {"Ctrl+Shift+F", {GDK_KEY_F, true, true}, FindKey::Nothing},
        {"Ctrl+Alt+F", {GDK_KEY_f, true, false, true}, FindKey::Nothing},
        {"Super+F", {GDK_KEY_f, false, false, false, true}, FindKey::Nothing},
        {"Ctrl+Enter", {GDK_KEY_Return, true}, FindKey::Nothing},
        {"Alt+Enter", {GDK_KEY_Return, false, false, true}, FindKey::Nothing},
        {"Ctrl+Escape", {GDK_KEY_Escape, true}, FindKey::Nothing},
        {"F3", {GDK_KEY_F3}, FindKey::Nothing},
    };
    for (const auto& c : cases) EXPECT_EQ(FindKeyFor(c.chord), c.expected) << c.name;
}

TEST(FindKeyFor, NoBrowserKeyIsAFindKey) {
    // Ctrl+F and the bar's keys never shadow a browser command.
    for (const KeyChord& chord : {KeyChord{GDK_KEY_f, true}, KeyChord{GDK_KEY_Return},
                                  KeyChord{GDK_KEY_Return, false, true}, KeyChord{GDK_KEY_Escape}})
        EXPECT_EQ(BrowserKeyFor(chord), BrowserKey::Nothing) << chord.keyval;
}

// Indices count from 1, and 0 of 0 stays 0. An index left beyond a shrunken count re-enters at the
// end the step comes from: from 4 of 2, next gives 1 and previous gives 2.
TEST(StepMatch, WrapsAroundThePage) {
    struct Case {
        int index, count;
        bool forward;
        int expected;
    } cases[] = {
        {1, 2, true, 2},
        {2, 2, true, 1},
        {2, 2, false, 1},
        {1, 2, false, 2},
        {1, 1, true, 1},
        {1, 1, false, 1},
        {3, 5, false, 2},
        {0, 0, true, 0},
        // Fewer matches than before (the page changed): back onto the range.
        {4, 2, true, 1},
        {4, 2, false, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StepMatch(c.index, c.count, c.forward), c.expected)
            << c.index << "/" << c.count << (c.forward ? " next" : " previous");
}

// The first argument separates an empty counter from a search without matches, since both have a
// count of zero.
TEST(MatchCountText, SaysWhereTheCurrentMatchIsOrThatThereIsNone) {
    EXPECT_EQ(MatchCountText(false, 0, 0), "");
    EXPECT_EQ(MatchCountText(true, 0, 0), "无匹配");
    EXPECT_EQ(MatchCountText(true, 2, 5), "2/5");
    EXPECT_EQ(MatchCountText(true, 1, 1000), "1/1000");
    EXPECT_EQ(MatchCountText(true, 1, KnownMatches(4294967295u)), "1/1000+");
}

// The cap has to come before any narrowing to a signed type: 4294967295 would turn into -1 in a
// 32-bit int. The result 1001 is distinct from an exact 1000, which is shown without a plus.
TEST(KnownMatches, MoreThanTheBarCountsIsOneMore) {
    EXPECT_EQ(KnownMatches(0), 0);
    EXPECT_EQ(KnownMatches(16), 16);
    EXPECT_EQ(KnownMatches(1000), 1000);
    EXPECT_EQ(KnownMatches(4294967295u), 1001);  // what the engine says past its limit
}

}  // namespace

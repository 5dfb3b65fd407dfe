/*
 * Decides what a key means to the find bar and how matches are counted, stepped through and
 * worded, keeping no state.
 */
#include "host/find/FindInPage.h"

#include <gdk/gdkkeysyms.h>

#include <algorithm>

#include "base/Messages.h"

FindKey FindKeyFor(const KeyChord& chord) {
    if (chord.super || chord.alt) return FindKey::Nothing;
    // Lowered so that Caps Lock does not hide Ctrl+F.
    const unsigned keyval = gdk_keyval_to_lower(chord.keyval);
    if (chord.ctrl) return keyval == GDK_KEY_f && !chord.shift ? FindKey::Open : FindKey::Nothing;
    switch (keyval) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter: return chord.shift ? FindKey::Previous : FindKey::Next;
        case GDK_KEY_Escape: return chord.shift ? FindKey::Nothing : FindKey::Close;
        default: return FindKey::Nothing;
    }
}

int KnownMatches(unsigned counted) {
    // Limited before the cast, so the largest unsigned becomes 1001 and not a negative number.
    return static_cast<int>(std::min(counted, kMostMatches + 1));
}

int StepMatch(int index, int count, bool forward) {
    if (count <= 0) return 0;
    // An index outside the range, such as 0, enters at the first match going forwards and the last
    // going backwards.
    if (index < 1 || index > count) return forward ? 1 : count;
    if (forward) return index == count ? 1 : index + 1;
    return index == 1 ? count : index - 1;
}

std::string MatchCountText(bool searching, int index, int count) {
    if (!searching) return {};
    if (count <= 0) return Tr("无匹配");
    // 1001 stands for any larger count, so match 3 reads "3/1000+"; exactly 1000 has no plus.
    if (count > static_cast<int>(kMostMatches))
        return FillText(Tr("{1}/{2}+"), {std::to_string(index), std::to_string(kMostMatches)});
    return FillText(Tr("{1}/{2}"), {std::to_string(index), std::to_string(count)});
}

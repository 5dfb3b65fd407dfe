#pragma once

#include <string>

#include "host/keys/BrowserKeys.h"

// The rules of the find bar, as plain functions.

enum class FindKey {
    Nothing,
    Open,      // Ctrl+F: the page passed it on
    Next,      // Enter in the bar
    Previous,  // Shift+Enter in the bar
    Close,     // Esc in the bar
};

FindKey FindKeyFor(const KeyChord& chord);

// Past this many matches the count would cost more than it tells.
constexpr unsigned kMostMatches = 1000;

// The matches the bar knows of from the engine's count: more than
// kMostMatches (the engine then reports the largest unsigned) shows as
// kMostMatches + 1.
int KnownMatches(unsigned counted);

// The match that becomes current when the operator steps from match `index`
// (1 to `count`) forwards or backwards: the search wraps around the page.
int StepMatch(int index, int count, bool forward);

// What the bar says about the search: nothing before anything is typed,
// "无匹配" when nothing matches, "<index>/1000+" past kMostMatches, else
// "<index>/<count>".
std::string MatchCountText(bool searching, int index, int count);

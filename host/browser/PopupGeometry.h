#pragma once

// Where a pop-up window goes, as a plain function of what the page asked for,
// the window that opened it and the screen.

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

bool operator==(const ScreenRect& a, const ScreenRect& b);

// The pop-up's page size for a page that asks for none.
constexpr int kDefaultPopupWidth = 800;
constexpr int kDefaultPopupHeight = 600;
constexpr int kMinPopupSize = 100;

// `asked`: the window rectangle the engine holds for window.open(): the
// opener's window rectangle (`opener`) with each value the page set replaced;
// a size it set includes the opener's chrome (`openerChromeWidth` and
// `openerChromeHeight`: the opener window's size less its page's size).
// The result: the pop-up's position (its frame's top-left) and page size.
// A value the page did not set is centred over the opener or the default
// size; the whole lies within `workArea`.
ScreenRect PlacePopup(const ScreenRect& asked, const ScreenRect& opener, int openerChromeWidth,
                      int openerChromeHeight, const ScreenRect& workArea);

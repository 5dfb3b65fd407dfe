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

// `asked`: the window rectangle the engine holds for window.open(), in which
// a value the page did not set is the opener window's size (`openerSize`'s
// width and height) or 0 for the position. The result: the pop-up's position
// (its frame's top-left) and page size. A size the page did not set is the
// default one, a position it did not set centres the pop-up over `opener`
// (so left=0,top=0 is taken as no position); the whole lies within `workArea`.
ScreenRect PlacePopup(const ScreenRect& asked, const ScreenRect& opener,
                      const ScreenRect& workArea);

// `frame` (a shown window with its decorations) brought within `area`: moved,
// and shrunk where it is larger.
ScreenRect KeepWithin(const ScreenRect& frame, const ScreenRect& area);

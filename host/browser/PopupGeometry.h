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

// Whether the engine's window rectangle for a new window is one the page
// asked for. Only window.open() asks, a navigation of the engine's "other"
// kind, and it opens a window here only on the operator's gesture in the page
// (pages may not open windows on their own). A link with a target, a form or
// the context menu's "Open Link in New Window" ask for nothing: the engine's
// rectangle is then its least window, as if the page had asked for that.
bool GeometryAskedByPage(bool otherNavigation, bool userGesture);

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

#include "host/browser/PopupGeometry.h"

#include <algorithm>

namespace {

// `value` moved into [low, high], low winning when the range is empty.
int Clamp(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}

}  // namespace

bool operator==(const ScreenRect& a, const ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

ScreenRect PlacePopup(const ScreenRect& asked, const ScreenRect& opener, int openerChromeWidth,
                      int openerChromeHeight, const ScreenRect& workArea) {
    // The engine starts from the opener's rectangle, so an unchanged value is
    // one the page left alone.
    const bool widthAsked = asked.width > 0 && asked.width != opener.width;
    const bool heightAsked = asked.height > 0 && asked.height != opener.height;
    ScreenRect placed;
    placed.width = widthAsked ? asked.width - std::max(openerChromeWidth, 0) : kDefaultPopupWidth;
    placed.height =
        heightAsked ? asked.height - std::max(openerChromeHeight, 0) : kDefaultPopupHeight;
    placed.width = Clamp(placed.width, kMinPopupSize, workArea.width);
    placed.height = Clamp(placed.height, kMinPopupSize, workArea.height);

    placed.x = asked.x != opener.x ? asked.x : opener.x + (opener.width - placed.width) / 2;
    placed.y = asked.y != opener.y ? asked.y : opener.y + (opener.height - placed.height) / 2;
    placed.x = Clamp(placed.x, workArea.x, workArea.x + workArea.width - placed.width);
    placed.y = Clamp(placed.y, workArea.y, workArea.y + workArea.height - placed.height);
    return placed;
}

/*
 * Plain integer arithmetic on rectangles, with no toolkit calls and no state. PlacePopup settles
 * the size first, because both centring and the limits on the position depend on it; KeepWithin
 * follows the same order. Coordinates are absolute, so the area's own origin counts in every
 * limit.
 */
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

bool GeometryAskedByPage(bool otherNavigation, bool userGesture) {
    return otherNavigation && userGesture;
}

ScreenRect PlacePopup(const ScreenRect& asked, const ScreenRect& opener,
                      const ScreenRect& workArea) {
    // A page asking for 1200 from a 1200-wide opener looks the same as one asking for nothing, and
    // gets 800.
    const bool widthAsked = asked.width > 0 && asked.width != opener.width;
    const bool heightAsked = asked.height > 0 && asked.height != opener.height;
    ScreenRect placed;
    placed.width =
        Clamp(widthAsked ? asked.width : kDefaultPopupWidth, kMinPopupSize, workArea.width);
    placed.height =
        Clamp(heightAsked ? asked.height : kDefaultPopupHeight, kMinPopupSize, workArea.height);
    const bool placeAsked = asked.x != 0 || asked.y != 0;
    placed.x = placeAsked ? asked.x : opener.x + (opener.width - placed.width) / 2;
    placed.y = placeAsked ? asked.y : opener.y + (opener.height - placed.height) / 2;
    // In a work area from 0 to 1920, an 800-wide pop-up asked at 1500 moves to 1120. If it is
    // wider than the area, the left edge wins.
    placed.x = Clamp(placed.x, workArea.x, workArea.x + workArea.width - placed.width);
    placed.y = Clamp(placed.y, workArea.y, workArea.y + workArea.height - placed.height);
    return placed;
}

ScreenRect KeepWithin(const ScreenRect& frame, const ScreenRect& area) {
    ScreenRect kept;
    kept.width = std::min(frame.width, area.width);
    kept.height = std::min(frame.height, area.height);
    kept.x = Clamp(frame.x, area.x, area.x + area.width - kept.width);
    kept.y = Clamp(frame.y, area.y, area.y + area.height - kept.height);
    return kept;
}

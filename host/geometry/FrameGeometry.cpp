/*
 * Computes where the window, caption strip and browser go using integer arithmetic on the values
 * passed in, keeping no state between calls.
 */
#include "host/geometry/FrameGeometry.h"

Rect StartRectangle(int screenWidth, int screenHeight, int width, int height) {
    Rect rect;
    rect.left = (screenWidth - width) / 2;
    rect.right = rect.left + width;
    rect.top = (screenHeight - height) / 2;
    rect.bottom = rect.top + height;
    return rect;
}

ChildBounds BrowserBounds(const Rect& client, int captionHeight, int borderWidth) {
    // The frame line is taken off on both sides but the caption only once: a 1024 × 768 client at
    // 0,0 with caption 30 and border 1 gives x 1, y 31, 1022 × 736.
    return {client.left + borderWidth, client.top + borderWidth + captionHeight,
            client.Width() - 2 * borderWidth, client.Height() - captionHeight - 2 * borderWidth};
}

Rect StripRectangle(const Rect& client, int captionHeight, int borderWidth) {
    return {client.left, client.top, client.right, captionHeight + borderWidth};
}

ChildBounds ClientToWindow(const ChildBounds& client) {
    return {client.x + kSystemBorder, client.y + kSystemBorder, client.width, client.height};
}

bool HiddenUnderBrowser(const ChildBounds& area, const ChildBounds& browser) {
    return area.x >= browser.x && area.y >= browser.y &&
           area.x + area.width <= browser.x + browser.width &&
           area.y + area.height <= browser.y + browser.height;
}

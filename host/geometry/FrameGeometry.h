#pragma once

// Window and client geometry of the host window: plain numbers in, plain
// numbers out. Rectangles exclude their right and bottom edges.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect& o) const {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
};

// The X window includes a 1-pixel system border around the client area.
constexpr int kSystemBorder = 1;

// Position and size of a child inside the client area. Width and height may be
// negative when the client area is smaller than the frame around the child.
struct ChildBounds {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ChildBounds& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

// The window centred on the screen at its full size; never clamped, so a
// smaller screen gives negative left and top (division truncates toward zero).
Rect StartRectangle(int screenWidth, int screenHeight, int width, int height);

// The browser inside the frame line and below the caption strip.
ChildBounds BrowserBounds(const Rect& client, int captionHeight, int borderWidth);

// Whether an area to repaint (window coordinates) lies wholly under the browser,
// which paints over everything the frame would: the web view's own frames.
bool HiddenUnderBrowser(const ChildBounds& area, const ChildBounds& browser);

// `client` (client coordinates) moved into window coordinates, inside the system border.
ChildBounds ClientToWindow(const ChildBounds& client);

// The caption strip rows repainted after a size change.
Rect StripRectangle(const Rect& client, int captionHeight, int borderWidth);

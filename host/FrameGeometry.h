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

// The caption strip rows repainted after a size change.
Rect StripRectangle(const Rect& client, int captionHeight, int borderWidth);

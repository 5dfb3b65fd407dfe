#pragma once

#include <gtk/gtk.h>

#include <string>

#include "host/geometry/FrameGeometry.h"

// The host's own area of the window, around and above the web view: it paints
// the system border, the background and the caption strip, and shows the
// resize cursor that the hit test gives for the pointer's position.
class CFrameChrome {
public:
    // `layout` fills `window` and holds the web view; the strip images are
    // read from `resourceFolder` (host/StartupSteps.h), none when it is empty.
    CFrameChrome(GtkWidget* window, GtkLayout* layout, std::string resourceFolder);

    // Paints the whole window; `client` is the client rectangle, origin (0, 0).
    void Paint(cairo_t* cr, const Rect& client, const GdkRGBA& background, int captionLook,
               int borderWidth) const;

    // Hit code of a screen point over the host's own area.
    int HitTest(int x, int y, bool maximised) const;

    // Shows the cursor for `hit` over the host's own area.
    void ShowCursorFor(int hit);

private:
    Rect ScreenWindowRect() const;

    GtkWidget* m_window;
    GtkLayout* m_layout;
    std::string m_resourceFolder;
    int m_cursorHit = 0;
};

/*
 * Paints the window's border, background and strip image, and links pointer positions to frame
 * parts and cursors. HitTest turns a screen point into a hit code, and ShowCursorFor turns such a
 * code into a cursor. Both use the window's GdkWindow, so the window must be realized first.
 */
#include "host/FrameChrome.h"

#include <utility>

#include "host/CaptionPainter.h"
#include "host/geometry/CaptionGeometry.h"
#include "host/geometry/HitTest.h"

namespace {

// Codes other than the eight edges and corners get the normal arrow.
const char* CursorName(int hit) {
    switch (hit) {
        case HTLEFT: return "w-resize";
        case HTRIGHT: return "e-resize";
        case HTTOP: return "n-resize";
        case HTBOTTOM: return "s-resize";
        case HTTOPLEFT: return "nw-resize";
        case HTTOPRIGHT: return "ne-resize";
        case HTBOTTOMLEFT: return "sw-resize";
        case HTBOTTOMRIGHT: return "se-resize";
        default: return "default";
    }
}

}  // namespace

CFrameChrome::CFrameChrome(GtkWidget* window, GtkLayout* layout, std::string resourceFolder)
    : m_window(window), m_layout(layout), m_resourceFolder(std::move(resourceFolder)) {}

// The border is what remains of a full fill once the inner rectangle is painted over it, so the
// order matters.
void CFrameChrome::Paint(cairo_t* cr, const Rect& client, const GdkRGBA& background,
                         int captionLook, int borderWidth) const {
    const int width = gtk_widget_get_allocated_width(m_window);
    const int height = gtk_widget_get_allocated_height(m_window);
    // The system border, then the client area in the background brush.
    cairo_set_source_rgb(cr, 30 / 255.0, 30 / 255.0, 30 / 255.0);
    cairo_paint(cr);
    cairo_rectangle(cr, kSystemBorder, kSystemBorder, width - 2 * kSystemBorder,
                    height - 2 * kSystemBorder);
    gdk_cairo_set_source_rgba(cr, &background);
    cairo_fill(cr);

    // From here drawing is relative to the client area. The shift is not undone, so the caller's
    // context keeps it.
    cairo_translate(cr, kSystemBorder, kSystemBorder);
    if (!m_resourceFolder.empty()) {
        const std::string image = m_resourceFolder + "/" + StripImagePath(captionLook);
        PaintStripImage(cr, image.c_str(), client, borderWidth);
    }
}

// Right and bottom lie just past the window: at x 100 with a width of 800, right is 900.
Rect CFrameChrome::ScreenWindowRect() const {
    int x = 0, y = 0;
    GdkWindow* window = gtk_widget_get_window(m_window);
    gdk_window_get_origin(window, &x, &y);
    return {x, y, x + gdk_window_get_width(window), y + gdk_window_get_height(window)};
}

int CFrameChrome::HitTest(int x, int y, bool maximised) const {
    // The leading :: picks the free function; without it the name would mean this method.
    return ::HitTest(ScreenWindowRect(), x, y, maximised, HTCLIENT);
}

void CFrameChrome::ShowCursorFor(int hit) {
    // Skips the cursor work while the pointer moves within one part of the frame.
    if (hit == m_cursorHit) return;
    m_cursorHit = hit;
    GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(m_window), CursorName(hit));
    gdk_window_set_cursor(gtk_widget_get_window(m_window), cursor);
    // The layout's bin window is a GdkWindow of its own and can have its own cursor, so both are
    // set.
    gdk_window_set_cursor(gtk_layout_get_bin_window(m_layout), cursor);
    if (cursor != nullptr) g_object_unref(cursor);
}

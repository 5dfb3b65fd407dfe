#include "host/CaptionPainter.h"

#include <gdk/gdk.h>

#include "host/geometry/CaptionGeometry.h"

void PaintStripImage(cairo_t* cr, const char* path, const Rect& client, int borderWidth) {
    // Decoded at every paint on purpose: a file replaced or put back later shows
    // at the next paint.
    GdkPixbuf* image = gdk_pixbuf_new_from_file(path, nullptr);
    if (image == nullptr) return;
    const int width = gdk_pixbuf_get_width(image);
    const int height = gdk_pixbuf_get_height(image);
    const PaintArea dest =
        StripImageDestination(client, borderWidth, static_cast<unsigned>(height));
    if (width > 0 && dest.width > 0) {
        cairo_save(cr);
        cairo_rectangle(cr, dest.x, dest.y, dest.width, dest.height);
        cairo_clip(cr);
        cairo_translate(cr, dest.x, dest.y);
        cairo_scale(cr, dest.width / width, dest.height / height);
        gdk_cairo_set_source_pixbuf(cr, image, 0, 0);
        // Without padding the filter fades the stretched image's edges to transparent.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    g_object_unref(image);
}

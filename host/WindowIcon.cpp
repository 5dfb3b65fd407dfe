/*
 * Decodes the embedded PNG through a memory stream that neither copies nor frees its bytes; a
 * missing or undecodable image gives null.
 */
#include "host/WindowIcon.h"

#include <gio/gio.h>

#include "host/respack/EmbeddedResource.h"

GdkPixbuf* LoadWindowIcon() {
    EmbeddedResource icon{};
    if (!FindEmbeddedResource("128", "PNG", &icon)) return nullptr;
    GInputStream* stream = g_memory_input_stream_new_from_data(icon.data, icon.size, nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
    g_object_unref(stream);
    return pixbuf;
}

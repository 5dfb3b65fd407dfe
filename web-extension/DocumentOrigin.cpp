#include "web-extension/DocumentOrigin.h"

namespace {

// Read in a script world of our own: a page can replace self.origin in its
// own world, but never what another world sees of the same window.
WebKitScriptWorld* OriginWorld() {
    static WebKitScriptWorld* const world = webkit_script_world_new_with_name("varnholt-origin");
    return world;
}

}  // namespace

std::string DocumentOrigin(WebKitFrame* frame) {
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, OriginWorld());
    JSCValue* global = jsc_context_get_global_object(context);
    JSCValue* origin = jsc_value_object_get_property(global, "origin");
    std::string text;
    if (jsc_value_is_string(origin)) {
        gchar* value = jsc_value_to_string(origin);
        text = value;
        g_free(value);
    }
    jsc_context_clear_exception(context);
    g_object_unref(origin);
    g_object_unref(global);
    g_object_unref(context);
    return text;
}

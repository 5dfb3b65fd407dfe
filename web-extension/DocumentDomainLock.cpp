#include "web-extension/DocumentDomainLock.h"

#include "base/DebugTrace.h"
#include "base/TraceText.h"

namespace {

// Run as the window object is made, before any page script can have
// replaced Object or Document; the engine's setter stays in this closure.
constexpr const char* kLock =
    "(function (refused) {"
    "  var engine = Object.getOwnPropertyDescriptor(Document.prototype, 'domain');"
    "  if (!engine) return;"
    "  Object.defineProperty(Document.prototype, 'domain', {"
    "    get: engine.get,"
    "    set: function (value) { refused(value); },"
    "    enumerable: engine.enumerable,"
    "    configurable: false"
    "  });"
    "})";

void DeleteOrigin(gpointer origin) {
    delete static_cast<std::string*>(origin);
}

void OnRefused(GPtrArray* arguments, gpointer origin) {
    std::string asked = "(not a string)";
    // No conversion of anything but a string: that would run page code.
    if (arguments->len == 1 && jsc_value_is_string(JSC_VALUE(g_ptr_array_index(arguments, 0)))) {
        gchar* text = jsc_value_to_string(JSC_VALUE(g_ptr_array_index(arguments, 0)));
        asked = text;
        g_free(text);
    }
    DebugTrace("document.domain = %s ignored in %s: the console keeps its own origin\n",
               TraceText(asked).c_str(), TraceText(*static_cast<std::string*>(origin)).c_str());
}

}  // namespace

void LockDocumentDomain(WebKitFrame* frame, WebKitScriptWorld* world, const std::string& origin) {
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    JSCValue* lock = jsc_context_evaluate(context, kLock, -1);
    JSCValue* refused =
        jsc_value_new_function_variadic(context, nullptr, G_CALLBACK(OnRefused),
                                        new std::string(origin), DeleteOrigin, G_TYPE_NONE);
    if (jsc_value_is_function(lock)) {
        JSCValue* result = jsc_value_function_call(lock, JSC_TYPE_VALUE, refused, G_TYPE_NONE);
        g_object_unref(result);
    }
    // Whatever went wrong here is ours; the page must not find it pending.
    jsc_context_clear_exception(context);
    g_object_unref(refused);
    g_object_unref(lock);
    g_object_unref(context);
}

#include "web-extension/PageFunction.h"

#include <string>

namespace {

struct PageFunctionTarget {
    CHandlerRegistry* registry;
    CHandlerRegistry::Id id;
};

void DeleteTarget(gpointer target) {
    delete static_cast<PageFunctionTarget*>(target);
}

void CallHandler(GPtrArray* arguments, gpointer data) {
    const auto* target = static_cast<const PageFunctionTarget*>(data);
    CSimpleV8Handler* handler = target->registry->Find(target->id);
    if (handler == nullptr) return;
    std::string text;
    const std::string* textOrNull = nullptr;
    if (arguments->len == 1) {
        JSCValue* argument = JSC_VALUE(g_ptr_array_index(arguments, 0));
        if (jsc_value_is_string(argument)) {
            // As bytes, so a text with a zero character keeps its whole length.
            GBytes* bytes = jsc_value_to_string_as_bytes(argument);
            gsize size = 0;
            const auto* chars = static_cast<const char*>(g_bytes_get_data(bytes, &size));
            text.assign(chars != nullptr ? chars : "", size);
            g_bytes_unref(bytes);
            textOrNull = &text;
        }
    }
    handler->Execute(kBridgeFunctionName, arguments->len, textOrNull);
}

}  // namespace

void InstallPageFunction(WebKitFrame* frame, WebKitScriptWorld* world, CHandlerRegistry& registry,
                         CHandlerRegistry::Id id) {
    JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
    JSCValue* global = jsc_context_get_global_object(context);
    JSCValue* function = jsc_value_new_function_variadic(
        context, kBridgeFunctionName, G_CALLBACK(CallHandler),
        new PageFunctionTarget{&registry, id}, DeleteTarget, G_TYPE_NONE);
    jsc_value_object_define_property_data(
        global, kBridgeFunctionName,
        static_cast<JSCValuePropertyFlags>(JSC_VALUE_PROPERTY_CONFIGURABLE |
                                           JSC_VALUE_PROPERTY_ENUMERABLE |
                                           JSC_VALUE_PROPERTY_WRITABLE),
        function);
    // Whatever went wrong here is ours; the page must not find it pending.
    jsc_context_clear_exception(context);
    g_object_unref(function);
    g_object_unref(global);
    g_object_unref(context);
}

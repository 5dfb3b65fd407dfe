#include "web-extension/PageFunction.h"

#include <optional>
#include <string>

#include "web-extension/JsonStringUnits.h"
#include "web-extension/Utf16Text.h"

namespace {

struct PageFunctionTarget {
    CHandlerRegistry* registry;
    CHandlerRegistry::Id id;
};

void DeleteTarget(gpointer target) {
    delete static_cast<PageFunctionTarget*>(target);
}

// The engine's own UTF-8 conversion ends at an unpaired surrogate. Its JSON
// form escapes one as \uXXXX and keeps every other code unit, and is made
// natively: a string has no toJSON that the page could replace.
std::string StringText(JSCValue* string) {
    gchar* json = jsc_value_to_json(string, 0);
    const std::optional<std::u16string> units =
        json != nullptr ? JsonStringUnits(json) : std::nullopt;
    g_free(json);
    return units ? Utf16ToUtf8(*units) : std::string();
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
            text = StringText(argument);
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

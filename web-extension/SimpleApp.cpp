#include "web-extension/SimpleApp.h"

#include <gio/gunixfdlist.h>

#include <memory>

#include "protocol/BridgeOrigins.h"
#include "protocol/HostMessages.h"
#include "web-extension/DocumentDomainLock.h"
#include "web-extension/DocumentOrigin.h"
#include "web-extension/NotificationSound.h"
#include "web-extension/PageFunction.h"

namespace {

// The handler of a frame's current document, kept on the frame so that it goes
// when the frame gets a new window object or is itself destroyed.
struct FrameBinding {
    CHandlerRegistry* registry;
    CHandlerRegistry::Id id;
};

GQuark FrameBindingQuark() {
    static const GQuark quark = g_quark_from_static_string("varnholt-page-handler");
    return quark;
}

void ReleaseFrameBinding(gpointer data) {
    auto* binding = static_cast<FrameBinding*>(data);
    binding->registry->Remove(binding->id);
    delete binding;
}

// The message keeps a copy of the descriptor until it has been sent.
void HandOverChannel(WebKitWebExtension* extension, int hostEnd) {
    GUnixFDList* descriptors = g_unix_fd_list_new();
    if (g_unix_fd_list_append(descriptors, hostEnd, nullptr) >= 0)
        webkit_web_extension_send_message_to_context(
            extension,
            webkit_user_message_new_with_fd_list(kBridgeChannelMessage, nullptr, descriptors),
            nullptr, nullptr, nullptr);
    g_object_unref(descriptors);
}

}  // namespace

CSimpleApp::CSimpleApp(WebKitWebExtension* extension, const std::string& resourceFolder,
                       const std::vector<std::string>& consoleOrigins)
    : m_consoleOrigins(consoleOrigins),
      m_link([extension](int hostEnd) { HandOverChannel(extension, hostEnd); },
             [extension] {
                 webkit_web_extension_send_message_to_context(
                     extension, webkit_user_message_new(kNewOrderAnnouncement, nullptr), nullptr,
                     nullptr, nullptr);
             }) {
    SetNotificationSoundFolder(resourceFolder);
    // The first new order must not wait for GStreamer's start.
    PrepareNotificationSound(kNewOrderSound);
}

void CSimpleApp::Attach() {
    g_signal_connect(webkit_script_world_get_default(), "window-object-cleared",
                     G_CALLBACK(&CSimpleApp::OnWindowObjectCleared), this);
}

void CSimpleApp::OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame,
                                       gpointer self) {
    static_cast<CSimpleApp*>(self)->BindFrame(world, frame);
}

void CSimpleApp::BindFrame(WebKitScriptWorld* world, WebKitFrame* frame) {
    // The previous document's handler goes first, whatever the new one gets.
    g_object_set_qdata(G_OBJECT(frame), FrameBindingQuark(), nullptr);
    // The bridge can end the host, so only documents of the console's own
    // origin get it, never a third-party frame, pop-up or sandboxed document.
    const std::string origin = DocumentOrigin(frame);
    if (!IsConsoleOrigin(origin, m_consoleOrigins)) return;
    LockDocumentDomain(frame, world, origin);
    const CHandlerRegistry::Id id = m_handlers.Add(std::make_unique<CSimpleV8Handler>(m_link));
    g_object_set_qdata_full(G_OBJECT(frame), FrameBindingQuark(), new FrameBinding{&m_handlers, id},
                            ReleaseFrameBinding);
    InstallPageFunction(frame, world, m_handlers, id);
}

// Called once by the engine when it loads the module into a web process, with
// the data the host passed: its resource folder and the two endpoints'
// origins (empty for an endpoint without one).
extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* userData) {
    const char* resourceFolder = "";
    const char* intranetOrigin = "";
    const char* publicOrigin = "";
    GVariant* data = const_cast<GVariant*>(userData);
    if (data != nullptr && g_variant_is_of_type(data, G_VARIANT_TYPE("(sss)")))
        g_variant_get(data, "(&s&s&s)", &resourceFolder, &intranetOrigin, &publicOrigin);
    // Never destroyed: frames, and with them handlers, live until the process
    // ends, and tearing down the sound player during exit gains nothing.
    auto* app = new CSimpleApp(extension, resourceFolder, {intranetOrigin, publicOrigin});
    app->Attach();
}

#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>
#include <vector>

#include "web-extension/ChannelHostLink.h"
#include "web-extension/HandlerRegistry.h"

// The web process side of the bridge: gives every document whose own origin is
// one of the service endpoints' its own page function and handler.
class CSimpleApp {
public:
    // `resourceFolder` is the host's resource folder, which holds the sounds.
    // `extension` carries the bridge channel and announcements to the host.
    CSimpleApp(WebKitWebExtension* extension, const std::string& resourceFolder,
               const std::vector<std::string>& consoleOrigins);
    CSimpleApp(const CSimpleApp&) = delete;
    CSimpleApp& operator=(const CSimpleApp&) = delete;

    // Starts watching new window objects in the pages' own script world.
    void Attach();

private:
    static void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                      WebKitFrame* frame, gpointer self);
    void BindFrame(WebKitScriptWorld* world, WebKitFrame* frame);

    std::vector<std::string> m_consoleOrigins;
    ChannelHostLink m_link;
    CHandlerRegistry m_handlers;
};

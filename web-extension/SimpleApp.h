#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>
#include <vector>

#include "web-extension/HandlerRegistry.h"
#include "web-extension/X11BridgeHostLink.h"

// The web process side of the bridge: gives every document whose own origin is
// one of the service endpoints' its own page function and handler.
class CSimpleApp {
public:
    // `resourceFolder` is the host's resource folder, which holds the sounds.
    // `extension` carries announcements to the host process; `hostMark` is
    // the host window's mark and the credential of every request to it.
    CSimpleApp(WebKitWebExtension* extension, const std::string& resourceFolder,
               const std::string& hostMark, const std::vector<std::string>& endpointUrls);
    CSimpleApp(const CSimpleApp&) = delete;
    CSimpleApp& operator=(const CSimpleApp&) = delete;

    // Starts watching new window objects in the pages' own script world.
    void Attach();

private:
    static void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage* page,
                                      WebKitFrame* frame, gpointer self);
    void BindFrame(WebKitScriptWorld* world, WebKitFrame* frame);

    std::vector<std::string> m_endpointUrls;
    X11BridgeHostLink m_link;
    CHandlerRegistry m_handlers;
};

#pragma once

#include <cstddef>
#include <string>

#include "web-extension/BridgeHostLink.h"

// The name under which pages find the bridge function.
constexpr const char* kBridgeFunctionName = "b2c";

// The new-order sound's file in the resource folder.
constexpr const char* kNewOrderSound = "freshorder.mp3";

// The handler behind one frame's page function: notifications are played here,
// every other bridge message goes to the host window.
class CSimpleV8Handler {
public:
    // `link` is shared by all handlers of the process and outlives them.
    explicit CSimpleV8Handler(BridgeHostLink& link);
    // Stops and frees the process's notification sound if this handler started
    // it: an alert stops with its own page, never because another frame went.
    ~CSimpleV8Handler();
    CSimpleV8Handler(const CSimpleV8Handler&) = delete;
    CSimpleV8Handler& operator=(const CSimpleV8Handler&) = delete;

    // One call of the page function `name` with `argumentCount` arguments;
    // `text` is the UTF-8 text of the only argument when that is a string, else
    // null. True when the call carried a bridge message. Calls that are not
    // bridge messages do nothing at all.
    bool Execute(const std::string& name, size_t argumentCount, const std::string* text);

private:
    void ForwardToHost(const std::string& text);

    BridgeHostLink& m_link;
};

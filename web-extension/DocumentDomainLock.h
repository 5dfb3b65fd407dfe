#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>

// Keeps `document.domain` of the console's documents as the engine set it:
// in `world` of `frame`, whose document is of the console's `origin`, the
// setter becomes one that changes nothing and traces what was asked. A
// document that could relax its domain would share its window, `b2c`
// included, with every sibling subdomain that relaxes its own to match.
// Installed before the document's first script, on the prototype and not
// configurable, so no script of the console's origin (in this frame or a
// frame it creates) finds the engine's setter any more.
void LockDocumentDomain(WebKitFrame* frame, WebKitScriptWorld* world, const std::string& origin);

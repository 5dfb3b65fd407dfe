#pragma once

#include <webkit2/webkit-web-extension.h>

#include "web-extension/HandlerRegistry.h"

// Sets the page function on the window object of `frame` in `world`: an
// ordinary property that the page may overwrite, delete and enumerate. Each
// call looks its handler up by `id` in `registry` and does nothing once the
// handler is gone; the page always gets undefined back and never an exception.
void InstallPageFunction(WebKitFrame* frame, WebKitScriptWorld* world, CHandlerRegistry& registry,
                         CHandlerRegistry::Id id);

#pragma once

#include <webkit2/webkit-web-extension.h>

#include <string>

// The origin of the document `frame` shows now, as its self.origin serialises
// it ("null" when opaque), or empty when it cannot be read. A frame's URI is
// not its document's origin: while a new frame still holds its first blank
// document, the URI names where it is going and the document belongs to
// whoever created the frame.
std::string DocumentOrigin(WebKitFrame* frame);

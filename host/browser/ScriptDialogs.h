#pragma once

#include <webkit2/webkit2.h>

// A page's alert(), confirm(), prompt() and leave-page question in a dialog of
// the window that shows the page, titled as that window is (the operator knows
// the console by its title; the engine's own says "JavaScript - <address>"),
// with the buttons in the operator's language.
void ShowScriptDialogsAsTheWindow(WebKitWebView* view);

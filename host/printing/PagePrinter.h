#pragma once

#include <webkit2/webkit2.h>

// Printing through the engine's print dialog. "Print to File" suggests the
// user's Documents folder (else home), named after the page, never a file
// that exists; the process's own folder is the executable's, where nothing
// printed belongs. The operator's other choices carry over to the next print.

// Runs the print dialog for `view`'s page over its window once the current
// event is done (the dialog runs a main loop of its own).
void PrintPage(WebKitWebView* view);

// Prints that `view`'s pages ask for (window.print()) get the same settings.
void PrintWhenPageAsks(WebKitWebView* view);

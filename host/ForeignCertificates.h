#pragma once

#include <webkit2/webkit2.h>

#include "host/ServiceEndpoints.h"

// The administrator's CA file vouches for the console's own origins (scheme,
// host and port of the two endpoints) and nothing else: a page of any other
// origin whose certificate the system does not trust fails as the engine
// fails it, whoever sent the operator there (a console link, the console's
// own redirect, a pop-up). This traces that failure, a line each, for every
// view; the console keeper checks the console's own certificates.
void TraceForeignCertificateFailures(WebKitWebView* view, const ServiceEndpoints& endpoints);

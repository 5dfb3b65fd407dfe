#pragma once

#include "host/ServiceEndpoints.h"

// The service endpoints this executable was built with (CMake cache variables
// VARNHOLT_INTRANET_URL and VARNHOLT_PUBLIC_URL). Nothing is read at run time,
// except in test builds made with VARNHOLT_TEST_ENDPOINTS, where the
// environment variables of the same names replace them and
// VARNHOLT_LOAD_DEADLINE_SECONDS sets the console's load deadline.
ServiceEndpoints BuiltInEndpoints();

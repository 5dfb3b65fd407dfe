#include "app/Endpoints.h"

#include <cstdlib>

namespace {

std::string Endpoint([[maybe_unused]] const char* variable, const char* builtIn) {
#ifdef VARNHOLT_TEST_ENDPOINTS
    // Test servers listen on ports the system picks, known only at run time.
    if (const char* value = getenv(variable)) return value;
#endif
    return builtIn;
}

}  // namespace

ServiceEndpoints BuiltInEndpoints() {
    ServiceEndpoints endpoints{Endpoint("VARNHOLT_INTRANET_URL", VARNHOLT_INTRANET_URL),
                               Endpoint("VARNHOLT_PUBLIC_URL", VARNHOLT_PUBLIC_URL)};
#ifdef VARNHOLT_TEST_ENDPOINTS
    // Tests of a console that outlives the load deadline need not wait a minute each.
    if (const char* seconds = getenv("VARNHOLT_LOAD_DEADLINE_SECONDS"))
        endpoints.loadDeadlineSeconds = atoi(seconds);
#endif
    return endpoints;
}

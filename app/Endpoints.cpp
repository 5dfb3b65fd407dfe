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
    return {Endpoint("VARNHOLT_INTRANET_URL", VARNHOLT_INTRANET_URL),
            Endpoint("VARNHOLT_PUBLIC_URL", VARNHOLT_PUBLIC_URL)};
}

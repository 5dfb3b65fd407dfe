#include "app/Endpoints.h"

#ifdef VARNHOLT_TEST_ENDPOINTS
#include <cstdlib>

namespace {

// Test servers listen on ports the system picks, known only at run time.
std::string FromEnvironment(const char* name, const char* builtIn) {
    const char* value = getenv(name);
    return value != nullptr ? value : builtIn;
}

}  // namespace

ServiceEndpoints BuiltInEndpoints() {
    return {FromEnvironment("VARNHOLT_INTRANET_URL", VARNHOLT_INTRANET_URL),
            FromEnvironment("VARNHOLT_PUBLIC_URL", VARNHOLT_PUBLIC_URL)};
}
#else
ServiceEndpoints BuiltInEndpoints() {
    return {VARNHOLT_INTRANET_URL, VARNHOLT_PUBLIC_URL};
}
#endif

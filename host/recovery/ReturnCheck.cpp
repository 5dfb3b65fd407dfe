/*
 * Three stateless yes-or-no rules over error domains, codes and HTTP statuses; a domain or code
 * not named here answers false.
 */
#include "host/recovery/ReturnCheck.h"

#include <gio/gio.h>

#include "host/recovery/SoupTransportErrors.h"

bool ConnectCheckFindsReturn(const std::string& domain, int code) {
    if (domain == "g-resolver-error-quark") return true;
    // Proxy failures (3 and 5) answer false, just as the proxy errors missing from the GIO switch
    // below do.
    if (domain == kSoupTransportDomain) return code == kSoupCantResolve || code == kSoupCantConnect;
    if (domain != "g-io-error-quark") return false;
    switch (code) {
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_HOST_UNREACHABLE:
        case G_IO_ERROR_NETWORK_UNREACHABLE:
        case G_IO_ERROR_HOST_NOT_FOUND:
        case G_IO_ERROR_TIMED_OUT: return true;
    }
    return false;
}

bool HeadCheckWatches(int httpStatus, bool serverAskedToWait) {
    return httpStatus >= 500 && httpStatus <= 599 && !serverAskedToWait;
}

bool HeadAnswerShowsReturn(int status) {
    return status >= 100 && status <= 499;
}

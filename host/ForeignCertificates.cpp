#include "host/ForeignCertificates.h"

#include <optional>
#include <string>
#include <vector>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "host/browser/WebOrigin.h"
#include "protocol/BridgeOrigins.h"
#include "protocol/ProbeTarget.h"

namespace {

gboolean OnTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*, GTlsCertificateFlags errors,
                     gpointer consoleOrigins) {
    const std::string failing = uri != nullptr ? uri : "";
    const std::optional<std::string> origin = WebOrigin(failing);
    if (origin &&
        IsConsoleOrigin(*origin, *static_cast<const std::vector<std::string>*>(consoleOrigins)))
        return FALSE;
    const std::optional<ProbeTarget> server = ProbeTargetOf(failing);
    DebugTrace("Certificate of %s not trusted: flags 0x%x; %s is not the console's\n",
               TraceText(server ? server->host : "").c_str(), static_cast<unsigned>(errors),
               TraceText(failing).c_str());
    // Not handled: the engine's own failure follows.
    return FALSE;
}

void DeleteOrigins(gpointer origins, GClosure*) {
    delete static_cast<std::vector<std::string>*>(origins);
}

}  // namespace

void TraceForeignCertificateFailures(WebKitWebView* view, const ServiceEndpoints& endpoints) {
    g_signal_connect_data(
        view, "load-failed-with-tls-errors", G_CALLBACK(&OnTlsErrors),
        new std::vector<std::string>(WebOrigins({endpoints.intranetUrl, endpoints.publicUrl})),
        &DeleteOrigins, GConnectFlags(0));
}

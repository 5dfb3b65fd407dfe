#include "host/StartupSteps.h"

#include <unistd.h>

#include <chrono>
#include <optional>

#include "host/browser/WebRuntime.h"
#include "host/net/Communication.h"
#include "host/respack/ResourceExtractor.h"
#include "host/respack/Unzipper.h"
#include "protocol/ProbeTarget.h"

namespace {

// No window exists while the probe runs: a peer that accepts and then holds the
// connection open must not hold up start-up, and the connection was made anyway.
constexpr std::chrono::milliseconds kProbeCloseTimeout{500};

}  // namespace

bool ProbeIntranetEndpoint(const std::string& intranetUrl) {
    const std::optional<ProbeTarget> target = ProbeTargetOf(intranetUrl);
    if (!target) return false;
    Communicate::CCommunication probe(0, kProbeCloseTimeout);
    const bool connected = probe.ConnectTo(target->host, target->port);
    probe.Disconnect();
    return connected;
}

const std::string& StartUrl(const ServiceEndpoints& endpoints, bool intranet) {
    return intranet ? endpoints.intranetUrl : endpoints.publicUrl;
}

void UnpackResourcePack(const std::string& exeDir) {
    const std::string archive = exeDir + "/ZURizOdo.zip";
    ExtractResourceToFile("reszip", archive);
    UnzipArchive(archive.c_str());
    unlink(archive.c_str());
}

std::unique_ptr<CWebRuntime> StartBrowser(const std::string& exeDir,
                                          const ServiceEndpoints& endpoints,
                                          const std::string& hostMark, GtkLayout* parent,
                                          const GdkRectangle& bounds,
                                          const std::shared_ptr<CSimpleClient>& client,
                                          const std::string& url) {
    auto runtime =
        std::make_unique<CWebRuntime>(exeDir, endpoints.intranetUrl, endpoints.publicUrl, hostMark);
    runtime->CreateBrowser(parent, bounds, client, url);
    return runtime;
}

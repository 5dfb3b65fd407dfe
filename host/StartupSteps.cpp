#include "host/StartupSteps.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "host/browser/WebRuntime.h"
#include "host/net/Communication.h"
#include "host/respack/ResourceExtractor.h"
#include "host/respack/Unzipper.h"
#include "protocol/FieldSplitter.h"

bool ProbeIntranetEndpoint(const std::string& intranetUrl) {
    const char* rest = strstr(intranetUrl.c_str(), "://");
    if (rest == nullptr) return false;
    rest += 3;
    std::string host;
    std::string port = "80";
    SplitField(rest, ':', 0, 1, host);
    SplitField(rest, ':', 1, 1, port);
    Communicate::CCommunication probe(0, 1000);
    const bool connected = probe.ConnectTo(host, atoi(port.c_str()));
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
                                          const ServiceEndpoints& endpoints, GtkLayout* parent,
                                          const GdkRectangle& bounds,
                                          const std::shared_ptr<CSimpleClient>& client,
                                          const std::string& url) {
    auto runtime =
        std::make_unique<CWebRuntime>(exeDir, endpoints.intranetUrl, endpoints.publicUrl);
    runtime->CreateBrowser(parent, bounds, client, url);
    return runtime;
}

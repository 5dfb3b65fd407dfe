#include "host/StartupSteps.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "host/NotificationOrigins.h"
#include "host/browser/ExtensionFolder.h"
#include "host/browser/WebRuntime.h"
#include "host/net/Communication.h"
#include "host/respack/ResourceExtractor.h"
#include "host/respack/ResourceFolder.h"
#include "host/respack/Unzipper.h"
#include "platform/ProcessInfo.h"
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

HostFolders LocateHostFolders() {
    const std::string exeDir = ExecutableFolder();
    HostFolders folders;
    const std::optional<ExtensionFolderChoice> extension = FindExtensionFolder(exeDir);
    if (extension) {
        folders.extensions = extension->folder;
    } else {
        folders.extensions = InstalledExtensionFolder(exeDir);
        DebugTrace("Web extension not found in %s/web-extension nor %s\n",
                   TraceText(exeDir).c_str(), TraceText(folders.extensions).c_str());
    }
    const char* cacheHome = g_getenv("XDG_CACHE_HOME");
    const ResourceFolderChoice resources = ChooseResourceFolder(
        exeDir, extension && extension->besideExecutable, cacheHome != nullptr ? cacheHome : "",
        g_get_home_dir(), [](const std::string& folder) {
            // Private to the user, as cache folders are made.
            return g_mkdir_with_parents(folder.c_str(), 0700) == 0 &&
                   g_access(folder.c_str(), W_OK | X_OK) == 0;
        });
    folders.resources = resources.folder;
    folders.resourcesWritable = resources.writable;
    if (!resources.writable)
        DebugTrace("No writable resource folder (%s): no caption images, no new-order sound\n",
                   TraceText(resources.folder).c_str());
    return folders;
}

void UnpackResourcePack(const std::string& folder) {
    const std::string archive = folder + "/ZURizOdo." + std::to_string(getpid()) + ".zip";
    ExtractResourceToFile("reszip", archive);
    UnzipArchive(archive.c_str());
    unlink(archive.c_str());
}

std::unique_ptr<CWebRuntime> StartBrowser(const HostFolders& folders,
                                          const ServiceEndpoints& endpoints, GtkLayout* parent,
                                          const GdkRectangle& bounds,
                                          const std::shared_ptr<CSimpleClient>& client,
                                          const std::string& url,
                                          std::function<void(int fd)> onBridgeChannel) {
    auto runtime = std::make_unique<CWebRuntime>(folders.extensions, folders.resources,
                                                 endpoints.intranetUrl, endpoints.publicUrl);
    runtime->OnBridgeChannel(std::move(onBridgeChannel));
    runtime->AllowNotificationsFrom(NotificationOrigins(endpoints));
    runtime->CreateBrowser(parent, bounds, client, url);
    return runtime;
}

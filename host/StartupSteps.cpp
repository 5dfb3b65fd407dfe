/*
 * Carries out the host's start-up steps as free functions that share no state: finding the
 * folders, unpacking the resource pack, choosing the console endpoint and starting the web
 * runtime. The endpoint probe blocks, so its background form wraps it in a GTask: a worker thread
 * connects and the main loop delivers the answer. LocateHostFolders comes first, since the
 * unpacking and the runtime work with the folders it returns.
 */
#include "host/StartupSteps.h"

#include <gio/gio.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <unistd.h>

#include <chrono>
#include <optional>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "host/NotificationOrigins.h"
#include "host/browser/ExtensionFolder.h"
#include "host/browser/PagePainting.h"
#include "host/browser/SandboxProbe.h"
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
    // A URL that yields no host and port counts as unreachable, and with that answer StartUrl
    // picks the public console.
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
        // Even without an extension the field gets a path, the installed tree's, so the trace can
        // name it and the runtime still receives a folder.
        folders.extensions = InstalledExtensionFolder(exeDir);
        DebugTrace("Web extension not found in %s/web-extension nor %s\n",
                   TraceText(exeDir).c_str(), TraceText(folders.extensions).c_str());
    }
    const char* cacheHome = g_getenv("XDG_CACHE_HOME");
    // An unset XDG_CACHE_HOME is passed as an empty string. The lambda accepts a folder that
    // exists or can be made, and that this user can write to and enter.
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
    // In process 4321 the archive is ZURizOdo.4321.zip.
    const std::string archive = folder + "/ZURizOdo." + std::to_string(getpid()) + ".zip";
    ExtractResourceToFile("reszip", archive);
    UnzipArchive(archive.c_str());
    unlink(archive.c_str());
}

namespace {

void ProbeInThread(GTask* task, gpointer, gpointer intranetUrl, GCancellable*) {
    g_task_return_boolean(task, ProbeIntranetEndpoint(static_cast<const char*>(intranetUrl)));
}

// Runs on the main loop. A cancelled task also propagates false, so the error, not the boolean,
// tells a cancellation from an unreachable intranet. The callback allocated for the task is
// deleted on both paths.
void OnProbed(GObject*, GAsyncResult* result, gpointer data) {
    auto* done = static_cast<std::function<void(bool)>*>(data);
    GError* error = nullptr;
    const bool intranet = g_task_propagate_boolean(G_TASK(result), &error);
    // Cancelled: whoever asked may be gone.
    if (error == nullptr)
        (*done)(intranet);
    else
        g_error_free(error);
    delete done;
}

}  // namespace

void ProbeIntranetEndpointInBackground(const std::string& intranetUrl, GCancellable* cancellable,
                                       std::function<void(bool intranet)> done) {
    GTask* task =
        g_task_new(nullptr, cancellable, &OnProbed, new std::function<void(bool)>(std::move(done)));
    // A host closed during a slow probe does not wait for it.
    g_task_set_return_on_cancel(task, TRUE);
    // The task owns a copy of the URL, since a worker still connecting after a cancellation can
    // outlive the caller's string.
    g_task_set_task_data(task, g_strdup(intranetUrl.c_str()), g_free);
    g_task_run_in_thread(task, &ProbeInThread);
    // The running task holds a reference of its own, so the creator's can go here.
    g_object_unref(task);
}

void ChoosePagePaintingBeforeThreads() {
    ChoosePagePainting();
}

void StartSandboxProbeBeforeToolkit() {
    StartSandboxProbe();
}

std::unique_ptr<CWebRuntime> StartWebRuntime(const HostFolders& folders,
                                             const ServiceEndpoints& endpoints,
                                             std::function<void(int fd)> onBridgeChannel) {
    // The sandbox shows the web processes the resource folder only if it exists
    // when the runtime starts; the unpacking may still be filling it.
    if (folders.resourcesWritable) g_mkdir((folders.resources + "/ZURizOdo").c_str(), 0777);
    auto runtime = std::make_unique<CWebRuntime>(folders.extensions, folders.resources,
                                                 endpoints.intranetUrl, endpoints.publicUrl);
    // Both settings precede StartWebProcess, so the channel handler is in place when the first web
    // process hands its channel over.
    runtime->OnBridgeChannel(std::move(onBridgeChannel));
    runtime->AllowNotificationsFrom(NotificationOrigins(endpoints));
    runtime->StartWebProcess();
    return runtime;
}

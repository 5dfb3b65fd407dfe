#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "host/ServiceEndpoints.h"

class CWebRuntime;

// The start-up steps that the host window's initialisation runs. None reports
// failure to its caller beyond its result: a failed step shows only as a
// missing feature.

// Probes the host and port of the intranet URL with a TCP connect (name lookup
// included, bounded by the probe's connect deadline) and a graceful close of at
// most half a second; true when the connection was made, whether or not the
// peer closed in time.
bool ProbeIntranetEndpoint(const std::string& intranetUrl);

// The URL the browser starts with.
const std::string& StartUrl(const ServiceEndpoints& endpoints, bool intranet);

// The folders the host works with, found from the running executable's own
// location so that the same executable runs from the build tree, a portable
// copy, or an installed tree under any prefix.
struct HostFolders {
    std::string extensions;  // the web process extension's folder
    std::string resources;   // holds ZURizOdo/, whether or not it could be written
    bool resourcesWritable = false;
};

// Finds the extension and the resource folder (host/browser/ExtensionFolder.h,
// host/respack/ResourceFolder.h), making the per-user cache folder when it is
// the one. One trace line when there is no extension, one when no folder
// takes the resources: the host then runs without the caption images and
// the new-order sound.
HostFolders LocateHostFolders();

// Writes the embedded resource pack to `folder`/ZURizOdo.<process id>.zip,
// unpacks it beside it and removes the archive. Files of an earlier start stay
// when it fails. The archive's name is the process's own, so hosts that share a
// portable folder (two users' sessions) never take each other's archive away.
void UnpackResourcePack(const std::string& folder);

// Runs ProbeIntranetEndpoint on a worker thread; `done` gets its answer on
// the main loop. Once `cancellable` is cancelled, `done` is not called.
void ProbeIntranetEndpointInBackground(const std::string& intranetUrl, GCancellable* cancellable,
                                       std::function<void(bool intranet)> done);

// Chooses how the engine rasterises page tiles (host/browser/PagePainting.h)
// in the environment the web processes inherit; called while the host still
// runs one thread, before the sandbox's trial run starts another.
void ChoosePagePaintingBeforeThreads();

// Starts the web-process sandbox's trial run (host/browser/SandboxProbe.h) on
// a thread of its own; called before the toolkit starts, it overlaps it.
void StartSandboxProbeBeforeToolkit();

// Starts the web runtime and its first web process. The web processes get the
// page bridge for the endpoints' origins and hand their bridge channels to
// `onBridgeChannel`.
std::unique_ptr<CWebRuntime> StartWebRuntime(const HostFolders& folders,
                                             const ServiceEndpoints& endpoints,
                                             std::function<void(int fd)> onBridgeChannel);

/*
 * Test-runs the sandbox launcher at most once and keeps the outcome in a shared future.
 * StartSandboxProbe puts RunLauncher on a thread; SandboxUnavailableReason starts it if need be,
 * then blocks until the answer is there. Make the first calls from one thread, since testing and
 * setting the future takes no lock.
 */
#include "host/browser/SandboxProbe.h"

#include <glib.h>
#include <sys/wait.h>

#include <future>

namespace {

// Where the distribution's engine runs them from; it does not look elsewhere.
constexpr const char* kLauncher = "/usr/bin/bwrap";
constexpr const char* kBusProxy = "/usr/bin/xdg-dbus-proxy";

std::string FirstLine(const char* text) {
    const std::string all = text != nullptr ? text : "";
    // Without a newline, find gives npos and substr keeps the whole text.
    return all.substr(0, all.find('\n'));
}

std::optional<std::string> RunLauncher() {
    for (const char* program : {kLauncher, kBusProxy}) {
        if (!g_file_test(program, G_FILE_TEST_IS_EXECUTABLE))
            return std::string(program) + " is not installed";
    }
    // Run by another user than root, these need user namespaces as well,
    // which many kernels and container policies refuse.
    const char* argv[] = {kLauncher,
                          "--die-with-parent",
                          "--unshare-pid",
                          "--unshare-uts",
                          "--unshare-net",
                          "--unshare-ipc",
                          "--ro-bind",
                          "/",
                          "/",
                          "--proc",
                          "/proc",
                          "--dev",
                          "/dev",
                          "--tmpfs",
                          "/tmp",
                          "true",
                          nullptr};
    gchar* errors = nullptr;
    gint status = 0;
    GError* error = nullptr;
    // False means the launcher could not be started; a launcher that ran and failed shows in
    // `status` instead.
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL,
                      nullptr, nullptr, nullptr, &errors, &status, &error)) {
        const std::string reason = error->message;
        g_error_free(error);
        return reason;
    }
    std::optional<std::string> reason;
    // `status` is the raw wait status, so a silent exit with code 1 is reported as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        reason = FirstLine(errors);
        if (reason->empty())
            reason = std::string(kLauncher) + " failed with status " + std::to_string(status);
    }
    g_free(errors);
    return reason;
}

std::shared_future<std::optional<std::string>>& Probe() {
    // Invalid until a run is assigned, which marks "not started"; being shared, it lets get() be
    // called repeatedly.
    static std::shared_future<std::optional<std::string>> probe;
    return probe;
}

}  // namespace

void StartSandboxProbe() {
    // Without launch::async the run could be deferred until get(), and nothing would overlap.
    if (!Probe().valid()) Probe() = std::async(std::launch::async, RunLauncher).share();
}

std::optional<std::string> SandboxUnavailableReason() {
    StartSandboxProbe();
    return Probe().get();
}

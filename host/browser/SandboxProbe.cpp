/*
 * Finds out whether bubblewrap can build a sandbox here by letting it run `true` and turning a
 * failure into one line of text. A single shared future holds the general answer: the first call
 * starts the run on its own thread, and later calls read the same result. The socket check
 * launches afresh each time and blocks its caller until the launcher ends.
 */
#include "host/browser/SandboxProbe.h"

#include <glib.h>
#include <sys/wait.h>

#include <future>
#include <vector>

namespace {

// Where the distribution's engine runs them from; it does not look elsewhere.
constexpr const char* kLauncher = "/usr/bin/bwrap";
constexpr const char* kBusProxy = "/usr/bin/xdg-dbus-proxy";

std::string FirstLine(const char* text) {
    const std::string all = text != nullptr ? text : "";
    return all.substr(0, all.find('\n'));
}

// Why `bwrap` with `arguments` (then `true`) fails here; nothing when it runs.
std::optional<std::string> RunLauncher(const std::vector<std::string>& arguments) {
    for (const char* program : {kLauncher, kBusProxy}) {
        if (!g_file_test(program, G_FILE_TEST_IS_EXECUTABLE))
            return std::string(program) + " is not installed";
    }
    // These pointers borrow the strings in `arguments`, which must stay unchanged until the spawn
    // returns; the null ends the list.
    std::vector<const char*> argv = {kLauncher};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back("true");
    argv.push_back(nullptr);
    gchar* errors = nullptr;
    gint status = 0;
    GError* error = nullptr;
    if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv.data()), nullptr,
                      G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr, nullptr, &errors, &status,
                      &error)) {
        const std::string reason = error->message;
        g_error_free(error);
        return reason;
    }
    std::optional<std::string> reason;
    // Death by a signal counts as failure too. The status is the raw wait status, so a silent exit
    // with code 1 is reported as 256.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        reason = FirstLine(errors);
        if (reason->empty())
            reason = std::string(kLauncher) + " failed with status " + std::to_string(status);
    }
    g_free(errors);
    return reason;
}

std::optional<std::string> RunSandboxLauncher() {
    // Run by another user than root, these need user namespaces as well,
    // which many kernels and container policies refuse.
    return RunLauncher({"--die-with-parent", "--unshare-pid", "--unshare-uts", "--unshare-net",
                        "--unshare-ipc", "--ro-bind", "/", "/", "--proc", "/proc", "--dev", "/dev",
                        "--tmpfs", "/tmp"});
}

std::shared_future<std::optional<std::string>>& Probe() {
    static std::shared_future<std::optional<std::string>> probe;
    return probe;
}

}  // namespace

void StartSandboxProbe() {
    // The future is invalid only until the first run is stored. Nothing locks this test, so first
    // calls must not overlap.
    if (!Probe().valid()) Probe() = std::async(std::launch::async, RunSandboxLauncher).share();
}

std::optional<std::string> SandboxUnavailableReason() {
    StartSandboxProbe();
    return Probe().get();
}

std::optional<std::string> SocketInFolderBindFault(const std::string& folder,
                                                   const std::string& socket) {
    return RunLauncher({"--ro-bind", "/", "/", "--bind", folder, folder, "--bind", socket, socket});
}

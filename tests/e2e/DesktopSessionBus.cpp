/*
 * Runs a private dbus-daemon as a child process and asks it about the accessibility bus. The
 * constructor forks the daemon and reads its address through a pipe; each query then opens
 * connections of its own and drops them before it returns. Finding the registered applications
 * takes two hops: the session bus gives the accessibility bus's address, and that second bus gives
 * the names and then their process ids. A query that fails yields an empty or shorter result, not
 * an error.
 */
#include "tests/e2e/DesktopSessionBus.h"

#include <X11/Xlib.h>
#include <gio/gio.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/e2e/BusAddress.h"

namespace {

// The limit holds for one call. AccessibleApplications makes one per application after two others,
// so its total wait can be several times this.
constexpr int kCallTimeoutMs = 10000;

// The reply of a method call on `bus`, or null.
GVariant* Call(GDBusConnection* bus, const char* destination, const char* path,
               const char* interface, const char* method, GVariant* parameters,
               const char* replyType) {
    return g_dbus_connection_call_sync(bus, destination, path, interface, method, parameters,
                                       G_VARIANT_TYPE(replyType), G_DBUS_CALL_FLAGS_NONE,
                                       kCallTimeoutMs, nullptr, nullptr);
}

// The message bus flag makes GIO say Hello and get a unique name, which a bus demands before it
// routes other calls. Null on failure; otherwise the caller owns the reference.
GDBusConnection* Connect(const std::string& address) {
    return g_dbus_connection_new_for_address_sync(
        address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
}

}  // namespace

DesktopSessionBus::DesktopSessionBus(const std::string& runtimeFolder) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe for the bus address");
    m_daemon = fork();
    if (m_daemon == 0) {
        // A group of its own, numbered as the daemon's pid, lets the destructor signal the
        // services the daemon starts as well.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setenv("XDG_RUNTIME_DIR", runtimeFolder.c_str(), 1);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--print-address=1",
               static_cast<char*>(nullptr));
        // Reached only when exec fails; _exit keeps the child from running the parent's exit
        // handlers or flushing its copied buffers.
        _exit(127);
    }
    // While the parent held this end open, a daemon that died before printing would never give end
    // of file on the read end.
    close(out[1]);
    m_address = ReadBusAddress(out[0]);
}

DesktopSessionBus::~DesktopSessionBus() {
    if (m_daemon <= 0) return;
    // The negative pid addresses the whole group; waitpid then reaps the daemon alone.
    kill(-m_daemon, SIGTERM);
    waitpid(m_daemon, nullptr, 0);
    // The accessibility bus named itself on the display; later hosts there
    // must not look for it.
    if (Display* display = XOpenDisplay(nullptr)) {
        XDeleteProperty(display, DefaultRootWindow(display),
                        XInternAtom(display, "AT_SPI_BUS", False));
        XCloseDisplay(display);
    }
}

std::string DesktopSessionBus::AccessibilityBusAddress() const {
    GDBusConnection* bus = Connect(m_address);
    if (bus == nullptr) return "";
    std::string address;
    if (GVariant* reply = Call(bus, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                               nullptr, "(s)")) {
        const gchar* text = nullptr;
        // "&s" lends a pointer into the reply, so the text is copied before the unref.
        g_variant_get(reply, "(&s)", &text);
        address = text;
        g_variant_unref(reply);
    }
    g_object_unref(bus);
    return address;
}

std::vector<pid_t> DesktopSessionBus::AccessibleApplications() const {
    std::vector<pid_t> pids;
    const std::string address = AccessibilityBusAddress();
    GDBusConnection* bus = address.empty() ? nullptr : Connect(address);
    if (bus == nullptr) return pids;
    if (GVariant* children = Call(bus, "org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root",
                                  "org.a11y.atspi.Accessible", "GetChildren", nullptr, "(a(so))")) {
        GVariantIter* iter = nullptr;
        g_variant_get(children, "(a(so))", &iter);
        const gchar* name = nullptr;
        const gchar* path = nullptr;
        while (g_variant_iter_loop(iter, "(&s&o)", &name, &path)) {
            // An application that left the bus since GetChildren gives no reply here and is
            // skipped.
            if (GVariant* pid = Call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                     "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                     g_variant_new("(s)", name), "(u)")) {
                guint32 value = 0;
                g_variant_get(pid, "(u)", &value);
                pids.push_back(static_cast<pid_t>(value));
                g_variant_unref(pid);
            }
        }
        g_variant_iter_free(iter);
        g_variant_unref(children);
    }
    g_object_unref(bus);
    return pids;
}

/*
 * Runs a private dbus-daemon as a child process and, if asked, answers the desktop notification
 * interface on it from a thread with a GLib main context of its own. The constructor blocks until
 * it has read the bus address and, when serving, until the name request is over, so a program can
 * be pointed at the bus right after it. Method calls arrive on the loop's thread and append to two
 * lists, which the test's thread copies out under the same mutex. The destructor ends the thread
 * first, then the connection, and the daemon last.
 */
#include "tests/e2e/NotificationService.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <future>
#include <stdexcept>

#include "tests/e2e/BusAddress.h"

namespace {

// A session bus that starts no services: whatever the machine has installed,
// the test decides what answers.
// Its socket lies in the test's folder.
std::string BusConfig(const std::string& folder) {
    // With `unix:dir=` the daemon picks the socket's name itself, so its address is known only
    // from what it prints. The policy lets a client own any name; without it the RequestName call
    // in Serve would be refused.
    return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
           "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">"
           "<busconfig><type>session</type><listen>unix:dir=" +
           folder +
           "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
           "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
           "<allow own=\"*\"/></policy></busconfig>";
}

// GDBus checks the arguments of an incoming call against this description before it calls
// OnMethodCall, so the types here and the format strings there must change together.
constexpr const char* kInterfaceXml =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/>"
    "<arg type='i' direction='in'/><arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/></method>"
    "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
    "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
    "</interface></node>";

}  // namespace

NotificationService::NotificationService(bool serve) {
    const std::string config = m_dir / "bus.conf";
    WriteFile(config, BusConfig(m_dir.path()));
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe for the bus address");
    m_daemon = fork();
    if (m_daemon == 0) {
        // It ends with the test, however the test ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // What the daemon writes to its standard error goes to bus.log in the test's folder, not
        // into the test's own output.
        const int log = open((m_dir / "bus.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(log, STDERR_FILENO);
        close(log);
        // Descriptor 1 becomes the pipe's write end, the one `--print-address=1` names below. The
        // copy is enough, so both originals are closed.
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        // `--nofork` keeps the daemon under the pid that fork returned, the one the destructor
        // signals and waits for.
        execlp("dbus-daemon", "dbus-daemon", ("--config-file=" + config).c_str(), "--nofork",
               "--print-address=1", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit leaves alone the exit handlers and buffered output
        // that the child inherited from the test.
        _exit(127);
    }
    // The parent must drop its write end: otherwise the pipe would never reach end of file if the
    // daemon died without printing an address.
    close(out[1]);
    m_address = ReadBusAddress(out[0]);
    if (!serve) return;

    // The thread holds `ready` by reference, which works because the constructor waits for it
    // before returning. The wait also makes m_loop and m_connection, written by the thread,
    // visible to the test's thread.
    std::promise<void> ready;
    m_thread = std::thread([this, &ready] {
        m_context = g_main_context_new();
        // GDBus delivers an object's calls to the context that is the thread's default when the
        // object is registered. The push therefore comes before Serve; without it the calls would
        // go to the global context, which this loop does not run.
        g_main_context_push_thread_default(m_context);
        m_loop = g_main_loop_new(m_context, FALSE);
        Serve();
        ready.set_value();
        g_main_loop_run(m_loop);
        g_main_context_pop_thread_default(m_context);
    });
    ready.get_future().wait();
}

NotificationService::~NotificationService() {
    // m_loop is set only when the constructor was told to serve; on a bare bus this whole block is
    // skipped.
    if (m_loop != nullptr) {
        g_main_loop_quit(m_loop);
        // Until the join returns, the thread may still be inside OnMethodCall, so the connection
        // and the context are released after it.
        m_thread.join();
        g_main_loop_unref(m_loop);
        if (m_connection != nullptr) {
            g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
            g_object_unref(m_connection);
        }
        g_main_context_unref(m_context);
    }
    if (m_daemon > 0) {
        kill(m_daemon, SIGTERM);
        // Waiting reaps the child, so no zombie is left, and the daemon is gone before m_dir is
        // destroyed.
        waitpid(m_daemon, nullptr, 0);
    }
}

// Runs on the loop's thread. If the connection fails, m_connection stays null and the constructor
// still completes.
void NotificationService::Serve() {
    m_connection = g_dbus_connection_new_for_address_sync(
        m_address.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr);
    if (m_connection == nullptr) return;
    GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterfaceXml, nullptr);
    static const GDBusInterfaceVTable vtable = {
        &NotificationService::OnMethodCall, nullptr, nullptr, {}};
    // The object is registered before the name is requested, so a client that finds the name's
    // owner finds its methods too.
    g_dbus_connection_register_object(m_connection, "/org/freedesktop/Notifications",
                                      node->interfaces[0], &vtable, this, nullptr, nullptr);
    g_dbus_node_info_unref(node);
    GVariant* reply = g_dbus_connection_call_sync(
        m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (reply != nullptr) g_variant_unref(reply);
}

// Runs on the loop's thread. Each branch answers the invocation exactly once: the answer uses up
// the invocation, and a call left without one keeps its caller waiting until it times out.
void NotificationService::OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                       const gchar* method, GVariant* parameters,
                                       GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<NotificationService*>(data);
    if (g_str_equal(method, "GetCapabilities")) {
        const gchar* capabilities[] = {"actions", "body", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
    } else if (g_str_equal(method, "GetServerInformation")) {
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(ssss)", "test", "test", "1", "1.2"));
    } else if (g_str_equal(method, "Notify")) {
        const gchar *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        guint32 replaces = 0;
        gint32 timeout = 0;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        // `&s` yields pointers into `parameters`, which are copied into `shown` and not freed.
        // `as` and `@a{sv}` hand over an iterator and a reference, both released below.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body,
                      &actions, &hints, &timeout);
        Shown shown;
        shown.appName = app;
        shown.icon = icon;
        shown.summary = summary;
        shown.body = body;
        // The list is flat, identifier and label in turn: one action \"default\" labelled \"Open\"
        // becomes two entries.
        const gchar* action = nullptr;
        while (g_variant_iter_loop(actions, "&s", &action)) shown.actions.push_back(action);
        g_variant_iter_free(actions);
        GVariantIter hintIter;
        g_variant_iter_init(&hintIter, hints);
        const gchar* name = nullptr;
        GVariant* value = nullptr;
        // g_variant_iter_loop releases the previous round's value itself, so `value` needs no
        // unref as long as the loop runs to its end.
        while (g_variant_iter_loop(&hintIter, "{&sv}", &name, &value)) {
            // The type is printed where the text alone would not show it: a byte of 2 becomes
            // `byte 0x02`.
            gchar* printed = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)
                                 ? g_variant_dup_string(value, nullptr)
                                 : g_variant_print(value, TRUE);
            shown.hints[name] = printed;
            g_free(printed);
        }
        g_variant_unref(hints);
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            // The id is the entry's place in m_received plus one, so the first is 1 and none is 0.
            // `replaces` plays no part: a replacing call gets an entry and an id of its own.
            shown.id = static_cast<guint32>(self->m_received.size() + 1);
            self->m_received.push_back(shown);
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", shown.id));
    } else if (g_str_equal(method, "CloseNotification")) {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_closed.push_back(id);
        }
        // Sent before the reply on the same connection, so the caller gets the signal first. The
        // id is not compared with those handed out; an unknown one is recorded and signalled as
        // well.
        g_dbus_connection_emit_signal(g_dbus_method_invocation_get_connection(invocation), nullptr,
                                      "/org/freedesktop/Notifications",
                                      "org.freedesktop.Notifications", "NotificationClosed",
                                      g_variant_new("(uu)", id, 3u), nullptr);
        g_dbus_method_invocation_return_value(invocation, nullptr);
    } else {
        g_dbus_method_invocation_return_dbus_error(
            invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

std::vector<NotificationService::Shown> NotificationService::Received() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

std::vector<guint32> NotificationService::Closed() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closed;
}

// Needs the connection that Serve makes, so it is for a service built with `serve` true.
void NotificationService::Click(guint32 id) {
    // As a notification server does: the action, then the notification is gone.
    g_dbus_connection_emit_signal(m_connection, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", id, "default"), nullptr);
    g_dbus_connection_emit_signal(m_connection, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "NotificationClosed",
                                  g_variant_new("(uu)", id, 2u), nullptr);
    // Emitting only queues a signal. The flush blocks until both are written out, so a test can
    // start waiting for their effect at once.
    g_dbus_connection_flush_sync(m_connection, nullptr, nullptr);
}

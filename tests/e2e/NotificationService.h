#pragma once

#include <gio/gio.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

// A session bus of the test's own (dbus-daemon, activating nothing) and, when
// asked, a desktop notification service on it that records what it is asked
// to show and can click one, as the operator clicks a notification.
class NotificationService {
public:
    // `serve`: false leaves the bus without a notification service.
    explicit NotificationService(bool serve = true);
    ~NotificationService();
    NotificationService(const NotificationService&) = delete;
    NotificationService& operator=(const NotificationService&) = delete;

    // "DBUS_SESSION_BUS_ADDRESS=..." for the host's environment.
    std::string Environment() const { return "DBUS_SESSION_BUS_ADDRESS=" + m_address; }

    struct Shown {
        guint32 id = 0;
        std::string appName, icon, summary, body;
        std::vector<std::string> actions;
        // A string hint as it is, any other in GVariant text form.
        std::map<std::string, std::string> hints;
    };
    std::vector<Shown> Received() const;
    // Ids the host asked to close.
    std::vector<guint32> Closed() const;
    // The operator clicks notification `id`.
    void Click(guint32 id);

private:
    void Serve();
    static void OnMethodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                             const gchar* method, GVariant* parameters,
                             GDBusMethodInvocation* invocation, gpointer self);

    TempDir m_dir;
    pid_t m_daemon = -1;
    std::string m_address;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_connection = nullptr;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Shown> m_received;
    std::vector<guint32> m_closed;
};

#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Shows pages' notifications through the desktop's notification service
// (org.freedesktop.Notifications on the session bus) and brings the host
// forward when the operator clicks one. Without a service it says so in the
// trace and closes the notification, so the page learns it is gone. The
// engine's own path gives up for good when the service takes more than a few
// milliseconds to answer its first call, as one started on demand does.
class CDesktopNotifications {
public:
    // `appName`: what the desktop shows them under, with the product's icon;
    // `desktopEntry`: the installed desktop entry's name (without ".desktop"),
    // by which the desktop groups them with the console; `onClicked`: the
    // operator clicked one of them.
    CDesktopNotifications(std::string appName, std::string desktopEntry,
                          std::function<void()> onClicked);
    ~CDesktopNotifications();
    CDesktopNotifications(const CDesktopNotifications&) = delete;
    CDesktopNotifications& operator=(const CDesktopNotifications&) = delete;

    // Shows the notifications of `view`'s pages.
    void Attach(WebKitWebView* view);

private:
    static gboolean OnShow(WebKitWebView*, WebKitNotification* notification, gpointer self);
    static void OnBusReady(GObject*, GAsyncResult* result, gpointer self);
    static void OnNotifyReply(GObject* bus, GAsyncResult* result, gpointer notification);
    static void OnServiceSignal(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar* signal, GVariant* parameters, gpointer self);
    static void OnClosedByPage(WebKitNotification* notification, gpointer self);

    void Send(WebKitNotification* notification);
    void NotShown(WebKitNotification* notification, const std::string& reason);
    // Forgets `id`; the notification it was, or null.
    WebKitNotification* Forget(guint32 id);

    const std::string m_appName;
    const std::string m_desktopEntry;
    std::function<void()> m_onClicked;
    GCancellable* m_cancellable;
    GDBusConnection* m_bus = nullptr;
    bool m_connecting = false;
    guint m_subscription = 0;
    std::vector<WebKitNotification*> m_waiting;      // until the bus is there
    std::map<guint32, WebKitNotification*> m_shown;  // by the service's id
};

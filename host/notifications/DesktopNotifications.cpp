/*
 * Carries a page's notification from the engine to the desktop service over D-Bus, and the
 * service's clicks and closings back to the page. OnShow takes a reference that travels with the
 * notification: through m_waiting until the bus is there, through a NotifyCall while the service
 * answers, then in m_shown under the service's id. Whoever takes it off that path releases it.
 * Connecting and the Notify calls share one cancellable, so their callbacks can tell that the
 * object is gone before they touch it.
 */
#include "host/notifications/DesktopNotifications.h"

#include <utility>

#include "base/DebugTrace.h"
#include "base/Messages.h"
#include "base/TraceText.h"

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// The action a click on the notification itself invokes.
constexpr const char* kDefaultAction = "default";
// Ten seconds, which leaves time for a service that is started on demand by the call itself.
constexpr int kCallTimeoutMs = 10000;
// The name the install rules give the product's icon in the icon theme.
constexpr const char* kIconName = "varnholt";

// What a reply callback needs: the notifications object may be gone by then,
// which the cancellable tells.
struct NotifyCall {
    CDesktopNotifications* self;
    WebKitNotification* notification;
};

}  // namespace

CDesktopNotifications::CDesktopNotifications(std::string appName, std::string desktopEntry,
                                             std::function<void()> onClicked)
    : m_appName(std::move(appName)),
      m_desktopEntry(std::move(desktopEntry)),
      m_onClicked(std::move(onClicked)),
      m_cancellable(g_cancellable_new()) {}

// Cancelling comes first: callbacks still to run then finish with G_IO_ERROR_CANCELLED and leave
// `self` alone. A notification whose Notify call is in flight is in neither container, so
// OnNotifyReply releases that one.
CDesktopNotifications::~CDesktopNotifications() {
    g_cancellable_cancel(m_cancellable);
    g_object_unref(m_cancellable);
    if (m_bus != nullptr) {
        if (m_subscription != 0) g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
        g_object_unref(m_bus);
    }
    for (WebKitNotification* notification : m_waiting) g_object_unref(notification);
    for (const auto& [id, notification] : m_shown) {
        // The page may keep the notification alive after this, so its "closed" signal must no
        // longer lead here.
        g_signal_handlers_disconnect_by_data(notification, this);
        g_object_unref(notification);
    }
}

void CDesktopNotifications::Attach(WebKitWebView* view) {
    g_signal_connect(view, "show-notification", G_CALLBACK(&CDesktopNotifications::OnShow), this);
}

gboolean CDesktopNotifications::OnShow(WebKitWebView*, WebKitNotification* notification,
                                       gpointer data) {
    auto* self = static_cast<CDesktopNotifications*>(data);
    // This reference keeps the notification alive across the asynchronous steps that follow.
    g_object_ref(notification);
    if (self->m_bus != nullptr) {
        self->Send(notification);
        return TRUE;
    }
    self->m_waiting.push_back(notification);
    // One connection attempt serves the whole queue: if three notifications arrive before the bus,
    // the first starts it and the other two only wait.
    if (!self->m_connecting) {
        self->m_connecting = true;
        g_bus_get(G_BUS_TYPE_SESSION, self->m_cancellable, &CDesktopNotifications::OnBusReady,
                  self);
    }
    // TRUE tells the engine that the notification is handled, so its own way of showing it does
    // not run as well.
    return TRUE;
}

void CDesktopNotifications::OnBusReady(GObject*, GAsyncResult* result, gpointer data) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_finish(result, &error);
    // Checked before `data` is used, because after a cancel it points to a destroyed object. With
    // no error set this is simply false.
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(error);
        return;
    }
    auto* self = static_cast<CDesktopNotifications*>(data);
    // Cleared on failure too, so the next notification tries the bus again.
    self->m_connecting = false;
    // The queue is taken over whole, so m_waiting no longer holds references that Send or NotShown
    // now look after.
    std::vector<WebKitNotification*> waiting = std::move(self->m_waiting);
    self->m_waiting.clear();
    if (bus == nullptr) {
        for (WebKitNotification* notification : waiting)
            self->NotShown(notification, std::string("no session bus: ") + error->message);
        g_error_free(error);
        return;
    }
    self->m_bus = bus;
    // No signal name is given, so one handler gets both ActionInvoked and NotificationClosed.
    // Subscribing before the first Send means no signal about these notifications is missed.
    self->m_subscription = g_dbus_connection_signal_subscribe(
        bus, nullptr, kInterface, nullptr, kPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        &CDesktopNotifications::OnServiceSignal, self, nullptr);
    for (WebKitNotification* notification : waiting) self->Send(notification);
}

// Takes over the caller's reference and hands it to OnNotifyReply inside the NotifyCall. The bus
// must be connected.
void CDesktopNotifications::Send(WebKitNotification* notification) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // The list alternates keys and labels: the key comes back in ActionInvoked, the label is for
    // the operator.
    g_variant_builder_add(&actions, "s", kDefaultAction);
    g_variant_builder_add(&actions, "s", Tr("查看"));
    // The desktop groups the notification with the console's launcher entry.
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    if (!m_desktopEntry.empty())
        g_variant_builder_add(&hints, "{sv}", "desktop-entry",
                              g_variant_new_string(m_desktopEntry.c_str()));
    const char* body = webkit_notification_get_body(notification);
    // The 0 after the name replaces no earlier notification, and the final -1 leaves the display
    // time to the service. g_variant_new consumes both builders, so they need no clearing.
    g_dbus_connection_call(m_bus, kService, kPath, kInterface, "Notify",
                           g_variant_new("(susssasa{sv}i)", m_appName.c_str(), 0u, kIconName,
                                         webkit_notification_get_title(notification),
                                         body != nullptr ? body : "", &actions, &hints, -1),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs,
                           m_cancellable, &CDesktopNotifications::OnNotifyReply,
                           new NotifyCall{this, notification});
}

void CDesktopNotifications::OnNotifyReply(GObject* bus, GAsyncResult* result, gpointer data) {
    auto* call = static_cast<NotifyCall*>(data);
    WebKitNotification* notification = call->notification;
    CDesktopNotifications* self = call->self;
    // The call record has done its work on every path below, so it is freed before the first
    // return.
    delete call;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        g_error_free(error);
        // Only the local `notification` may be used here, as `self` is gone.
        g_object_unref(notification);
        return;
    }
    if (reply == nullptr) {
        self->NotShown(notification, error->message);
        g_error_free(error);
        return;
    }
    guint32 id = 0;
    g_variant_get(reply, "(u)", &id);
    g_variant_unref(reply);
    DebugTrace("Notification shown: %s\n",
               TraceText(webkit_notification_get_title(notification)).c_str());
    // The reference passes to m_shown. If the service answers 7, later signals that carry 7 find
    // this notification.
    self->m_shown[id] = notification;
    g_signal_connect(notification, "closed", G_CALLBACK(&CDesktopNotifications::OnClosedByPage),
                     self);
}

// Ends a notification that never reached m_shown. "closed" is not connected yet at this point, so
// closing it here does not call OnClosedByPage.
void CDesktopNotifications::NotShown(WebKitNotification* notification, const std::string& reason) {
    DebugTrace("Notification not shown (%s): %s\n",
               TraceText(webkit_notification_get_title(notification)).c_str(),
               TraceText(reason).c_str());
    webkit_notification_close(notification);
    g_object_unref(notification);
}

// Passes the map's reference to the caller, who must release it. Disconnecting here keeps a
// following webkit_notification_close from coming back through OnClosedByPage.
WebKitNotification* CDesktopNotifications::Forget(guint32 id) {
    const auto found = m_shown.find(id);
    if (found == m_shown.end()) return nullptr;
    WebKitNotification* notification = found->second;
    m_shown.erase(found);
    g_signal_handlers_disconnect_by_data(notification, this);
    return notification;
}

// Signals go out for other programs' notifications too, so an id that is not in m_shown is
// ignored. The type checks keep g_variant_get from reading parameters of another shape.
void CDesktopNotifications::OnServiceSignal(GDBusConnection*, const gchar*, const gchar*,
                                            const gchar*, const gchar* signal, GVariant* parameters,
                                            gpointer data) {
    auto* self = static_cast<CDesktopNotifications*>(data);
    if (g_str_equal(signal, "ActionInvoked") &&
        g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        guint32 id = 0;
        const gchar* action = nullptr;
        // "&s" borrows the string from `parameters`, so it is not freed.
        g_variant_get(parameters, "(u&s)", &id, &action);
        // A click leaves the entry in place; it goes when the service reports the closing.
        const auto found = self->m_shown.find(id);
        if (found == self->m_shown.end()) return;
        DebugTrace("Notification clicked: %s\n",
                   TraceText(webkit_notification_get_title(found->second)).c_str());
        // The page hears of the click too (its notification's click event).
        webkit_notification_clicked(found->second);
        if (self->m_onClicked) self->m_onClicked();
    } else if (g_str_equal(signal, "NotificationClosed") &&
               g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        guint32 id = 0, reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        // Null after OnClosedByPage has already dropped the id, so the service's echo of our own
        // CloseNotification ends here.
        if (WebKitNotification* notification = self->Forget(id)) {
            webkit_notification_close(notification);
            g_object_unref(notification);
        }
    }
}

void CDesktopNotifications::OnClosedByPage(WebKitNotification* notification, gpointer data) {
    auto* self = static_cast<CDesktopNotifications*>(data);
    // The map is keyed by the service's id and the signal brings only the object, hence the search
    // by value.
    for (const auto& [id, shown] : self->m_shown) {
        if (shown != notification) continue;
        // Copied because Forget erases the entry that `id` refers to. The erase also invalidates
        // the loop's iterator, so the function returns right after.
        const guint32 closing = id;
        g_object_unref(self->Forget(closing));
        // Nobody waits for this answer, so it takes no callback and no cancellable.
        g_dbus_connection_call(self->m_bus, kService, kPath, kInterface, "CloseNotification",
                               g_variant_new("(u)", closing), nullptr, G_DBUS_CALL_FLAGS_NONE,
                               kCallTimeoutMs, nullptr, nullptr, nullptr);
        return;
    }
}

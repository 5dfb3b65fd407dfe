#include "host/browser/SimpleClient.h"

#include <utility>

#include "base/DebugTrace.h"
#include "base/TraceText.h"
#include "host/browser/PopupGeometry.h"
#include "host/browser/ScriptDialogs.h"
#include "host/keys/BrowserKeys.h"
#include "host/printing/PagePrinter.h"

namespace {

// The opener window's place and size when the page called window.open().
ScreenRect OpenerWindow(WebKitWebView* opener) {
    ScreenRect window;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(opener));
    if (!GTK_IS_WINDOW(toplevel)) return window;
    gtk_window_get_position(GTK_WINDOW(toplevel), &window.x, &window.y);
    gtk_window_get_size(GTK_WINDOW(toplevel), &window.width, &window.height);
    return window;
}

ScreenRect WorkAreaAround(GtkWidget* window, const ScreenRect& rect) {
    GdkDisplay* display = gtk_widget_get_display(window);
    GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, rect.x + rect.width / 2,
                                                           rect.y + rect.height / 2);
    GdkRectangle area{0, 0, 0, 0};
    if (monitor != nullptr) gdk_monitor_get_workarea(monitor, &area);
    return {area.x, area.y, area.width, area.height};
}

// Only the window manager knows how large its frame is, so the frame is
// brought within the screen once it is there.
gboolean OnPopupMapped(GtkWidget* window, GdkEvent*, gpointer) {
    g_signal_handlers_disconnect_by_func(window, reinterpret_cast<gpointer>(&OnPopupMapped),
                                         nullptr);
    GdkRectangle frame{0, 0, 0, 0};
    gdk_window_get_frame_extents(gtk_widget_get_window(window), &frame);
    const ScreenRect shown{frame.x, frame.y, frame.width, frame.height};
    const ScreenRect kept = KeepWithin(shown, WorkAreaAround(window, shown));
    if (kept == shown) return FALSE;
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(window), &width, &height);
    gtk_window_resize(GTK_WINDOW(window), width - (shown.width - kept.width),
                      height - (shown.height - kept.height));
    gtk_window_move(GTK_WINDOW(window), kept.x, kept.y);
    return FALSE;
}

// What the pop-up's placing needs from the moment the engine asks for it.
struct PopupOpening {
    ScreenRect opener;   // the opener window
    bool geometryAsked;  // the engine's rectangle is the page's wish
};

// The page's window properties are complete once it is ready to show.
void OnPopupReadyToShow(WebKitWebView* view, gpointer data) {
    const auto* opening = static_cast<const PopupOpening*>(data);
    GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GdkRectangle geometry{0, 0, 0, 0};
    webkit_window_properties_get_geometry(webkit_web_view_get_window_properties(view), &geometry);
    const ScreenRect asked =
        opening->geometryAsked ? ScreenRect{geometry.x, geometry.y, geometry.width, geometry.height}
                               : ScreenRect{};
    const ScreenRect placed =
        PlacePopup(asked, opening->opener,
                   WorkAreaAround(window, asked.x != 0 || asked.y != 0 ? asked : opening->opener));
    gtk_window_set_default_size(GTK_WINDOW(window), placed.width, placed.height);
    gtk_window_move(GTK_WINDOW(window), placed.x, placed.y);
    const char* uri = webkit_web_view_get_uri(view);
    DebugTrace("Pop-up %s asked %d,%d size %dx%d; at %d,%d size %dx%d\n",
               TraceText(uri != nullptr ? uri : "").c_str(), asked.x, asked.y, asked.width,
               asked.height, placed.x, placed.y, placed.width, placed.height);
    g_signal_connect(window, "map-event", G_CALLBACK(&OnPopupMapped), nullptr);
    gtk_widget_show_all(window);
}

}  // namespace

CSimpleClient::~CSimpleClient() {
    if (m_browser != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(m_browser), reinterpret_cast<gpointer*>(&m_browser));
}

void CSimpleClient::OnEveryView(std::function<void(WebKitWebView*)> hook) {
    m_viewHooks.push_back(std::move(hook));
}

void CSimpleClient::OnAfterCreated(WebKitWebView* view) {
    // The size handler places the host's view; a pop-up must not take its place.
    if (m_browser == nullptr) {
        m_browser = view;
        g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&m_browser));
    }
    g_signal_connect(view, "create", G_CALLBACK(&CSimpleClient::OnCreatePopup), this);
    PrintWhenPageAsks(view);
    ShowScriptDialogsAsTheWindow(view);
    HandleHistoryKeysInPage(view);
    for (const auto& hook : m_viewHooks) hook(view);
}

GtkWidget* CSimpleClient::OnCreatePopup(WebKitWebView* opener, WebKitNavigationAction* action,
                                        gpointer self) {
    // A related view shares the opener's web process, so window.open() keeps its
    // opener and the page's script context rules.
    GtkWidget* view = webkit_web_view_new_with_related_view(opener);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* openerWindow = gtk_widget_get_toplevel(GTK_WIDGET(opener));
    if (GTK_IS_WINDOW(openerWindow)) {
        gtk_window_set_transient_for(GTK_WINDOW(window), GTK_WINDOW(openerWindow));
        gtk_window_set_destroy_with_parent(GTK_WINDOW(window), TRUE);
        gtk_window_set_icon(GTK_WINDOW(window), gtk_window_get_icon(GTK_WINDOW(openerWindow)));
    }
    // Keys the pop-up's page passes on reach the box, as the host's reach its layout.
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_box_pack_start(GTK_BOX(box), view, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(window), box);
    HandleBrowserKeys(box, WEBKIT_WEB_VIEW(view));
    const bool geometryAsked = GeometryAskedByPage(
        webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_OTHER,
        webkit_navigation_action_is_user_gesture(action));
    g_signal_connect_data(
        view, "ready-to-show", G_CALLBACK(&OnPopupReadyToShow),
        new PopupOpening{OpenerWindow(opener), geometryAsked},
        +[](gpointer opening, GClosure*) { delete static_cast<PopupOpening*>(opening); },
        GConnectFlags(0));
    g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
    g_object_bind_property(view, "title", window, "title", G_BINDING_DEFAULT);
    static_cast<CSimpleClient*>(self)->OnAfterCreated(WEBKIT_WEB_VIEW(view));
    return view;
}

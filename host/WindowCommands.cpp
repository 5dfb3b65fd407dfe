#include "host/WindowCommands.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

#include <optional>

#include "host/geometry/SystemCommands.h"
#include "platform/HostMark.h"

namespace {

std::optional<GdkWindowEdge> ResizeEdge(unsigned sizeEdge) {
    switch (sizeEdge) {
        case WMSZ_LEFT: return GDK_WINDOW_EDGE_WEST;
        case WMSZ_RIGHT: return GDK_WINDOW_EDGE_EAST;
        case WMSZ_TOP: return GDK_WINDOW_EDGE_NORTH;
        case WMSZ_TOPLEFT: return GDK_WINDOW_EDGE_NORTH_WEST;
        case WMSZ_TOPRIGHT: return GDK_WINDOW_EDGE_NORTH_EAST;
        case WMSZ_BOTTOM: return GDK_WINDOW_EDGE_SOUTH;
        case WMSZ_BOTTOMLEFT: return GDK_WINDOW_EDGE_SOUTH_WEST;
        case WMSZ_BOTTOMRIGHT: return GDK_WINDOW_EDGE_SOUTH_EAST;
        default: return std::nullopt;
    }
}

}  // namespace

void CarryOutWindowCommand(GtkWindow* window, unsigned command, int x, int y,
                           GdkWindowState state) {
    // The low four bits are masked off because a resize carries its edge there: SC_SIZE +
    // WMSZ_LEFT matches SC_SIZE here and gives GDK_WINDOW_EDGE_WEST below.
    switch (command & 0xFFF0) {
        case SC_MINIMIZE: gtk_window_iconify(window); break;
        case SC_MAXIMIZE:
            // Maximising a minimised window shows it again, maximised.
            if (state & GDK_WINDOW_STATE_ICONIFIED) gtk_window_deiconify(window);
            gtk_window_maximize(window);
            break;
        case SC_RESTORE:
            // The two tests are independent, so a window both minimised and maximised loses both
            // states in one restore.
            if (state & GDK_WINDOW_STATE_ICONIFIED) gtk_window_deiconify(window);
            if (state & GDK_WINDOW_STATE_MAXIMIZED) gtk_window_unmaximize(window);
            break;
        case SC_CLOSE: gtk_window_close(window); break;
        case SC_MOVE:
            gtk_window_begin_move_drag(window, 1, x, y, gtk_get_current_event_time());
            break;
        case SC_SIZE:
            // A size command without a known edge starts no drag.
            if (auto edge = ResizeEdge(command & 0xF))
                gtk_window_begin_resize_drag(window, *edge, 1, x, y, gtk_get_current_event_time());
            break;
        default: break;
    }
}

void PresentWindow(GtkWindow* window) {
    gtk_window_deiconify(window);
    GdkWindow* gdkWindow = gtk_widget_get_window(GTK_WIDGET(window));
    // X11 window managers refuse focus to a request without a recent time.
    if (gdkWindow != nullptr && GDK_IS_X11_WINDOW(gdkWindow))
        gtk_window_present_with_time(window, gdk_x11_get_server_time(gdkWindow));
    else
        gtk_window_present(window);
}

void AnnounceHostWindow(GtkWidget* window, const std::string& mark) {
    GdkWindow* gdkWindow = gtk_widget_get_window(window);
    if (GDK_IS_X11_WINDOW(gdkWindow))
        SetHostMark(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), mark);
    // Undecorated, the window would ask a Wayland compositor to decorate it
    // (sway and KWin draw their title bar above the caption strip): it says
    // it decorates itself, before it is first shown.
    if (GDK_IS_WAYLAND_WINDOW(gdkWindow)) gdk_wayland_window_announce_csd(gdkWindow);
}

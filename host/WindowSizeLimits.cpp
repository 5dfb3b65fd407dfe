#include "host/WindowSizeLimits.h"

void ApplyMinimumSize(GtkWidget* widget, const Rect& fallbackWorkArea, GdkWindowState knownState,
                      bool maximizing, WindowSize& given) {
    GdkWindow* window = gtk_widget_get_window(widget);
    // The window system's state, which the state signal may not have told yet.
    const GdkWindowState state = window != nullptr ? gdk_window_get_state(window) : knownState;
    const bool sizedByDesktop =
        maximizing || (state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) != 0;
    Rect workArea = fallbackWorkArea;
    if (GdkMonitor* monitor = window != nullptr ? gdk_display_get_monitor_at_window(
                                                      gtk_widget_get_display(widget), window)
                                                : nullptr) {
        GdkRectangle area{};
        gdk_monitor_get_workarea(monitor, &area);
        workArea = {area.x, area.y, area.x + area.width, area.y + area.height};
    }
    const WindowSize minimum = MinimumSize(workArea, sizedByDesktop);
    if (minimum == given) return;
    // The desktop sized the window while the minimum held (a tiling compositor
    // tiles it, a keyboard shortcut maximises it): the toolkit has enlarged it
    // to the minimum. Asked again, the desktop sends its size again.
    const bool askAgain = sizedByDesktop && !maximizing && given.width > 0;
    given = minimum;
    GdkGeometry limits{};
    limits.min_width = minimum.width;
    limits.min_height = minimum.height;
    gtk_window_set_geometry_hints(GTK_WINDOW(widget), nullptr, &limits, GDK_HINT_MIN_SIZE);
    // The toolkit passes its hints on at its next layout; a maximise request
    // that follows must already find the window system with these.
    if (window != nullptr) gdk_window_set_geometry_hints(window, &limits, GDK_HINT_MIN_SIZE);
    if (!askAgain) return;
    if (state & GDK_WINDOW_STATE_FULLSCREEN)
        gtk_window_fullscreen(GTK_WINDOW(widget));
    else
        gtk_window_maximize(GTK_WINDOW(widget));
}

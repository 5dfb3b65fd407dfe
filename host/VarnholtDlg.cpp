#include "host/VarnholtDlg.h"

#include <gdk/gdkx.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/DebugTrace.h"
#include "app/Endpoints.h"
#include "app/VarnholtApp.h"
#include "bridge/BridgeCodec.h"
#include "bridge/HostCommand.h"
#include "browser/SimpleClient.h"
#include "browser/WebRuntime.h"
#include "host/AboutDlg.h"
#include "host/CaptionGeometry.h"
#include "host/CaptionPainter.h"
#include "host/HitTest.h"
#include "host/HostWindowTitle.h"
#include "host/SystemCommands.h"
#include "host/WindowMenu.h"
#include "net/Communication.h"
#include "net/FieldSplitter.h"
#include "platform/CopyDataTransport.h"
#include "platform/ProcessInfo.h"
#include "respack/EmbeddedResource.h"
#include "respack/ResourceExtractor.h"
#include "respack/Unzipper.h"

namespace {

// The X window includes the 1-pixel system border around the client area.
constexpr int kSystemBorder = 1;

GdkPixbuf* LoadIcon() {
    EmbeddedResource icon{};
    if (!FindEmbeddedResource("128", "PNG", &icon)) return nullptr;
    GInputStream* stream = g_memory_input_stream_new_from_data(icon.data, icon.size, nullptr);
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr);
    g_object_unref(stream);
    return pixbuf;
}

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

const char* CursorName(int hit) {
    switch (hit) {
        case HTLEFT: return "w-resize";
        case HTRIGHT: return "e-resize";
        case HTTOP: return "n-resize";
        case HTBOTTOM: return "s-resize";
        case HTTOPLEFT: return "nw-resize";
        case HTTOPRIGHT: return "ne-resize";
        case HTBOTTOMLEFT: return "sw-resize";
        case HTBOTTOMRIGHT: return "se-resize";
        default: return "default";
    }
}

}  // namespace

CVarnholtDlg::CVarnholtDlg() : m_hIcon(LoadIcon()) {
    m_strExeDir = ExecutableFolder();
    // Relative paths (the caption images) resolve against the executable's folder.
    const int changed = chdir(m_strExeDir.c_str());
    (void)changed;
}

CVarnholtDlg::~CVarnholtDlg() {
    m_client.reset();
    if (m_hIcon != nullptr) g_object_unref(m_hIcon);
}

void CVarnholtDlg::DoModal() {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(m_window);
    gtk_window_set_decorated(window, FALSE);
    gtk_widget_set_app_paintable(m_window, TRUE);
    gtk_widget_add_events(m_window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK |
                                        GDK_STRUCTURE_MASK);
    m_layout = gtk_layout_new(nullptr, nullptr);
    gtk_widget_add_events(
        m_layout, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    gtk_container_add(GTK_CONTAINER(m_window), m_layout);

    g_signal_connect(m_window, "draw", G_CALLBACK(&CVarnholtDlg::OnDrawSignal), this);
    g_signal_connect(m_window, "configure-event", G_CALLBACK(&CVarnholtDlg::OnConfigureSignal),
                     this);
    g_signal_connect(m_window, "button-press-event", G_CALLBACK(&CVarnholtDlg::OnButtonPressSignal),
                     this);
    g_signal_connect(m_window, "motion-notify-event", G_CALLBACK(&CVarnholtDlg::OnMotionSignal),
                     this);
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(&CVarnholtDlg::OnKeyPressSignal),
                     this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(&CVarnholtDlg::OnWindowStateSignal),
                     this);
    g_signal_connect(m_window, "destroy", G_CALLBACK(&CVarnholtDlg::OnDestroySignal), this);

    // The X window exists, hidden and untitled, before initialisation runs.
    gtk_widget_realize(m_window);
    gdk_window_add_filter(gtk_widget_get_window(m_window), &CVarnholtDlg::CopyDataFilter, this);
    OnInitDialog();
    gtk_widget_show_all(m_window);
    gtk_main();
}

bool CVarnholtDlg::OnInitDialog() {
    // Window menu with the About entry.
    m_menu =
        std::make_unique<CWindowMenu>([this](unsigned command) { OnSysCommand(command, 0, 0); });

    gtk_window_set_icon(GTK_WINDOW(m_window), m_hIcon);

    // Endpoint probe: the intranet endpoint is used when its host and port accept
    // a connection.
    if (const char* rest = strstr(kIntranetUrl, "://")) {
        rest += 3;
        std::string host;
        std::string port = "80";
        SplitField(rest, ':', 0, 1, host);
        SplitField(rest, ':', 1, 1, port);
        Communicate::CCommunication probe(0, 1000);
        m_bIntranet = probe.ConnectTo(host, atoi(port.c_str()));
        probe.Disconnect();
    }

    // Resource pack: results are ignored, files of an earlier start stay in use.
    const std::string archive = m_strExeDir + "/ZURizOdo.zip";
    ExtractResourceToFile("reszip", archive);
    UnzipArchive(archive.c_str());
    unlink(archive.c_str());

    gtk_window_set_title(GTK_WINDOW(m_window), kHostWindowTitle);

    m_nInitWidth = 1024;
    m_nInitHeight = 768;
    const CVarnholtApp& app = CVarnholtApp::Instance();
    m_rcWindow =
        StartRectangle(app.m_nScreenWidth, app.m_nScreenHeight, m_nInitWidth, m_nInitHeight);
    GdkGeometry limits{};
    limits.min_width = m_nInitWidth;
    limits.min_height = m_nInitHeight;
    gtk_window_set_geometry_hints(GTK_WINDOW(m_window), nullptr, &limits, GDK_HINT_MIN_SIZE);
    gtk_window_move(GTK_WINDOW(m_window), m_rcWindow.left, m_rcWindow.top);
    gtk_window_resize(GTK_WINDOW(m_window), m_rcWindow.Width(), m_rcWindow.Height());
    m_clientWidth = m_rcWindow.Width() - 2 * kSystemBorder;
    m_clientHeight = m_rcWindow.Height() - 2 * kSystemBorder;

    m_client = std::make_shared<CSimpleClient>();
    m_runtime = std::make_unique<CWebRuntime>(m_strExeDir, kIntranetUrl, kPublicUrl);
    const std::string url = m_bIntranet ? kIntranetUrl : kPublicUrl;
    m_runtime->CreateBrowser(
        GTK_LAYOUT(m_layout),
        WindowBounds(BrowserBounds(ClientRect(), m_nCaptionHeight, m_nBorderWidth)), m_client, url);

    m_brushBack = GdkRGBA{70 / 255.0, 70 / 255.0, 70 / 255.0, 1.0};
    // The timer has no handler of its own; it only keeps the one-second tick.
    m_timer = g_timeout_add_seconds(
        1, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    return true;
}

Rect CVarnholtDlg::ClientRect() const {
    return {0, 0, m_clientWidth, m_clientHeight};
}

ChildBounds CVarnholtDlg::WindowBounds(const ChildBounds& client) {
    return {client.x + kSystemBorder, client.y + kSystemBorder, client.width, client.height};
}

void CVarnholtDlg::InvalidateClientRect(const Rect& rect) {
    gtk_widget_queue_draw_area(m_window, rect.left + kSystemBorder, rect.top + kSystemBorder,
                               rect.Width(), rect.Height());
}

bool CVarnholtDlg::IsZoomed() const {
    return (m_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
}

void CVarnholtDlg::OnSize() {
    const Rect client = ClientRect();
    if (m_client != nullptr) {
        if (WebKitWebView* browser = m_client->GetBrowser())
            PlaceBrowser(GTK_LAYOUT(m_layout), GTK_WIDGET(browser),
                         WindowBounds(BrowserBounds(client, m_nCaptionHeight, m_nBorderWidth)));
    }
    InvalidateClientRect(StripRectangle(client, m_nCaptionHeight, m_nBorderWidth));
}

void CVarnholtDlg::OnPaint(cairo_t* cr) {
    const int width = gtk_widget_get_allocated_width(m_window);
    const int height = gtk_widget_get_allocated_height(m_window);
    // The system border, then the client area in the background brush.
    cairo_set_source_rgb(cr, 30 / 255.0, 30 / 255.0, 30 / 255.0);
    cairo_paint(cr);
    cairo_rectangle(cr, kSystemBorder, kSystemBorder, width - 2 * kSystemBorder,
                    height - 2 * kSystemBorder);
    gdk_cairo_set_source_rgba(cr, &m_brushBack);
    cairo_fill(cr);

    cairo_translate(cr, kSystemBorder, kSystemBorder);
    PaintStripImage(cr, StripImagePath(m_nCaptionLook), ClientRect(), m_nBorderWidth);
}

void CVarnholtDlg::OnSysCommand(unsigned nID, int x, int y) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg(GTK_WINDOW(m_window), m_hIcon).DoModal();
        return;
    }
    GtkWindow* window = GTK_WINDOW(m_window);
    switch (nID & 0xFFF0) {
        case SC_MINIMIZE: gtk_window_iconify(window); break;
        case SC_MAXIMIZE: gtk_window_maximize(window); break;
        case SC_RESTORE:
            if (m_state & GDK_WINDOW_STATE_ICONIFIED) gtk_window_deiconify(window);
            if (m_state & GDK_WINDOW_STATE_MAXIMIZED) gtk_window_unmaximize(window);
            break;
        case SC_CLOSE: gtk_window_close(window); break;
        case SC_MOVE:
            gtk_window_begin_move_drag(window, 1, x, y, gtk_get_current_event_time());
            break;
        case SC_SIZE:
            if (auto edge = ResizeEdge(nID & 0xF))
                gtk_window_begin_resize_drag(window, *edge, 1, x, y, gtk_get_current_event_time());
            break;
        default: break;
    }
}

void CVarnholtDlg::OnDestroy() {
    if (m_timer != 0) g_source_remove(m_timer);
    m_timer = 0;
    if (m_client != nullptr) {
        if (WebKitWebView* browser = m_client->GetBrowser())
            gtk_widget_destroy(GTK_WIDGET(browser));
    }
    if (m_runtime != nullptr) m_runtime->Shutdown();
    gtk_main_quit();
}

bool CVarnholtDlg::OnCopyData(const CopyDataEnvelope& envelope) {
    const auto text = UnpackBridgeCopyData(envelope);
    if (!text) return false;
    const unsigned pid = static_cast<unsigned>(getpid());
    DebugTrace("pid:%u json:%s\n", pid, text->c_str());
    int m = 0, s = 0;
    if (!ParseBridgeMessage(text->c_str(), &m, &s)) return false;
    switch (ChooseHostCommand(m, s, IsZoomed())) {
        case HostCommand::Exit: {
            // Ends this process from outside, with no shutdown steps, as an
            // operator's kill would; the handler itself returns normally.
            const std::string command = "kill -KILL " + std::to_string(pid);
            const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
            g_spawn_async(nullptr, const_cast<char**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr,
                          nullptr, nullptr, nullptr);
            break;
        }
        case HostCommand::Restore: OnSysCommand(SC_RESTORE, 0, 0); break;
        case HostCommand::Maximize: OnSysCommand(SC_MAXIMIZE, 0, 0); break;
        case HostCommand::Minimize: OnSysCommand(SC_MINIMIZE, 0, 0); break;
        case HostCommand::LookLogin: m_nCaptionLook = 0; break;
        case HostCommand::LookWorking: m_nCaptionLook = 1; break;
        case HostCommand::Nothing: break;
    }
    gtk_widget_queue_draw(m_window);
    return false;
}

Rect CVarnholtDlg::ScreenWindowRect() const {
    int x = 0, y = 0;
    GdkWindow* window = gtk_widget_get_window(m_window);
    gdk_window_get_origin(window, &x, &y);
    return {x, y, x + gdk_window_get_width(window), y + gdk_window_get_height(window)};
}

int CVarnholtDlg::OnNcHitTest(int x, int y) const {
    return HitTest(ScreenWindowRect(), x, y, IsZoomed(), HTCLIENT);
}

void CVarnholtDlg::OnNcLButtonDown(int hit, int x, int y) {
    if (IsZoomed()) return;
    if (const unsigned command = SysCommandForHit(hit)) OnSysCommand(command, x, y);
}

void CVarnholtDlg::OnLButtonDown(int x, int y) {
    if (!IsZoomed()) OnSysCommand(SC_MOVE + 2, x, y);
}

gboolean CVarnholtDlg::OnDrawSignal(GtkWidget*, cairo_t* cr, gpointer self) {
    cairo_save(cr);
    static_cast<CVarnholtDlg*>(self)->OnPaint(cr);
    cairo_restore(cr);
    return FALSE;  // the web view draws itself on top
}

gboolean CVarnholtDlg::OnConfigureSignal(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    auto* dlg = static_cast<CVarnholtDlg*>(self);
    const int width = event->width - 2 * kSystemBorder;
    const int height = event->height - 2 * kSystemBorder;
    if (width != dlg->m_clientWidth || height != dlg->m_clientHeight) {
        dlg->m_clientWidth = width;
        dlg->m_clientHeight = height;
        dlg->OnSize();
    }
    return FALSE;
}

gboolean CVarnholtDlg::OnButtonPressSignal(GtkWidget*, GdkEventButton* event, gpointer self) {
    // Only presses on the host's own area arrive here; the web view takes its own.
    auto* dlg = static_cast<CVarnholtDlg*>(self);
    if (event->type != GDK_BUTTON_PRESS) return TRUE;
    const int x = static_cast<int>(event->x_root), y = static_cast<int>(event->y_root);
    if (event->button == GDK_BUTTON_SECONDARY) {
        const int clientY = static_cast<int>(event->y) - kSystemBorder;
        if (clientY < dlg->m_nCaptionHeight + dlg->m_nBorderWidth)
            dlg->m_menu->Popup(dlg->m_window, reinterpret_cast<GdkEvent*>(event), dlg->IsZoomed());
        return TRUE;
    }
    if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
    const int hit = dlg->OnNcHitTest(x, y);
    if (hit == HTCLIENT)
        dlg->OnLButtonDown(x, y);
    else
        dlg->OnNcLButtonDown(hit, x, y);
    return TRUE;
}

gboolean CVarnholtDlg::OnMotionSignal(GtkWidget* widget, GdkEventMotion* event, gpointer self) {
    auto* dlg = static_cast<CVarnholtDlg*>(self);
    const int hit =
        dlg->OnNcHitTest(static_cast<int>(event->x_root), static_cast<int>(event->y_root));
    if (hit == dlg->m_cursorHit) return FALSE;
    dlg->m_cursorHit = hit;
    GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(widget), CursorName(hit));
    gdk_window_set_cursor(gtk_widget_get_window(widget), cursor);
    gdk_window_set_cursor(gtk_layout_get_bin_window(GTK_LAYOUT(dlg->m_layout)), cursor);
    if (cursor != nullptr) g_object_unref(cursor);
    return FALSE;
}

gboolean CVarnholtDlg::OnKeyPressSignal(GtkWidget* widget, GdkEventKey* event, gpointer self) {
    auto* dlg = static_cast<CVarnholtDlg*>(self);
    const bool alt = (event->state & GDK_MOD1_MASK) != 0;
    if (alt && event->keyval == GDK_KEY_space) {
        dlg->m_menu->Popup(widget, reinterpret_cast<GdkEvent*>(event), dlg->IsZoomed());
        return TRUE;
    }
    if (alt && event->keyval == GDK_KEY_F4) {
        dlg->OnSysCommand(SC_CLOSE, 0, 0);
        return TRUE;
    }
    // Esc and Enter close the window only when they reach it rather than the page.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    const bool pageHasFocus = focus != nullptr && focus != widget && focus != dlg->m_layout;
    if (!pageHasFocus && (event->keyval == GDK_KEY_Escape || event->keyval == GDK_KEY_Return ||
                          event->keyval == GDK_KEY_KP_Enter)) {
        gtk_widget_destroy(widget);
        return TRUE;
    }
    return FALSE;
}

gboolean CVarnholtDlg::OnWindowStateSignal(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    static_cast<CVarnholtDlg*>(self)->m_state = event->new_window_state;
    return FALSE;
}

void CVarnholtDlg::OnDestroySignal(GtkWidget*, gpointer self) {
    static_cast<CVarnholtDlg*>(self)->OnDestroy();
}

GdkFilterReturn CVarnholtDlg::CopyDataFilter(GdkXEvent* xevent, GdkEvent*, gpointer self) {
    auto* dlg = static_cast<CVarnholtDlg*>(self);
    const XEvent& event = *static_cast<XEvent*>(xevent);
    const bool handled = HandleCopyDataRequest(
        GDK_WINDOW_XDISPLAY(gtk_widget_get_window(dlg->m_window)), event,
        [dlg](const CopyDataEnvelope& envelope) { return long{dlg->OnCopyData(envelope)}; });
    return handled ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
}

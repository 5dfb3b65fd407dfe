#include "host/VarnholtDlg.h"

#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

#include <thread>
#include <utility>

#include "host/AboutDlg.h"
#include "host/BridgeChannels.h"
#include "host/BridgeCommandSink.h"
#include "host/ConsoleKeeper.h"
#include "host/DownloadBar.h"
#include "host/FindBar.h"
#include "host/ForeignCertificates.h"
#include "host/FrameChrome.h"
#include "host/NotificationOrigins.h"
#include "host/StartupSteps.h"
#include "host/WindowCommands.h"
#include "host/WindowIcon.h"
#include "host/WindowMenu.h"
#include "host/browser/BrowserKeys.h"
#include "host/browser/DesktopNotifications.h"
#include "host/browser/Downloads.h"
#include "host/browser/NotificationPermissions.h"
#include "host/browser/SimpleClient.h"
#include "host/browser/WebRuntime.h"
#include "host/browser/ZoomMemory.h"
#include "host/geometry/HitTest.h"
#include "host/geometry/SystemCommands.h"
#include "platform/HostMark.h"
#include "protocol/HostMessages.h"
#include "protocol/HostWindowTitle.h"

CVarnholtDlg::CVarnholtDlg(ServiceEndpoints endpoints, int screenWidth, int screenHeight,
                           Rect workArea)
    : m_hIcon(LoadWindowIcon()),
      m_endpoints(std::move(endpoints)),
      m_nScreenWidth(screenWidth),
      m_nScreenHeight(screenHeight),
      m_rcWorkArea(workArea) {
    m_folders = LocateHostFolders();
    m_strHostMark = NewHostMark();
}

CVarnholtDlg::~CVarnholtDlg() {
    m_client.reset();
    if (m_hIcon != nullptr) g_object_unref(m_hIcon);
}

void CVarnholtDlg::DoModal(GtkApplication* application) {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(m_window);
    // Before the window is realised: its Wayland app id is the application's.
    gtk_window_set_application(window, application);
    gtk_window_set_decorated(window, FALSE);
    gtk_widget_set_app_paintable(m_window, TRUE);
    gtk_widget_add_events(m_window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK |
                                        GDK_STRUCTURE_MASK);
    m_layout = gtk_layout_new(nullptr, nullptr);
    gtk_widget_add_events(
        m_layout, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    gtk_container_add(GTK_CONTAINER(m_window), m_layout);
    m_chrome = std::make_unique<CFrameChrome>(m_window, GTK_LAYOUT(m_layout), m_folders.resources);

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
    g_signal_connect(m_window, "focus-in-event", G_CALLBACK(&CVarnholtDlg::OnFocusInSignal), this);
    g_signal_connect(m_window, "destroy", G_CALLBACK(&CVarnholtDlg::OnDestroySignal), this);

    // The window exists, hidden and untitled, before initialisation runs.
    gtk_widget_realize(m_window);
    GdkWindow* gdkWindow = gtk_widget_get_window(m_window);
    if (GDK_IS_X11_WINDOW(gdkWindow))
        SetHostMark(GDK_WINDOW_XDISPLAY(gdkWindow), GDK_WINDOW_XID(gdkWindow), m_strHostMark);
    // Undecorated, the window would ask a Wayland compositor to decorate it
    // (sway and KWin draw their title bar above the caption strip): it says
    // it decorates itself, before it is first shown.
    if (GDK_IS_WAYLAND_WINDOW(gdkWindow)) gdk_wayland_window_announce_csd(gdkWindow);
    m_channels = std::make_unique<CBridgeChannels>(
        [this] { return TakeBridgeMessage(); },
        [this](const CopyDataEnvelope& envelope) { return long{OnCopyData(envelope)}; });
    if (m_onWindowCreated) m_onWindowCreated(m_window);
    OnInitDialog();
    gtk_widget_show_all(m_window);
    gtk_main();
}

void CVarnholtDlg::Present() {
    if (m_window == nullptr) return;
    GtkWindow* window = GTK_WINDOW(m_window);
    gtk_window_deiconify(window);
    GdkWindow* gdkWindow = gtk_widget_get_window(m_window);
    // X11 window managers refuse focus to a request without a recent time.
    if (gdkWindow != nullptr && GDK_IS_X11_WINDOW(gdkWindow))
        gtk_window_present_with_time(window, gdk_x11_get_server_time(gdkWindow));
    else
        gtk_window_present(window);
}

bool CVarnholtDlg::OnInitDialog() {
    m_menu = std::make_unique<CWindowMenu>(
        [this](unsigned command) { OnSysCommand(command, 0, 0); },
        [this](BrowserKey key) {
            if (WebKitWebView* browser = m_client != nullptr ? m_client->GetBrowser() : nullptr)
                CarryOutBrowserKey(browser, key);
        });
    gtk_window_set_icon(GTK_WINDOW(m_window), m_hIcon);

    // The unpacking and the endpoint probe run beside the start of the first
    // web process and of the window; the console loads once the probe has
    // chosen its endpoint (OnEndpointChosen).
    std::thread unpack;
    if (m_folders.resourcesWritable) unpack = std::thread(UnpackResourcePack, m_folders.resources);
    m_startup = g_cancellable_new();
    ProbeIntranetEndpointInBackground(m_endpoints.intranetUrl, m_startup,
                                      [this](bool intranet) { OnEndpointChosen(intranet); });
    m_runtime = StartWebRuntime(m_folders, m_endpoints, [this](int fd) { m_channels->Add(fd); });

    gtk_window_set_title(GTK_WINDOW(m_window), kHostWindowTitle);

    const WindowSize start = MinimumSize(m_rcWorkArea, false);
    m_nInitWidth = start.width;
    m_nInitHeight = start.height;
    m_rcWindow = KeepInside(
        StartRectangle(m_nScreenWidth, m_nScreenHeight, m_nInitWidth, m_nInitHeight), m_rcWorkArea);
    ApplySizeLimits();
    gtk_window_move(GTK_WINDOW(m_window), m_rcWindow.left, m_rcWindow.top);
    gtk_window_resize(GTK_WINDOW(m_window), m_rcWindow.Width(), m_rcWindow.Height());
    m_clientWidth = m_rcWindow.Width() - 2 * kSystemBorder;
    m_clientHeight = m_rcWindow.Height() - 2 * kSystemBorder;

    m_client = std::make_shared<CSimpleClient>();
    GtkApplication* application = gtk_window_get_application(GTK_WINDOW(m_window));
    const char* applicationId = application != nullptr
                                    ? g_application_get_application_id(G_APPLICATION(application))
                                    : nullptr;
    // The application id is the desktop entry's name.
    m_notifications = std::make_unique<CDesktopNotifications>(
        kHostWindowTitle, applicationId != nullptr ? applicationId : "", [this] { Present(); });
    m_zoom = std::make_unique<CZoomMemory>(
        ZoomLevelsFile(), std::vector<std::string>{m_endpoints.intranetUrl, m_endpoints.publicUrl});
    m_client->OnEveryView([this](WebKitWebView* view) {
        DecideNotificationPermissions(view, [endpoints = m_endpoints](const std::string& page) {
            return MayShowNotifications(page, endpoints);
        });
        m_notifications->Attach(view);
        m_zoom->Attach(view);
        TraceForeignCertificateFailures(view, m_endpoints);
        CDownloads::Attach(view);
    });
    m_runtime->CreateBrowser(GTK_LAYOUT(m_layout), BrowserRectangle(), m_client);
    m_runtime->OnMessage([this](const std::string& name) {
        if (name == kNewOrderAnnouncement) OnNewOrder();
    });
    if (WebKitWebView* browser = m_client->GetBrowser()) {
        HandleBrowserKeys(m_layout, browser);
        m_downloadBar = std::make_unique<CDownloadBar>(GTK_LAYOUT(m_layout), [this](unsigned id) {
            if (m_downloads != nullptr) m_downloads->Cancel(id);
        });
        m_downloadBar->Place(BrowserRectangle());
        m_findBar = std::make_unique<CFindBar>(GTK_LAYOUT(m_layout), browser);
        m_findBar->Place(BrowserRectangle());
        m_downloads = std::make_unique<CDownloads>(
            webkit_web_view_get_context(browser),
            [this](const DownloadEvent& event) { m_downloadBar->Show(event); });
    }

    // The caption images are on the disk before the strip first paints, and
    // the sound before any page can ask for it.
    if (unpack.joinable()) unpack.join();

    m_brushBack = GdkRGBA{70 / 255.0, 70 / 255.0, 70 / 255.0, 1.0};
    // The timer has no handler of its own; it only keeps the one-second tick.
    m_timer = g_timeout_add_seconds(
        1, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    return true;
}

void CVarnholtDlg::OnEndpointChosen(bool intranet) {
    g_clear_object(&m_startup);
    m_bIntranet = intranet;
    WebKitWebView* browser = m_client != nullptr ? m_client->GetBrowser() : nullptr;
    if (browser == nullptr) return;
    m_keeper =
        std::make_unique<CConsoleKeeper>(browser, m_endpoints, StartUrl(m_endpoints, m_bIntranet));
}

Rect CVarnholtDlg::ClientRect() const {
    return {0, 0, m_clientWidth, m_clientHeight};
}

GdkRectangle CVarnholtDlg::BrowserRectangle() const {
    const ChildBounds bounds =
        ClientToWindow(BrowserBounds(ClientRect(), m_nCaptionHeight, m_nBorderWidth));
    return {bounds.x, bounds.y, bounds.width, bounds.height};
}

void CVarnholtDlg::InvalidateClientRect(const Rect& rect) {
    gtk_widget_queue_draw_area(m_window, rect.left + kSystemBorder, rect.top + kSystemBorder,
                               rect.Width(), rect.Height());
}

bool CVarnholtDlg::IsZoomed() const {
    // A minimised window is not zoomed, whatever it returns to.
    return (m_state & GDK_WINDOW_STATE_MAXIMIZED) != 0 &&
           (m_state & GDK_WINDOW_STATE_ICONIFIED) == 0;
}

void CVarnholtDlg::ApplySizeLimits() {
    GdkWindow* window = gtk_widget_get_window(m_window);
    // The window system's state, which the state signal may not have told yet.
    const GdkWindowState state = window != nullptr ? gdk_window_get_state(window) : m_state;
    const bool sizedByDesktop =
        m_bMaximizing || (state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN)) != 0;
    Rect workArea = m_rcWorkArea;
    if (GdkMonitor* monitor = window != nullptr ? gdk_display_get_monitor_at_window(
                                                      gtk_widget_get_display(m_window), window)
                                                : nullptr) {
        GdkRectangle area{};
        gdk_monitor_get_workarea(monitor, &area);
        workArea = {area.x, area.y, area.x + area.width, area.y + area.height};
    }
    const WindowSize minimum = MinimumSize(workArea, sizedByDesktop);
    if (minimum == m_minimum) return;
    // The desktop sized the window while the minimum held (a tiling compositor
    // tiles it, a keyboard shortcut maximises it): the toolkit has enlarged it
    // to the minimum. Asked again, the desktop sends its size again.
    const bool askAgain = sizedByDesktop && !m_bMaximizing && m_minimum.width > 0;
    m_minimum = minimum;
    GdkGeometry limits{};
    limits.min_width = minimum.width;
    limits.min_height = minimum.height;
    gtk_window_set_geometry_hints(GTK_WINDOW(m_window), nullptr, &limits, GDK_HINT_MIN_SIZE);
    // The toolkit passes its hints on at its next layout; a maximise request
    // that follows must already find the window system with these.
    if (window != nullptr) gdk_window_set_geometry_hints(window, &limits, GDK_HINT_MIN_SIZE);
    if (!askAgain) return;
    if (state & GDK_WINDOW_STATE_FULLSCREEN)
        gtk_window_fullscreen(GTK_WINDOW(m_window));
    else
        gtk_window_maximize(GTK_WINDOW(m_window));
}

void CVarnholtDlg::OnSize() {
    if (m_client != nullptr) {
        if (WebKitWebView* browser = m_client->GetBrowser())
            PlaceBrowser(GTK_LAYOUT(m_layout), GTK_WIDGET(browser), BrowserRectangle());
    }
    if (m_downloadBar != nullptr) m_downloadBar->Place(BrowserRectangle());
    if (m_findBar != nullptr) m_findBar->Place(BrowserRectangle());
    InvalidateClientRect(StripRectangle(ClientRect(), m_nCaptionHeight, m_nBorderWidth));
}

void CVarnholtDlg::OnPaint(cairo_t* cr) {
    m_chrome->Paint(cr, ClientRect(), m_brushBack, m_nCaptionLook, m_nBorderWidth);
}

void CVarnholtDlg::OnSysCommand(unsigned nID, int x, int y) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        m_bEnabled = false;
        CAboutDlg(GTK_WINDOW(m_window), m_hIcon).DoModal();
        m_bEnabled = true;
        return;
    }
    // The desktop's maximised size may be smaller than the minimum: the
    // minimum goes before the request, or the window system would enlarge the
    // window past the panels (on Wayland, a protocol error that ends the host).
    if ((nID & 0xFFF0) == SC_MAXIMIZE || (nID & 0xFFF0) == SC_RESTORE) {
        m_bMaximizing = (nID & 0xFFF0) == SC_MAXIMIZE;
        ApplySizeLimits();
    }
    CarryOutWindowCommand(GTK_WINDOW(m_window), nID, x, y, m_state);
}

void CVarnholtDlg::OnDestroy() {
    if (m_startup != nullptr) g_cancellable_cancel(m_startup);
    g_clear_object(&m_startup);
    if (m_timer != 0) g_source_remove(m_timer);
    m_timer = 0;
    m_keeper.reset();
    m_downloads.reset();
    m_findBar.reset();
    if (m_client != nullptr) {
        if (WebKitWebView* browser = m_client->GetBrowser())
            gtk_widget_destroy(GTK_WIDGET(browser));
    }
    // Requests that still come find the channels closed, and return at once.
    m_channels.reset();
    if (m_runtime != nullptr) m_runtime->Shutdown();
    gtk_main_quit();
}

bool CVarnholtDlg::OnCopyData(const CopyDataEnvelope& envelope) {
    const std::optional<HostCommand> command = ReceiveBridgeCommand(envelope, IsZoomed());
    if (!command) return false;
    switch (*command) {
        case HostCommand::Exit: EndProcessAtOnce(); break;
        case HostCommand::Restore: OnSysCommand(SC_RESTORE, 0, 0); break;
        case HostCommand::Maximize: OnSysCommand(SC_MAXIMIZE, 0, 0); break;
        case HostCommand::Minimize: OnSysCommand(SC_MINIMIZE, 0, 0); break;
        case HostCommand::LookLogin: m_nCaptionLook = 0; break;
        case HostCommand::LookWorking: m_nCaptionLook = 1; break;
        case HostCommand::Nothing: break;
    }
    // Only the look shows anything new; a whole-window repaint per message
    // would only cost the page's next frame.
    if (*command == HostCommand::LookLogin || *command == HostCommand::LookWorking)
        InvalidateClientRect(StripRectangle(ClientRect(), m_nCaptionHeight, m_nBorderWidth));
    return false;
}

ChannelTaken CVarnholtDlg::TakeBridgeMessage() const {
    if (!gtk_widget_get_visible(m_window) || !m_bEnabled) return {};
    GdkWindow* window = gtk_widget_get_window(m_window);
    const uint64_t id = window != nullptr && GDK_IS_X11_WINDOW(window) ? GDK_WINDOW_XID(window) : 0;
    return {true, id};
}

void CVarnholtDlg::OnNewOrder() {
    const bool iconic = (m_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    if (iconic || !gtk_window_is_active(GTK_WINDOW(m_window)))
        gtk_window_set_urgency_hint(GTK_WINDOW(m_window), TRUE);
}

void CVarnholtDlg::PopupMenu(const GdkEvent* trigger) {
    CWindowMenu::State state;
    state.maximised = IsZoomed();
    if (WebKitWebView* browser = m_client != nullptr ? m_client->GetBrowser() : nullptr) {
        state.canGoBack = webkit_web_view_can_go_back(browser);
        state.canGoForward = webkit_web_view_can_go_forward(browser);
    }
    m_menu->Popup(m_window, trigger, state);
}

int CVarnholtDlg::OnNcHitTest(int x, int y) const {
    return m_chrome->HitTest(x, y, IsZoomed());
}

void CVarnholtDlg::OnNcLButtonDown(int hit, int x, int y) {
    if (IsZoomed()) return;
    if (const unsigned command = SysCommandForHit(hit)) OnSysCommand(command, x, y);
}

void CVarnholtDlg::OnLButtonDown(int x, int y) {
    if (!IsZoomed()) OnSysCommand(SC_MOVE + 2, x, y);
}

gboolean CVarnholtDlg::OnDrawSignal(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* dialog = static_cast<CVarnholtDlg*>(self);
    // Every frame of the page asks the window to draw its area: the frame and
    // its strip image (decoded at every paint) would be drawn there unseen.
    GdkRectangle clip{};
    const GdkRectangle browser = dialog->BrowserRectangle();
    if (dialog->m_client != nullptr && dialog->m_client->GetBrowser() != nullptr &&
        gdk_cairo_get_clip_rectangle(cr, &clip) &&
        HiddenUnderBrowser({clip.x, clip.y, clip.width, clip.height},
                           {browser.x, browser.y, browser.width, browser.height}))
        return FALSE;
    cairo_save(cr);
    dialog->OnPaint(cr);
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
            dlg->PopupMenu(reinterpret_cast<GdkEvent*>(event));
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

gboolean CVarnholtDlg::OnMotionSignal(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto* dlg = static_cast<CVarnholtDlg*>(self);
    dlg->m_chrome->ShowCursorFor(
        dlg->OnNcHitTest(static_cast<int>(event->x_root), static_cast<int>(event->y_root)));
    return FALSE;
}

gboolean CVarnholtDlg::OnKeyPressSignal(GtkWidget* widget, GdkEventKey* event, gpointer self) {
    auto* dlg = static_cast<CVarnholtDlg*>(self);
    const bool alt = (event->state & GDK_MOD1_MASK) != 0;
    if (alt && event->keyval == GDK_KEY_space) {
        dlg->PopupMenu(reinterpret_cast<GdkEvent*>(event));
        return TRUE;
    }
    if (alt && event->keyval == GDK_KEY_F4) {
        dlg->OnSysCommand(SC_CLOSE, 0, 0);
        return TRUE;
    }
    // Esc and Enter close the window only when they reach it rather than the page.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    const bool pageHasFocus = focus != nullptr && focus != widget && focus != dlg->m_layout;
    // With the page focused, the keys it passes on reach the layout instead.
    WebKitWebView* browser = dlg->m_client != nullptr ? dlg->m_client->GetBrowser() : nullptr;
    if (browser != nullptr && focus == GTK_WIDGET(browser)) {
        dlg->m_pageKeyTime = event->time;
        dlg->m_pageKey = event->keyval;
    } else if (event->time == dlg->m_pageKeyTime && event->keyval == dlg->m_pageKey) {
        // Handed back after it took the keyboard out of the page (Tab past the
        // page's last link onto a bar's button): it has done its work, and
        // would otherwise move the keyboard on, back into the page.
        return TRUE;
    }
    if (!pageHasFocus && browser != nullptr &&
        CarryOutBrowserKey(browser, BrowserKeyFor(ChordOf(event))))
        return TRUE;
    if (!pageHasFocus && dlg->m_findBar != nullptr && dlg->m_findBar->OpenFor(event)) return TRUE;
    if (!pageHasFocus && (event->keyval == GDK_KEY_Escape || event->keyval == GDK_KEY_Return ||
                          event->keyval == GDK_KEY_KP_Enter)) {
        gtk_widget_destroy(widget);
        return TRUE;
    }
    return FALSE;
}

gboolean CVarnholtDlg::OnWindowStateSignal(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* dlg = static_cast<CVarnholtDlg*>(self);
    dlg->m_state = event->new_window_state;
    if (dlg->m_state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN))
        dlg->m_bMaximizing = false;
    dlg->ApplySizeLimits();
    return FALSE;
}

gboolean CVarnholtDlg::OnFocusInSignal(GtkWidget* widget, GdkEventFocus*, gpointer) {
    gtk_window_set_urgency_hint(GTK_WINDOW(widget), FALSE);
    return FALSE;
}

void CVarnholtDlg::OnDestroySignal(GtkWidget*, gpointer self) {
    static_cast<CVarnholtDlg*>(self)->OnDestroy();
}

/*
 * Runs the host window from creation to teardown. DoModal builds and realises the widgets, lets
 * OnInitDialog start the runtime, the probe and the browser, then stays in the GTK main loop until
 * OnDestroy quits it. Commands from the menu, the pointer, the keys and the page meet in
 * OnSysCommand, while GTK's signals keep m_state and the client size up to date. Layout and
 * painting are derived from those two, in client coordinates that start inside the system border.
 */
#include "host/VarnholtDlg.h"

#include <thread>
#include <utility>

#include "host/AboutDlg.h"
#include "host/BridgeIntake.h"
#include "host/ConsoleKeeper.h"
#include "host/FrameChrome.h"
#include "host/FramePointer.h"
#include "host/NewOrderAttention.h"
#include "host/StartupSteps.h"
#include "host/ViewFeatures.h"
#include "host/WindowCommands.h"
#include "host/WindowIcon.h"
#include "host/WindowKeys.h"
#include "host/WindowMenu.h"
#include "host/WindowSizeLimits.h"
#include "host/browser/SimpleClient.h"
#include "host/browser/WebRuntime.h"
#include "host/downloads/PageDownloads.h"
#include "host/find/FindBar.h"
#include "host/geometry/SystemCommands.h"
#include "host/keys/BrowserKeys.h"
#include "platform/HostMark.h"
#include "protocol/HostMessages.h"
#include "protocol/HostWindowTitle.h"

// Creates no widget: the folders and the host mark are settled here because DoModal needs both,
// the first for the chrome and the second once the window is realised.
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
    // Members are destroyed in reverse order of declaration, which would release this share of the
    // client after the runtime and the view features; the reset releases it before them.
    m_client.reset();
    if (m_hIcon != nullptr) g_object_unref(m_hIcon);
}

void CVarnholtDlg::DoModal(GtkApplication* application) {
    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(m_window);
    // Before the window is realised: its Wayland app id is the application's.
    gtk_window_set_application(window, application);
    gtk_window_set_decorated(window, FALSE);
    // GTK then leaves the window's background unpainted, and OnPaint fills it.
    gtk_widget_set_app_paintable(m_window, TRUE);
    gtk_widget_add_events(m_window, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                        GDK_POINTER_MOTION_MASK | GDK_KEY_PRESS_MASK |
                                        GDK_STRUCTURE_MASK);
    m_layout = gtk_layout_new(nullptr, nullptr);
    // The layout fills the window with a GDK window of its own, so it needs the pointer masks too;
    // events it leaves unhandled travel up to the top-level window.
    gtk_widget_add_events(
        m_layout, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    gtk_container_add(GTK_CONTAINER(m_window), m_layout);
    m_chrome = std::make_unique<CFrameChrome>(m_window, GTK_LAYOUT(m_layout), m_folders.resources);
    // The pointer code gets functions rather than values, so it reads the current state at each
    // call. With the default sizes the second one returns 15 + 1 = 16.
    m_pointer = std::make_unique<CFramePointer>(
        m_window, *m_chrome,
        CFramePointer::Window{
            [this] { return IsZoomed(); }, [this] { return m_nCaptionHeight + m_nBorderWidth; },
            [this](unsigned command, int x, int y) { OnSysCommand(command, x, y); },
            [this](const GdkEvent* trigger) { PopupMenu(trigger); }});
    g_signal_connect(m_window, "draw", G_CALLBACK(&CVarnholtDlg::OnDrawSignal), this);
    g_signal_connect(m_window, "configure-event", G_CALLBACK(&CVarnholtDlg::OnConfigureSignal),
                     this);
    g_signal_connect(m_window, "window-state-event", G_CALLBACK(&CVarnholtDlg::OnWindowStateSignal),
                     this);
    EndAttentionOnFocus(m_window);
    g_signal_connect(m_window, "destroy", G_CALLBACK(&CVarnholtDlg::OnDestroySignal), this);

    // The window exists, hidden and untitled, before initialisation runs.
    gtk_widget_realize(m_window);
    // Needs the GDK window that realising has just made, and has to come before the window is
    // shown.
    AnnounceHostWindow(m_window, m_strHostMark);
    // Made before OnInitDialog, because the runtime started there passes its bridge channels to
    // m_intake.
    m_intake = std::make_unique<CBridgeIntake>(
        m_window,
        CBridgeIntake::Window{[this] { return m_bEnabled; }, [this] { return IsZoomed(); },
                              [this](unsigned command) { OnSysCommand(command, 0, 0); },
                              [this](int look) { SetCaptionLook(look); }});
    // A callback registered after this point is not called, so OnWindowCreated has to precede
    // DoModal.
    if (m_onWindowCreated) m_onWindowCreated(m_window);
    OnInitDialog();
    gtk_widget_show_all(m_window);
    gtk_main();
}

void CVarnholtDlg::Present() {
    if (m_window != nullptr) PresentWindow(GTK_WINDOW(m_window));
}

// Starts the slow work first, then sets the window's size, then makes the browser and the parts
// that depend on it. The result is true on every path, and DoModal does not read it.
bool CVarnholtDlg::OnInitDialog() {
    m_menu =
        std::make_unique<CWindowMenu>([this](unsigned command) { OnSysCommand(command, 0, 0); },
                                      [this](BrowserKey key) {
                                          if (WebKitWebView* browser = Browser())
                                              CarryOutBrowserKey(browser, key);
                                      });
    gtk_window_set_icon(GTK_WINDOW(m_window), m_hIcon);

    // The unpacking and the endpoint probe run beside the start of the first
    // web process and of the window; the console loads once the probe has
    // chosen its endpoint (OnEndpointChosen).
    std::thread unpack;
    // The thread works on its own copy of the path. No return may be added between here and the
    // join, since destroying a joinable std::thread terminates the process. Without a writable
    // folder no thread starts and the join is skipped.
    if (m_folders.resourcesWritable) unpack = std::thread(UnpackResourcePack, m_folders.resources);
    // Lets OnDestroy withdraw the probe's callback, which captures this. The answer comes from the
    // main loop, not from within the call below.
    m_startup = g_cancellable_new();
    ProbeIntranetEndpointInBackground(m_endpoints.intranetUrl, m_startup,
                                      [this](bool intranet) { OnEndpointChosen(intranet); });
    m_runtime = StartWebRuntime(m_folders, m_endpoints, [this](int fd) { m_intake->Add(fd); });

    gtk_window_set_title(GTK_WINDOW(m_window), kHostWindowTitle);

    // The window opens at its minimum size, centred on the screen and then moved inside the work
    // area.
    const WindowSize start = MinimumSize(m_rcWorkArea, false);
    m_nInitWidth = start.width;
    m_nInitHeight = start.height;
    m_rcWindow = KeepInside(
        StartRectangle(m_nScreenWidth, m_nScreenHeight, m_nInitWidth, m_nInitHeight), m_rcWorkArea);
    ApplySizeLimits();
    gtk_window_move(GTK_WINDOW(m_window), m_rcWindow.left, m_rcWindow.top);
    gtk_window_resize(GTK_WINDOW(m_window), m_rcWindow.Width(), m_rcWindow.Height());
    // Set by hand because BrowserRectangle needs them before any configure event has come. With a
    // border of 1, a window 1000 wide has a client width of 998.
    m_clientWidth = m_rcWindow.Width() - 2 * kSystemBorder;
    m_clientHeight = m_rcWindow.Height() - 2 * kSystemBorder;

    m_client = std::make_shared<CSimpleClient>();
    m_viewFeatures =
        std::make_unique<CViewFeatures>(GTK_WINDOW(m_window), m_endpoints, [this] { Present(); });
    // Registered before CreateBrowser, so that the console's own view gets the features as well as
    // later ones.
    m_client->OnEveryView([this](WebKitWebView* view) { m_viewFeatures->Attach(view); });
    m_runtime->CreateBrowser(GTK_LAYOUT(m_layout), BrowserRectangle(), m_client);
    // Messages with any other name are ignored here.
    m_runtime->OnMessage([this](const std::string& name) {
        if (name == kNewOrderAnnouncement)
            AskAttentionForNewOrder(GTK_WINDOW(m_window),
                                    (m_state & GDK_WINDOW_STATE_ICONIFIED) != 0);
    });
    WebKitWebView* browser = m_client->GetBrowser();
    // Without a view the downloads and the find bar stay null, which OnSize checks for, and the
    // window still opens.
    if (browser != nullptr) {
        HandleBrowserKeys(m_layout, browser);
        m_downloads = std::make_unique<CPageDownloads>(GTK_LAYOUT(m_layout), browser);
        m_downloads->Place(BrowserRectangle());
        m_findBar = std::make_unique<CFindBar>(GTK_LAYOUT(m_layout), browser);
        m_findBar->Place(BrowserRectangle());
    }
    // Keeps a plain pointer to the find bar, null when there is no view, so m_keys has to be
    // released before m_findBar.
    m_keys = std::make_unique<CWindowKeys>(
        m_window, m_layout, browser, m_findBar.get(),
        [this](const GdkEvent* trigger) { PopupMenu(trigger); },
        [this] { OnSysCommand(SC_CLOSE, 0, 0); });

    // The caption images are on the disk before the strip first paints, and
    // the sound before any page can ask for it.
    if (unpack.joinable()) unpack.join();

    // Cairo takes channels from 0 to 1: a grey of 70 in 255 is about 0.275.
    m_brushBack = GdkRGBA{70 / 255.0, 70 / 255.0, 70 / 255.0, 1.0};
    // The timer has no handler of its own; it only keeps the one-second tick.
    m_timer = g_timeout_add_seconds(
        1, +[](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    return true;
}

// Clearing m_startup tells OnDestroy that there is no probe left to cancel. An answer of false
// gives the keeper the public URL, true the intranet one.
void CVarnholtDlg::OnEndpointChosen(bool intranet) {
    g_clear_object(&m_startup);
    m_bIntranet = intranet;
    WebKitWebView* browser = Browser();
    if (browser == nullptr) return;
    m_keeper =
        std::make_unique<CConsoleKeeper>(browser, m_endpoints, StartUrl(m_endpoints, m_bIntranet));
}

// Null before OnInitDialog has made the client, and whenever the client has no view; callers have
// to test for it.
WebKitWebView* CVarnholtDlg::Browser() const {
    return m_client != nullptr ? m_client->GetBrowser() : nullptr;
}

Rect CVarnholtDlg::ClientRect() const {
    return {0, 0, m_clientWidth, m_clientHeight};
}

// The bounds are computed in client coordinates and then shifted by the system border into the
// window's. The view, the downloads and the find bar are all placed with this result, so they stay
// aligned.
GdkRectangle CVarnholtDlg::BrowserRectangle() const {
    const ChildBounds bounds =
        ClientToWindow(BrowserBounds(ClientRect(), m_nCaptionHeight, m_nBorderWidth));
    return {bounds.x, bounds.y, bounds.width, bounds.height};
}

// Takes client coordinates: with a border of 1, a rectangle at (0, 0) is queued for drawing at (1,
// 1) in the window.
void CVarnholtDlg::InvalidateClientRect(const Rect& rect) {
    gtk_widget_queue_draw_area(m_window, rect.left + kSystemBorder, rect.top + kSystemBorder,
                               rect.Width(), rect.Height());
}

bool CVarnholtDlg::IsZoomed() const {
    // A minimised window is not zoomed, whatever it returns to.
    return (m_state & GDK_WINDOW_STATE_MAXIMIZED) != 0 &&
           (m_state & GDK_WINDOW_STATE_ICONIFIED) == 0;
}

// Has to run again whenever m_state or m_bMaximizing changes, since the minimum depends on both.
void CVarnholtDlg::ApplySizeLimits() {
    ApplyMinimumSize(m_window, m_rcWorkArea, m_state, m_bMaximizing, m_minimum);
}

// Expects m_clientWidth and m_clientHeight to hold the new size already, as every rectangle here
// is computed from them.
void CVarnholtDlg::OnSize() {
    if (WebKitWebView* browser = Browser())
        PlaceBrowser(GTK_LAYOUT(m_layout), GTK_WIDGET(browser), BrowserRectangle());
    if (m_downloads != nullptr) m_downloads->Place(BrowserRectangle());
    if (m_findBar != nullptr) m_findBar->Place(BrowserRectangle());
    InvalidateClientRect(StripRectangle(ClientRect(), m_nCaptionHeight, m_nBorderWidth));
}

void CVarnholtDlg::OnPaint(cairo_t* cr) {
    m_chrome->Paint(cr, ClientRect(), m_brushBack, m_nCaptionLook, m_nBorderWidth);
}

// The low four bits of a command can carry a resize edge, so comparisons mask them off: 0xF001 is
// compared as 0xF000. The unmasked value goes on to CarryOutWindowCommand, which reads the edge
// from it.
void CVarnholtDlg::OnSysCommand(unsigned nID, int x, int y) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        // The About box runs its own loop, in which page requests can still arrive; the bridge
        // intake reads this flag through its callback.
        m_bEnabled = false;
        CAboutDlg(GTK_WINDOW(m_window), m_hIcon).DoModal();
        m_bEnabled = true;
        return;
    }
    // The desktop's maximised size may be smaller than the minimum: the
    // minimum goes before the request, or the window system would enlarge the
    // window past the panels (on Wayland, a protocol error that ends the host).
    if ((nID & 0xFFF0) == SC_MAXIMIZE || (nID & 0xFFF0) == SC_RESTORE) {
        // Set before ApplySizeLimits, which reads it. A restore clears it, so the minimum applies
        // again.
        m_bMaximizing = (nID & 0xFFF0) == SC_MAXIMIZE;
        ApplySizeLimits();
    }
    CarryOutWindowCommand(GTK_WINDOW(m_window), nID, x, y, m_state);
}

// Takes the parts down in dependency order: first the probe's callback and the timer, then the
// parts that were given the view, then the view itself, the bridge intake and the runtime.
// Quitting the main loop comes last and lets DoModal return.
void CVarnholtDlg::OnDestroy() {
    if (m_startup != nullptr) g_cancellable_cancel(m_startup);
    g_clear_object(&m_startup);
    // Zero means that no timer was started, and GLib complains about removing source 0.
    if (m_timer != 0) g_source_remove(m_timer);
    m_timer = 0;
    m_keeper.reset();
    m_keys.reset();
    m_pointer.reset();
    m_downloads.reset();
    m_findBar.reset();
    if (WebKitWebView* browser = Browser()) gtk_widget_destroy(GTK_WIDGET(browser));
    // Requests that still come find the channels closed, and return at once.
    m_intake.reset();
    if (m_runtime != nullptr) m_runtime->Shutdown();
    gtk_main_quit();
}

void CVarnholtDlg::SetCaptionLook(int look) {
    m_nCaptionLook = look;
    // Only the look shows anything new; a whole-window repaint per message
    // would only cost the page's next frame.
    InvalidateClientRect(StripRectangle(ClientRect(), m_nCaptionHeight, m_nBorderWidth));
}

// The state is gathered afresh for each popup, so the menu reflects the page history and window
// size of that moment.
void CVarnholtDlg::PopupMenu(const GdkEvent* trigger) {
    CWindowMenu::State state;
    state.maximised = IsZoomed();
    if (WebKitWebView* browser = Browser()) {
        state.canGoBack = webkit_web_view_can_go_back(browser);
        state.canGoForward = webkit_web_view_can_go_forward(browser);
    }
    m_menu->Popup(m_window, trigger, state);
}

gboolean CVarnholtDlg::OnDrawSignal(GtkWidget*, cairo_t* cr, gpointer self) {
    auto* dialog = static_cast<CVarnholtDlg*>(self);
    // Every frame of the page asks the window to draw its area: the frame and
    // its strip image (decoded at every paint) would be drawn there unseen.
    GdkRectangle clip{};
    const GdkRectangle browser = dialog->BrowserRectangle();
    // The skip needs a view and a clip that lies wholly under it; a clip that also touches the
    // strip or the border is painted in full.
    if (dialog->Browser() != nullptr && gdk_cairo_get_clip_rectangle(cr, &clip) &&
        HiddenUnderBrowser({clip.x, clip.y, clip.width, clip.height},
                           {browser.x, browser.y, browser.width, browser.height}))
        return FALSE;
    // The same cairo context goes on to draw the child widgets, so OnPaint's changes to it must
    // not remain.
    cairo_save(cr);
    dialog->OnPaint(cr);
    cairo_restore(cr);
    return FALSE;  // the web view draws itself on top
}

gboolean CVarnholtDlg::OnConfigureSignal(GtkWidget*, GdkEventConfigure* event, gpointer self) {
    auto* dlg = static_cast<CVarnholtDlg*>(self);
    const int width = event->width - 2 * kSystemBorder;
    const int height = event->height - 2 * kSystemBorder;
    // Configure events also come when the window merely moves; comparing sizes spares those a new
    // layout and a repaint of the strip.
    if (width != dlg->m_clientWidth || height != dlg->m_clientHeight) {
        dlg->m_clientWidth = width;
        dlg->m_clientHeight = height;
        dlg->OnSize();
    }
    // Returning TRUE would keep the event from GtkWindow's own handler, which the window's
    // resizing relies on.
    return FALSE;
}

gboolean CVarnholtDlg::OnWindowStateSignal(GtkWidget*, GdkEventWindowState* event, gpointer self) {
    auto* dlg = static_cast<CVarnholtDlg*>(self);
    // Stored first, because ApplySizeLimits works from m_state. Once the window is maximised or
    // fullscreen, the state itself tells so and the pending flag can go.
    dlg->m_state = event->new_window_state;
    if (dlg->m_state & (GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN))
        dlg->m_bMaximizing = false;
    dlg->ApplySizeLimits();
    return FALSE;
}

void CVarnholtDlg::OnDestroySignal(GtkWidget*, gpointer self) {
    static_cast<CVarnholtDlg*>(self)->OnDestroy();
}

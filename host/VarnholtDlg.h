#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "host/ServiceEndpoints.h"
#include "host/StartupSteps.h"
#include "host/geometry/FrameGeometry.h"
#include "host/geometry/SizeLimits.h"

class CBridgeIntake;
class CConsoleKeeper;
class CFindBar;
class CFrameChrome;
class CFramePointer;
class CPageDownloads;
class CSimpleClient;
class CViewFeatures;
class CWebRuntime;
class CWindowKeys;
class CWindowMenu;
typedef struct _WebKitWebView WebKitWebView;

// The host window: an undecorated top-level window whose outermost pixel ring is
// the system border the host draws itself; inside it the client area holds the
// caption strip and the web view. It composes its parts, each of which wires
// itself: the start-up steps (StartupSteps), the frame chrome (FrameChrome,
// WindowCommands), the window menu and About box, the bridge intake
// (BridgeIntake), the window's keys (WindowKeys), the downloads
// (PageDownloads), the find bar (FindBar) and what every view gets
// (ViewFeatures).
class CVarnholtDlg {
public:
    // `screenWidth` and `screenHeight`: the primary screen, where the window is
    // centred; `workArea`: the part of it that panels leave, which the window
    // starts inside.
    CVarnholtDlg(ServiceEndpoints endpoints, int screenWidth, int screenHeight, Rect workArea);
    ~CVarnholtDlg();
    CVarnholtDlg(const CVarnholtDlg&) = delete;
    CVarnholtDlg& operator=(const CVarnholtDlg&) = delete;

    // Creates the window (hidden) as a window of `application`, runs
    // OnInitDialog, shows it and runs the main loop until the window is
    // destroyed.
    void DoModal(GtkApplication* application);

    // Called with the window once it exists, before it is shown.
    void OnWindowCreated(std::function<void(GtkWidget* window)> callback) {
        m_onWindowCreated = std::move(callback);
    }

    // Shows the window, out of the taskbar if minimised, raised and focused,
    // as far as the window system lets a program do that.
    void Present();

    int m_nInitWidth = 0;
    int m_nInitHeight = 0;
    Rect m_rcWindow;
    GdkRGBA m_brushBack{};  // alpha 0 until the background brush is made
    HostFolders m_folders;
    // Window-state record.
    int m_nCaptionHeight = 15;
    int m_nBorderWidth = 1;
    int m_nCaptionLook = 0;
    bool m_bIntranet = false;
    std::shared_ptr<CSimpleClient> m_client;
    GdkPixbuf* m_hIcon = nullptr;

private:
    bool OnInitDialog();
    // The endpoint probe has answered: the console loads.
    void OnEndpointChosen(bool intranet);
    void OnSize();
    void OnPaint(cairo_t* cr);
    // `x`, `y`: pointer position on the screen for moves and resizes.
    void OnSysCommand(unsigned nID, int x, int y);
    void OnDestroy();
    // 0 the login look of the caption strip, 1 the working one.
    void SetCaptionLook(int look);
    // The window menu, for a click on the strip or for Alt+Space.
    void PopupMenu(const GdkEvent* trigger);

    // The console's view, once it exists.
    WebKitWebView* Browser() const;
    // Client rectangle, origin (0, 0), inside the system border.
    Rect ClientRect() const;
    // The web view's place in the window.
    GdkRectangle BrowserRectangle() const;
    void InvalidateClientRect(const Rect& rect);
    bool IsZoomed() const;
    // The window's minimum size for its state and the work area of its monitor.
    void ApplySizeLimits();

    static gboolean OnDrawSignal(GtkWidget*, cairo_t* cr, gpointer self);
    static gboolean OnConfigureSignal(GtkWidget*, GdkEventConfigure*, gpointer self);
    static gboolean OnWindowStateSignal(GtkWidget*, GdkEventWindowState* event, gpointer self);
    static void OnDestroySignal(GtkWidget*, gpointer self);

    const ServiceEndpoints m_endpoints;
    const int m_nScreenWidth;
    const int m_nScreenHeight;
    const Rect m_rcWorkArea;
    GtkWidget* m_window = nullptr;
    GtkWidget* m_layout = nullptr;  // fills the window; places the web view
    std::unique_ptr<CFrameChrome> m_chrome;
    std::unique_ptr<CFramePointer> m_pointer;
    std::unique_ptr<CWebRuntime> m_runtime;
    std::unique_ptr<CConsoleKeeper> m_keeper;
    std::unique_ptr<CPageDownloads> m_downloads;
    std::unique_ptr<CFindBar> m_findBar;
    std::unique_ptr<CWindowKeys> m_keys;
    std::unique_ptr<CViewFeatures> m_viewFeatures;
    std::unique_ptr<CBridgeIntake> m_intake;
    // Marks the main window, which the instance guard brings forward.
    std::string m_strHostMark;
    // False while the About box runs modally.
    bool m_bEnabled = true;
    std::function<void(GtkWidget*)> m_onWindowCreated;
    std::unique_ptr<CWindowMenu> m_menu;
    GdkWindowState m_state = GdkWindowState(0);
    guint m_timer = 0;
    GCancellable* m_startup = nullptr;  // while the start-up probe runs
    WindowSize m_minimum{-1, -1};       // last given to the window system
    // The host asked for maximised; until the window is, it has no minimum.
    bool m_bMaximizing = false;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
};

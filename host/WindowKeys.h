#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>

class CFindBar;

// The keys that reach the host window itself: Alt+Space opens the window
// menu and Alt+F4 closes the window; while the page does not have the
// keyboard, the browser keys, the find bar's key, and Esc or Enter, which
// close the window.
class CWindowKeys {
public:
    // `layout` holds `browser` and `findBar`, either of which may be null.
    // `popupMenu`: the window menu for the key's event; `close`: the window's
    // Close command.
    CWindowKeys(GtkWidget* window, GtkWidget* layout, WebKitWebView* browser, CFindBar* findBar,
                std::function<void(const GdkEvent*)> popupMenu, std::function<void()> close);
    ~CWindowKeys();
    CWindowKeys(const CWindowKeys&) = delete;
    CWindowKeys& operator=(const CWindowKeys&) = delete;

private:
    static gboolean OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self);
    bool Handle(GtkWidget* widget, GdkEventKey* event);

    GtkWidget* const m_window;
    GtkWidget* const m_layout;
    WebKitWebView* const m_browser;
    CFindBar* const m_findBar;
    const std::function<void(const GdkEvent*)> m_popupMenu;
    const std::function<void()> m_close;
    // The last key the page itself was given: the engine hands a key the page
    // lets pass back to the window.
    guint32 m_pageKeyTime = 0;
    guint m_pageKey = 0;
};

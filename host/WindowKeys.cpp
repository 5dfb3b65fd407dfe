#include "host/WindowKeys.h"

#include <utility>

#include "host/find/FindBar.h"
#include "host/keys/BrowserKeys.h"

CWindowKeys::CWindowKeys(GtkWidget* window, GtkWidget* layout, WebKitWebView* browser,
                         CFindBar* findBar, std::function<void(const GdkEvent*)> popupMenu,
                         std::function<void()> close)
    : m_window(window),
      m_layout(layout),
      m_browser(browser),
      m_findBar(findBar),
      m_popupMenu(std::move(popupMenu)),
      m_close(std::move(close)) {
    g_signal_connect(m_window, "key-press-event", G_CALLBACK(&CWindowKeys::OnKeyPress), this);
}

CWindowKeys::~CWindowKeys() {
    g_signal_handlers_disconnect_by_data(m_window, this);
}

gboolean CWindowKeys::OnKeyPress(GtkWidget* widget, GdkEventKey* event, gpointer self) {
    return static_cast<CWindowKeys*>(self)->Handle(widget, event);
}

bool CWindowKeys::Handle(GtkWidget* widget, GdkEventKey* event) {
    const bool alt = (event->state & GDK_MOD1_MASK) != 0;
    if (alt && event->keyval == GDK_KEY_space) {
        m_popupMenu(reinterpret_cast<GdkEvent*>(event));
        return true;
    }
    if (alt && event->keyval == GDK_KEY_F4) {
        m_close();
        return true;
    }
    // Esc and Enter close the window only when they reach it rather than the page.
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(widget));
    const bool pageHasFocus = focus != nullptr && focus != widget && focus != m_layout;
    // With the page focused, the keys it passes on reach the layout instead.
    if (m_browser != nullptr && focus == GTK_WIDGET(m_browser)) {
        m_pageKeyTime = event->time;
        m_pageKey = event->keyval;
    } else if (event->time == m_pageKeyTime && event->keyval == m_pageKey) {
        // Handed back after it took the keyboard out of the page (Tab past the
        // page's last link onto a bar's button): it has done its work, and
        // would otherwise move the keyboard on, back into the page.
        return true;
    }
    if (!pageHasFocus && m_browser != nullptr &&
        CarryOutBrowserKey(m_browser, BrowserKeyFor(ChordOf(event))))
        return true;
    if (!pageHasFocus && m_findBar != nullptr && m_findBar->OpenFor(event)) return true;
    if (!pageHasFocus && (event->keyval == GDK_KEY_Escape || event->keyval == GDK_KEY_Return ||
                          event->keyval == GDK_KEY_KP_Enter)) {
        gtk_widget_destroy(widget);
        return true;
    }
    return false;
}

#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "host/keys/BrowserKeys.h"

// The window menu (right-click on the caption strip, Alt+Space): Restore,
// Minimise, Maximise, Close; then the page's Back, Forward, Reload and zoom
// reset, each showing the key that does the same; then the About entry. A
// window item hands its window command to `onCommand`, a page item its
// browser key to `onBrowserKey`.
class CWindowMenu {
public:
    CWindowMenu(std::function<void(unsigned)> onCommand,
                std::function<void(BrowserKey)> onBrowserKey);
    ~CWindowMenu();
    CWindowMenu(const CWindowMenu&) = delete;
    CWindowMenu& operator=(const CWindowMenu&) = delete;

    // The state the items follow: Back and Forward only where the page's
    // history leads somewhere.
    struct State {
        bool maximised = false;
        bool canGoBack = false;
        bool canGoForward = false;
    };

    // Pops the menu up under the pointer (for a click) or at the strip's
    // top-left corner of `window` (for the keyboard).
    void Popup(GtkWidget* window, const GdkEvent* trigger, const State& state);

private:
    GtkWidget* AddItem(const char* label, unsigned command);
    GtkWidget* AddItem(const char* label, BrowserKey key);
    void AddSeparator();

    std::function<void(unsigned)> m_onCommand;
    std::function<void(BrowserKey)> m_onBrowserKey;
    GtkWidget* m_menu;
    GtkWidget* m_restore = nullptr;
    GtkWidget* m_maximize = nullptr;
    GtkWidget* m_back = nullptr;
    GtkWidget* m_forward = nullptr;
};

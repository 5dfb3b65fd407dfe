#pragma once

#include <gtk/gtk.h>

#include <functional>

// The window menu (right-click on the caption strip, Alt+Space): Restore,
// Minimise, Maximise, Close and the About entry. Each item hands its window
// command to `onCommand`.
class CWindowMenu {
public:
    explicit CWindowMenu(std::function<void(unsigned)> onCommand);
    ~CWindowMenu();
    CWindowMenu(const CWindowMenu&) = delete;
    CWindowMenu& operator=(const CWindowMenu&) = delete;

    // Pops the menu up under the pointer (for a click) or at the strip's
    // top-left corner of `window` (for the keyboard).
    void Popup(GtkWidget* window, const GdkEvent* trigger, bool maximised);

private:
    GtkWidget* AddItem(const char* label, unsigned command);

    std::function<void(unsigned)> m_onCommand;
    GtkWidget* m_menu;
    GtkWidget* m_restore = nullptr;
    GtkWidget* m_maximize = nullptr;
};

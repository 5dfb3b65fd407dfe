#pragma once

#include <gtk/gtk.h>

#include <functional>

class CFrameChrome;

// Presses and motion on the host's own area of the window (the web view takes
// its own): the cursor of the frame under the pointer, a move or resize from
// the border or the caption strip, the window menu for a right click on the
// strip.
class CFramePointer {
public:
    struct Window {
        std::function<bool()> maximised;
        // The client area's rows from the top that the strip and its border take.
        std::function<int()> stripBottom;
        // `x`, `y`: pointer position on the screen for moves and resizes.
        std::function<void(unsigned command, int x, int y)> sysCommand;
        std::function<void(const GdkEvent* trigger)> popupMenu;
    };

    CFramePointer(GtkWidget* window, CFrameChrome& chrome, Window actions);
    ~CFramePointer();
    CFramePointer(const CFramePointer&) = delete;
    CFramePointer& operator=(const CFramePointer&) = delete;

private:
    static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self);
    static gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self);
    void OnNcLButtonDown(int hit, int x, int y);
    void OnLButtonDown(int x, int y);

    GtkWidget* const m_window;
    CFrameChrome& m_chrome;
    const Window m_actions;
};

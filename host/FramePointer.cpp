#include "host/FramePointer.h"

#include <utility>

#include "host/FrameChrome.h"
#include "host/geometry/HitTest.h"
#include "host/geometry/SystemCommands.h"

CFramePointer::CFramePointer(GtkWidget* window, CFrameChrome& chrome, Window actions)
    : m_window(window), m_chrome(chrome), m_actions(std::move(actions)) {
    g_signal_connect(m_window, "button-press-event", G_CALLBACK(&CFramePointer::OnButtonPress),
                     this);
    g_signal_connect(m_window, "motion-notify-event", G_CALLBACK(&CFramePointer::OnMotion), this);
}

gboolean CFramePointer::OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer self) {
    // Only presses on the host's own area arrive here; the web view takes its own.
    auto* pointer = static_cast<CFramePointer*>(self);
    if (event->type != GDK_BUTTON_PRESS) return TRUE;
    const int x = static_cast<int>(event->x_root), y = static_cast<int>(event->y_root);
    if (event->button == GDK_BUTTON_SECONDARY) {
        const int clientY = static_cast<int>(event->y) - kSystemBorder;
        if (clientY < pointer->m_actions.stripBottom())
            pointer->m_actions.popupMenu(reinterpret_cast<GdkEvent*>(event));
        return TRUE;
    }
    if (event->button != GDK_BUTTON_PRIMARY) return FALSE;
    const int hit = pointer->m_chrome.HitTest(x, y, pointer->m_actions.maximised());
    if (hit == HTCLIENT)
        pointer->OnLButtonDown(x, y);
    else
        pointer->OnNcLButtonDown(hit, x, y);
    return TRUE;
}

gboolean CFramePointer::OnMotion(GtkWidget*, GdkEventMotion* event, gpointer self) {
    auto* pointer = static_cast<CFramePointer*>(self);
    pointer->m_chrome.ShowCursorFor(pointer->m_chrome.HitTest(static_cast<int>(event->x_root),
                                                              static_cast<int>(event->y_root),
                                                              pointer->m_actions.maximised()));
    return FALSE;
}

CFramePointer::~CFramePointer() {
    g_signal_handlers_disconnect_by_data(m_window, this);
}

void CFramePointer::OnNcLButtonDown(int hit, int x, int y) {
    if (m_actions.maximised()) return;
    if (const unsigned command = SysCommandForHit(hit)) m_actions.sysCommand(command, x, y);
}

void CFramePointer::OnLButtonDown(int x, int y) {
    if (!m_actions.maximised()) m_actions.sysCommand(SC_MOVE + 2, x, y);
}

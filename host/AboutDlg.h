#pragma once

#include <gtk/gtk.h>

// The modal About box. While it runs, the owner window is marked disabled so the
// page bridge does not send to it.
class CAboutDlg {
public:
    explicit CAboutDlg(GtkWindow* owner, GdkPixbuf* icon);
    void DoModal();

private:
    GtkWindow* m_owner;
    GdkPixbuf* m_icon;
};

#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

struct DownloadEvent;

// The operator's view of downloads: one line over the bottom edge of the page
// (the page keeps its size and place) with the progress and a "取消" button,
// then "已下载 <name>" and an "打开文件夹" button, or the error. It goes away
// by itself a few seconds after the download ends, unless the pointer rests
// on it; why a download failed or was refused stays until the operator closes
// the bar ("关闭", or Esc while one of its buttons has the keyboard, which Tab
// gives them).
class CDownloadBar {
public:
    // `cancel`: the operator stops the download of that id.
    CDownloadBar(GtkLayout* layout, std::function<void(unsigned id)> cancel);
    ~CDownloadBar();
    CDownloadBar(const CDownloadBar&) = delete;
    CDownloadBar& operator=(const CDownloadBar&) = delete;

    void Show(const DownloadEvent& event);
    // Follows the page's place in the layout.
    void Place(const GdkRectangle& page);

private:
    static gboolean OnHideTimer(gpointer self);
    static gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer self);
    static void OnClose(GtkButton*, gpointer self);
    static void OnOpenFolder(GtkButton*, gpointer self);
    static void OnCancel(GtkButton*, gpointer self);

    GtkWidget* AddButton(GtkWidget* row, const char* label, GCallback clicked);
    void HideLater();
    // Hides the bar now; a button that had the keyboard gives it back to the page.
    void Hide();
    void StopTimer();

    GtkLayout* m_layout;
    std::function<void(unsigned)> m_cancel;
    GtkWidget* m_bar;  // a window of its own, above the page's
    GtkWidget* m_label;
    GtkWidget* m_openFolder;
    GtkWidget* m_cancelButton;
    GtkWidget* m_closeButton;
    GdkRectangle m_page{0, 0, 0, 0};
    std::string m_folder;  // what "打开文件夹" opens
    unsigned m_shown = 0;  // the download "取消" stops
    guint m_hideTimer = 0;
};

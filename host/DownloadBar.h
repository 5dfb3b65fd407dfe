#pragma once

#include <gtk/gtk.h>

#include <string>

struct DownloadEvent;

// The operator's view of downloads: one line over the bottom edge of the page
// (the page keeps its size and place) with the progress, "已下载 <name>" and
// an "打开文件夹" button, or the error. It goes away by itself a few seconds
// after the download ends, unless the pointer rests on it.
class CDownloadBar {
public:
    explicit CDownloadBar(GtkLayout* layout);
    ~CDownloadBar();
    CDownloadBar(const CDownloadBar&) = delete;
    CDownloadBar& operator=(const CDownloadBar&) = delete;

    void Show(const DownloadEvent& event);
    // Follows the page's place in the layout.
    void Place(const GdkRectangle& page);

private:
    static gboolean OnHideTimer(gpointer self);
    static void OnOpenFolder(GtkButton*, gpointer self);
    static void OnRealize(GtkWidget* bar, gpointer);

    void HideLater();
    void StopTimer();

    GtkLayout* m_layout;
    GtkWidget* m_bar;  // an event box: a window of its own, above the page's
    GtkWidget* m_label;
    GtkWidget* m_button;
    GdkRectangle m_page{0, 0, 0, 0};
    std::string m_folder;  // what the button opens
    guint m_hideTimer = 0;
};

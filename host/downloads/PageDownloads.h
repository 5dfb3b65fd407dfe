#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "host/downloads/DownloadBar.h"
#include "host/downloads/Downloads.h"

// The downloads of the console's web context and the bar over the page that
// reports them and cancels one at the operator's word.
class CPageDownloads {
public:
    // `layout` holds `browser`, whose web context downloads.
    CPageDownloads(GtkLayout* layout, WebKitWebView* browser);
    CPageDownloads(const CPageDownloads&) = delete;
    CPageDownloads& operator=(const CPageDownloads&) = delete;

    // `page`: the web view's place in the window.
    void Place(const GdkRectangle& page) { m_bar.Place(page); }

private:
    CDownloadBar m_bar;
    CDownloads m_downloads;  // reports to the bar, so goes first
};

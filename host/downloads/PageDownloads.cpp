/*
 * Passes the bar's cancel requests to the downloads and their events back to the bar.
 */
#include "host/downloads/PageDownloads.h"

CPageDownloads::CPageDownloads(GtkLayout* layout, WebKitWebView* browser)
    : m_bar(layout, [this](unsigned id) { m_downloads.Cancel(id); }),
      m_downloads(webkit_web_view_get_context(browser),
                  [this](const DownloadEvent& event) { m_bar.Show(event); }) {}

#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include "host/zoom/ZoomLevels.h"

// Remembers, for this user and across restarts, the zoom level the operator
// chose for each console origin: a console page takes its origin's level as
// its load starts or, at the latest, as it is committed, and every change of
// a view's level is kept for the console origin it shows. Pages of other
// origins zoom as the operator sets them, and nothing of theirs is kept: the
// file names no site the operator went to. It lives in the user's state
// folder.
class CZoomMemory {
public:
    // `file`: where the levels are kept; read now (a few lines: anything that
    // is not a small text file is refused with a trace), written at each
    // change. `consoleUrls`: the endpoints whose origins are kept.
    CZoomMemory(std::string file, std::vector<std::string> consoleUrls);
    CZoomMemory(const CZoomMemory&) = delete;
    CZoomMemory& operator=(const CZoomMemory&) = delete;

    // Zooms `view`'s pages as remembered and remembers its changes. The
    // memory outlives every view it is attached to.
    void Attach(WebKitWebView* view);

private:
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void OnZoomChanged(WebKitWebView* view, GParamSpec*, gpointer self);

    void Save() const;
    // The console origin `view` shows, empty for any other page.
    std::string ConsoleOriginOf(WebKitWebView* view) const;

    const std::string m_file;
    const std::vector<std::string> m_consoleOrigins;
    ZoomLevels m_levels;
};

// "$XDG_STATE_HOME/varnholt/zoom-levels".
std::string ZoomLevelsFile();

#pragma once

#include <webkit2/webkit2.h>

#include <string>

#include "host/browser/ZoomLevels.h"

// Remembers, for this user and across restarts, the zoom level the operator
// chose for each page origin: a page takes its origin's level as its load
// starts or, at the latest, as it is committed, and every change of a view's
// level is kept for the origin it shows. The file lives in the user's state
// folder.
class CZoomMemory {
public:
    // `file`: where the levels are kept; read now, written at each change.
    explicit CZoomMemory(std::string file);
    CZoomMemory(const CZoomMemory&) = delete;
    CZoomMemory& operator=(const CZoomMemory&) = delete;

    // Zooms `view`'s pages as remembered and remembers its changes. The
    // memory outlives every view it is attached to.
    void Attach(WebKitWebView* view);

private:
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    static void OnZoomChanged(WebKitWebView* view, GParamSpec*, gpointer self);

    void Save() const;

    const std::string m_file;
    ZoomLevels m_levels;
};

// "$XDG_STATE_HOME/varnholt/zoom-levels".
std::string ZoomLevelsFile();

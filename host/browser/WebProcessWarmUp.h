#pragma once

#include <webkit2/webkit2.h>

// Starts a web process before the console's view needs one: a view that no
// window shows loads about:blank. The console's view, made related to it,
// takes that process over for its first load, and no blank page enters its
// history; the hidden view goes once that load has started.
class CWebProcessWarmUp {
public:
    // The views of the warm process, the console's included, get `settings`.
    CWebProcessWarmUp(WebKitWebContext* context, WebKitSettings* settings);
    ~CWebProcessWarmUp();
    CWebProcessWarmUp(const CWebProcessWarmUp&) = delete;
    CWebProcessWarmUp& operator=(const CWebProcessWarmUp&) = delete;

    // A new view of the context in the warm process (once; later calls, or
    // calls after the hidden view went, get a view of a process of its own).
    // Any view's settings are `settings`.
    GtkWidget* NewView();

private:
    static void OnLoadChanged(WebKitWebView* view, WebKitLoadEvent event, gpointer self);
    void Release();

    WebKitWebContext* m_context;
    WebKitSettings* m_settings;
    GtkWidget* m_hidden = nullptr;
    WebKitWebView* m_taker = nullptr;  // weak: the view that takes the process over
    bool m_handedOut = false;
    gulong m_handler = 0;
};

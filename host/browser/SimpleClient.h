#pragma once

#include <webkit2/webkit2.h>

// The browser client: learns the host's web view once it exists (for the size
// handler) and gives pop-ups that a page opens a top-level window of their own.
// The engine's context menu is left as it builds it.
class CSimpleClient {
public:
    CSimpleClient() = default;
    ~CSimpleClient();
    CSimpleClient(const CSimpleClient&) = delete;
    CSimpleClient& operator=(const CSimpleClient&) = delete;

    // The host's own web view, or null before it exists or after it is gone.
    WebKitWebView* GetBrowser() const { return m_browser; }

    // Called for every web view that uses this client, pop-ups included.
    void OnAfterCreated(WebKitWebView* view);

private:
    static GtkWidget* OnCreatePopup(WebKitWebView* opener, WebKitNavigationAction*, gpointer self);

    WebKitWebView* m_browser = nullptr;
};

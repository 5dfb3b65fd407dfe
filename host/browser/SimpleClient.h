#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <vector>

// The browser client: learns the host's web view once it exists (for the size
// handler) and gives pop-ups that a page opens a top-level window of their own:
// the size and place the page asked for within the screen (else centred over
// its opener), the opener's icon, kept above the opener. The engine's context
// menu is left as it builds it.
class CSimpleClient {
public:
    CSimpleClient() = default;
    ~CSimpleClient();
    CSimpleClient(const CSimpleClient&) = delete;
    CSimpleClient& operator=(const CSimpleClient&) = delete;

    // The host's own web view, or null before it exists or after it is gone.
    WebKitWebView* GetBrowser() const { return m_browser; }

    // `hook` runs for every web view created from now on, pop-ups included.
    void OnEveryView(std::function<void(WebKitWebView*)> hook);

    // Called for every web view that uses this client, pop-ups included.
    void OnAfterCreated(WebKitWebView* view);

private:
    static GtkWidget* OnCreatePopup(WebKitWebView* opener, WebKitNavigationAction*, gpointer self);

    WebKitWebView* m_browser = nullptr;
    std::vector<std::function<void(WebKitWebView*)>> m_viewHooks;
};

#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>

class CSimpleClient;

// The web engine of the host process: one web context whose web processes load
// this product's extension from `<exe folder>/web-extension`.
class CWebRuntime {
public:
    // Pages of the two endpoints' origins get the page bridge; `hostMark`
    // lets the web processes find the host window and prove who they are.
    CWebRuntime(const std::string& exeDir, const std::string& intranetUrl,
                const std::string& publicUrl, const std::string& hostMark);
    ~CWebRuntime();
    CWebRuntime(const CWebRuntime&) = delete;
    CWebRuntime& operator=(const CWebRuntime&) = delete;

    // Creates the web view as a child of `parent` at `bounds` (parent
    // coordinates) and starts loading `url`; the client learns the view.
    void CreateBrowser(GtkLayout* parent, const GdkRectangle& bounds,
                       const std::shared_ptr<CSimpleClient>& client, const std::string& url);

    // Ends every web view and web process of the runtime; later calls do nothing.
    void Shutdown();

    // `handler` gets the name of every message that a web process sends.
    void OnMessage(std::function<void(const std::string& name)> handler);

private:
    static gboolean OnUserMessage(WebKitWebContext*, WebKitUserMessage* message, gpointer self);

    WebKitWebContext* m_context = nullptr;
    std::function<void(const std::string&)> m_messageHandler;
};

// Places a web view in its parent layout; negative sizes, which a client area
// smaller than the frame gives, become 0.
void PlaceBrowser(GtkLayout* parent, GtkWidget* view, const GdkRectangle& bounds);

#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSimpleClient;
class CWebProcessWarmUp;

// The web engine of the host process: one web context whose web processes load
// this product's extension (host/browser/ExtensionFolder.h).
class CWebRuntime {
public:
    // The web processes load the extension from `extensionFolder` and read
    // the resources (the new-order sound) from `resourceFolder`/ZURizOdo.
    // Pages of the two endpoints' origins get the page bridge.
    CWebRuntime(const std::string& extensionFolder, const std::string& resourceFolder,
                const std::string& intranetUrl, const std::string& publicUrl);
    ~CWebRuntime();
    CWebRuntime(const CWebRuntime&) = delete;
    CWebRuntime& operator=(const CWebRuntime&) = delete;

    // Starts a web process now; the view that CreateBrowser makes takes it
    // over. Call after OnBridgeChannel and AllowNotificationsFrom.
    void StartWebProcess();

    // Creates the web view as a child of `parent` at `bounds` (parent
    // coordinates), showing nothing until it is given a page; the client
    // learns the view.
    void CreateBrowser(GtkLayout* parent, const GdkRectangle& bounds,
                       const std::shared_ptr<CSimpleClient>& client);

    // Ends every web view and web process of the runtime; later calls do nothing.
    void Shutdown();

    // `handler` gets the name of every notice that a web process sends.
    void OnMessage(std::function<void(const std::string& name)> handler);

    // `handler` takes over the host's end of each web process's bridge
    // channel as it arrives; call before CreateBrowser. Without a handler the
    // ends are closed.
    void OnBridgeChannel(std::function<void(int fd)> handler);

    // Pages of `origins` (as the engine spells an origin) read notification
    // permission "granted" from their first load; call before CreateBrowser.
    void AllowNotificationsFrom(std::vector<std::string> origins);

private:
    static gboolean OnUserMessage(WebKitWebContext*, WebKitUserMessage* message, gpointer self);
    static void OnInitializeNotificationPermissions(WebKitWebContext* context, gpointer self);

    WebKitWebContext* m_context = nullptr;
    WebKitSettings* m_settings = nullptr;  // the console view's
    std::unique_ptr<CWebProcessWarmUp> m_warmUp;
    std::function<void(const std::string&)> m_messageHandler;
    std::function<void(int)> m_channelHandler;
    std::vector<std::string> m_notificationOrigins;
    gulong m_notificationHandler = 0;
};

// Places a web view in its parent layout; negative sizes, which a client area
// smaller than the frame gives, become 0.
void PlaceBrowser(GtkLayout* parent, GtkWidget* view, const GdkRectangle& bounds);

// An operator keeps the console minimised or behind other windows and still
// relies on its timers (order polling, alerts): turns the hidden-page slowdown
// off in `settings`.
void KeepTimersRunningWhileHidden(WebKitSettings* settings);

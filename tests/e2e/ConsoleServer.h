#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A console server on 127.0.0.1, on a port the system picks: serves fixed pages
// by path and records every request line, so a test can see what the host's
// browser and its pages did. A connection that ends without a request (the
// host's reachability probe) is closed at once, or held open until the server
// ends, as a peer that never closes does.
//
// Pages wait for the test at a gate: a request for "/gate?<name>" is answered
// only once the test has released that name, so a page's next step follows the
// test's check of the one before.
class ConsoleServer {
public:
    enum class Silent { Close, HoldOpen };

    explicit ConsoleServer(Silent silent = Silent::Close);
    // Serves on `boundSocket`, a socket bound to a loopback port, which it takes over.
    explicit ConsoleServer(int boundSocket);
    ~ConsoleServer();
    ConsoleServer(const ConsoleServer&) = delete;
    ConsoleServer& operator=(const ConsoleServer&) = delete;

    int Port() const { return m_port; }
    // "http://127.0.0.1:<port>"
    std::string Url() const;

    // Sent as text/html; a path ending in .js or .css as JavaScript or CSS.
    // `header` is one more response header line, such as a security policy.
    void Serve(const std::string& path, const std::string& html, const std::string& header = "");
    // The same with another HTTP status (a 502 of a proxy, a 302 whose
    // Location is `header`).
    void ServeStatus(const std::string& path, int status, const std::string& html,
                     const std::string& header = "");
    // Requests for `path` without the Basic credentials `base64Credentials`
    // ("user:password" in base64) get a 401 that asks for them.
    void RequireSignIn(const std::string& path, const std::string& base64Credentials);
    // Requests for `path` get no answer until the gate `gate` is released: a
    // console that accepts a request and does not answer.
    void HoldUntil(const std::string& path, const std::string& gate);
    // Sent as an attachment named `fileName` (a download). `cutShort`: the
    // length header claims twice the body, and the connection ends after the
    // body, as one lost midway.
    // `chunked`: sent in chunks with no length announced; cut short, the
    // closing chunk never comes.
    void ServeAttachment(const std::string& path, const std::string& fileName,
                         const std::string& body, bool cutShort = false, bool chunked = false);
    // The attachment at `path` stops after half its body until the gate `gate`
    // is released: a download under way.
    void StallAttachment(const std::string& path, const std::string& gate);
    // Opens the gate `name` for every request, waiting or still to come.
    void Release(const std::string& name);
    // Paths requested so far (query strings included), in order.
    std::vector<std::string> Requests() const;
    bool WasRequested(const std::string& path) const;
    // Connections that ended without sending a request.
    int SilentConnections() const { return m_silent; }
    // Requests waiting at a closed gate now.
    int Held() const { return m_held; }
    // Stops listening, so connections are refused, as a server that is down;
    // ComeBack listens on the same port again.
    void GoDown();
    void ComeBack();

private:
    void Listen();
    void Run();
    void Handle(int client);
    bool Released(const std::string& gate) const;

    Silent m_silentMode;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_listening{true};
    std::atomic<int> m_held{0};
    std::atomic<int> m_silent{0};
    std::atomic<int> m_active{0};
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
    std::map<std::string, std::string> m_headers;
    std::map<std::string, int> m_statuses;
    std::map<std::string, std::string> m_holds;
    std::map<std::string, std::string> m_signIns;
    struct Attachment {
        std::string fileName;
        bool cutShort = false;
        bool chunked = false;
        std::string stallGate;
    };
    std::map<std::string, Attachment> m_attachments;
    std::set<std::string> m_released;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

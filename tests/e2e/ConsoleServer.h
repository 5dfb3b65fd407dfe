#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A console server on 127.0.0.1: serves fixed pages by path and records every
// request line, so a test can see what the host's browser and its pages did.
// A connection that ends without a request (the host's reachability probe) is
// closed at once.
class ConsoleServer {
public:
    explicit ConsoleServer(int port);
    ~ConsoleServer();
    ConsoleServer(const ConsoleServer&) = delete;
    ConsoleServer& operator=(const ConsoleServer&) = delete;

    void Serve(const std::string& path, const std::string& html);
    // Paths requested so far (query strings included), in order.
    std::vector<std::string> Requests() const;
    bool WasRequested(const std::string& path) const;
    // Connections that closed without sending a request.
    int SilentConnections() const { return m_silent; }

private:
    void Run();
    void Handle(int client);

    int m_listener = -1;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_silent{0};
    std::atomic<int> m_active{0};
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_pages;
    std::vector<std::string> m_requests;
    std::thread m_thread;
};

#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP server for one timing page. The page at "/" comes with the
// headers that isolate it from other origins, for which the engine steps
// performance.now() by 20 µs instead of 1 ms. "/gate?go" is answered once
// Release() has been called; the query of the first "/report?..." request is
// kept. Other paths get 404; a connection without a request (the host's
// reachability probe) is closed.
class TimingPageServer {
public:
    explicit TimingPageServer(std::string page);
    ~TimingPageServer();
    TimingPageServer(const TimingPageServer&) = delete;
    TimingPageServer& operator=(const TimingPageServer&) = delete;

    // "http://127.0.0.1:<port>"
    std::string Url() const;
    void Release() { m_released = true; }
    // The report's query ("median=...&p90=..."), once the page has sent it.
    std::optional<std::string> Report() const;

private:
    void Run();
    void Handle(int client);

    std::string m_page;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_released{false};
    mutable std::mutex m_mutex;
    std::optional<std::string> m_report;
    std::vector<std::thread> m_connections;  // joined at the end
    std::thread m_thread;
};

/*
 * Serves one page over plain sockets, with one thread accepting connections and one more for each
 * connection. Handle reads a request up to its blank line, picks the answer by target, sends it
 * and closes. The threads share the atomic stop and release flags and the report, which the mutex
 * guards. A request for the gate holds its own thread, so other requests are still answered
 * meanwhile.
 */
#include "bench/TimingPageServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <utility>

#include "tests/support/LoopbackPorts.h"

TimingPageServer::TimingPageServer(std::string page) : m_page(std::move(page)) {
    m_listener = BindLoopback(&m_port);
    if (listen(m_listener, 16) != 0) throw std::runtime_error("timing page server cannot listen");
    // Started last, since Run() polls the listener straight away.
    m_thread = std::thread([this] { Run(); });
}

// The order matters: once the accepting thread has ended, m_connections no longer grows and can be
// walked without a lock. The stop flag also frees handlers waiting at the gate.
TimingPageServer::~TimingPageServer() {
    m_stop = true;
    m_thread.join();
    for (std::thread& connection : m_connections) connection.join();
    close(m_listener);
}

std::string TimingPageServer::Url() const {
    return LoopbackUrl(m_port);
}

std::optional<std::string> TimingPageServer::Report() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_report;
}

void TimingPageServer::Run() {
    while (!m_stop) {
        pollfd listener{m_listener, POLLIN, 0};
        // The 50 ms limit lets the loop notice m_stop when nobody connects.
        if (poll(&listener, 1, 50) <= 0) continue;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client >= 0) m_connections.emplace_back([this, client] { Handle(client); });
    }
}

void TimingPageServer::Handle(int client) {
    std::string request;
    char buffer[4096];
    while (!m_stop && request.find("\r\n\r\n") == std::string::npos) {
        pollfd readable{client, POLLIN, 0};
        if (poll(&readable, 1, 50) < 0) break;
        if (readable.revents == 0) continue;
        const ssize_t n = read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    // "GET /gate?go HTTP/1.1" has spaces at 3 and 12, so the target is the 8 characters from 4. An
    // empty request has neither space and gets no answer.
    const auto firstSpace = request.find(' ');
    const auto secondSpace = request.find(' ', firstSpace + 1);
    if (firstSpace == std::string::npos || secondSpace == std::string::npos) {
        close(client);
        return;
    }
    const std::string target = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    std::string status = "200 OK";
    std::string body;
    if (target == "/") {
        body = m_page;
    } else if (target == "/gate?go") {
        while (!m_stop && !m_released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } else if (target.compare(0, 8, "/report?") == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Drops the 8 characters of "/report?" and keeps the query; later reports do not replace
        // it.
        if (!m_report) m_report = target.substr(8);
    } else {
        status = "404 Not Found";
    }
    const std::string response = "HTTP/1.1 " + status +
                                 "\r\nContent-Type: text/html; charset=utf-8"
                                 "\r\nCross-Origin-Opener-Policy: same-origin"
                                 "\r\nCross-Origin-Embedder-Policy: require-corp"
                                 "\r\nCache-Control: no-store\r\nConnection: close"
                                 "\r\nContent-Length: " +
                                 std::to_string(body.size()) + "\r\n\r\n" + body;
    size_t sent = 0;
    // send may take only part of the response, so it goes on from where it stopped. MSG_NOSIGNAL
    // turns a closed peer into an error instead of a SIGPIPE.
    while (sent < response.size()) {
        const ssize_t n =
            send(client, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    shutdown(client, SHUT_WR);
    close(client);
}

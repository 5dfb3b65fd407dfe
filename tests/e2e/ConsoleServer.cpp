/*
 * Runs a small HTTP server inside the test process. One thread accepts connections in Run and
 * hands each to a detached thread, where Handle reads a request, waits at a gate if one applies,
 * records the target and writes the reply. The tables filled by the test and the list of requests
 * are shared under m_mutex, while the stop flags and counters are atomic. Handle copies what it
 * needs under the lock and waits or writes without it, so a held request blocks neither the test
 * nor other connections.
 */
#include "tests/e2e/ConsoleServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "tests/support/LoopbackPorts.h"

namespace {

// Long enough for any test; a page left at a closed gate gets its answer then.
constexpr auto kGateDeadline = std::chrono::seconds(120);

// Module scripts, style sheets and videos load only with their own types.
std::string ContentType(const std::string& path) {
    // Takes what follows the last dot or slash: "/app.js" gives "js", while "/" gives an empty
    // string and "/next" gives "next", which both end up as HTML.
    const std::string type = path.substr(path.find_last_of("./") + 1);
    if (type == "js") return "text/javascript; charset=utf-8";
    if (type == "css") return "text/css; charset=utf-8";
    if (type == "csv") return "text/csv; charset=utf-8";
    if (type == "webm") return "video/webm";
    return "text/html; charset=utf-8";
}

}  // namespace

ConsoleServer::ConsoleServer(Silent silent) : m_silentMode(silent) {
    m_listener = BindLoopback(&m_port);
    Listen();
}

ConsoleServer::ConsoleServer(int boundSocket)
    : m_silentMode(Silent::Close), m_listener(boundSocket) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    // The port is read back from the socket because Url and ComeBack need its number; it comes in
    // network byte order.
    if (getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        throw std::runtime_error("console server has no bound socket");
    m_port = ntohs(address.sin_port);
    Listen();
}

void ConsoleServer::Listen() {
    // Connections it accepts share the flag, so ComeBack can take the port
    // while some of them are still open.
    const int reuse = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (listen(m_listener, 16) != 0) throw std::runtime_error("console server cannot listen");
    // Started last, because Run uses the listening socket at once.
    m_thread = std::thread([this] { Run(); });
}

std::string ConsoleServer::Url() const {
    return LoopbackUrl(m_port);
}

void ConsoleServer::Release(const std::string& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_released.insert(name);
}

bool ConsoleServer::Released(const std::string& gate) const {
    // Takes the lock itself, and std::mutex is not recursive, so a caller must not hold m_mutex.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_released.count(gate) > 0;
}

void ConsoleServer::GoDown() {
    // Run notices the flag within its 50 ms poll. The join comes before the close, so that Run
    // cannot poll a descriptor that is closed or already reused. Connections accepted earlier
    // carry on in their own threads.
    m_listening = false;
    m_thread.join();
    close(m_listener);
    m_listener = -1;
}

void ConsoleServer::ComeBack() {
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(m_port));
    if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address))
        throw std::runtime_error("console server cannot take its port again");
    // Set before Listen, whose new thread would otherwise leave Run's loop at once.
    m_listening = true;
    Listen();
}

ConsoleServer::~ConsoleServer() {
    // The flag frees threads waiting at a gate or holding a silent connection open. After the join
    // no new connection is accepted, so m_active can only fall while it is waited for below. After
    // GoDown the thread is already joined and the listener is -1, hence the two checks.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_listener >= 0) close(m_listener);
    // Connection threads are detached; they hold `this` until they finish.
    while (m_active > 0) usleep(10000);
}

void ConsoleServer::Serve(const std::string& path, const std::string& html,
                          const std::string& header) {
    ServeStatus(path, 200, html, header);
}

void ConsoleServer::ServeStatus(const std::string& path, int status, const std::string& html,
                                const std::string& header) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // All three entries are replaced, so serving a path again also drops its former header and
    // status.
    m_pages[path] = html;
    m_headers[path] = header;
    m_statuses[path] = status;
}

void ConsoleServer::StallAttachment(const std::string& path, const std::string& gate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Call this after ServeAttachment, which replaces the whole entry and so clears the gate.
    m_attachments[path].stallGate = gate;
}

void ConsoleServer::RequireSignIn(const std::string& path, const std::string& base64Credentials) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signIns[path] = base64Credentials;
}

void ConsoleServer::HoldUntil(const std::string& path, const std::string& gate) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holds[path] = gate;
}

void ConsoleServer::ServeAttachment(const std::string& path, const std::string& fileName,
                                    const std::string& body, bool cutShort, bool chunked) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pages[path] = body;
    m_attachments[path] = {fileName, cutShort, chunked, {}};
}

std::vector<std::string> ConsoleServer::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool ConsoleServer::WasRequested(const std::string& path) const {
    // The query string is part of the comparison: "/report" does not match a request for
    // "/report?load=1".
    const auto requests = Requests();
    return std::find(requests.begin(), requests.end(), path) != requests.end();
}

void ConsoleServer::Run() {
    while (!m_stop && m_listening) {
        pollfd listener{m_listener, POLLIN, 0};
        if (poll(&listener, 1, 50) <= 0) continue;
        const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Counted before the thread exists. If the thread counted itself, the destructor could see
        // 0 and finish while a thread was about to use the object.
        ++m_active;
        std::thread([this, client] {
            Handle(client);
            --m_active;
        }).detach();
    }
}

void ConsoleServer::Handle(int client) {
    // One request per connection: the response says Connection: close.
    std::string request;
    char buffer[4096];
    // The head of a request ends with an empty line and may arrive in pieces. When the peer closes
    // or sends nothing for 5 seconds, the loop stops and whatever has arrived is handled.
    while (request.find("\r\n\r\n") == std::string::npos) {
        pollfd readable{client, POLLIN, 0};
        if (poll(&readable, 1, 5000) <= 0) break;
        const ssize_t n = read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
    }
    if (request.empty()) {
        // A peer that stays connected but sends nothing for those 5 seconds counts as silent too.
        ++m_silent;
        while (m_silentMode == Silent::HoldOpen && !m_stop)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        close(client);
        return;
    }
    // From "GET /report?load=2 HTTP/1.1" the target is "/report?load=2" and the path "/report".
    // Pages are looked up by path; requests are recorded by target.
    const auto firstSpace = request.find(' ');
    const auto secondSpace = request.find(' ', firstSpace + 1);
    const std::string target = request.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const std::string path = target.substr(0, target.find('?'));
    std::string gate;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto hold = m_holds.find(path);
        // For "/gate?looked" the gate is "looked", the text after the question mark. Other paths
        // wait only if HoldUntil named a gate for them.
        if (path == "/gate")
            gate = target.substr(path.size() + 1);
        else if (hold != m_holds.end())
            gate = hold->second;
    }
    if (!gate.empty()) {
        ++m_held;
        const auto deadline = std::chrono::steady_clock::now() + kGateDeadline;
        // Released locks the mutex briefly on each turn, so the test can open the gate between two
        // looks.
        while (!m_stop && !Released(gate) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        --m_held;
    }
    std::string body;
    std::string extraHeaders;
    size_t length = 0;
    bool found = false;
    bool chunked = false;
    bool cutShort = false;
    std::string stallGate;
    int status = 200;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Recorded after the wait, so a held request shows up in Held but not yet in Requests.
        // Paths without a page are recorded as well, which lets pages report to addresses that
        // answer 404.
        m_requests.push_back(target);
        const auto page = m_pages.find(path);
        if (path == "/gate") {
            found = true;
        } else if (page != m_pages.end()) {
            body = page->second;
            found = true;
            if (!m_headers[path].empty()) extraHeaders = "\r\n" + m_headers[path];
            const auto given = m_statuses.find(path);
            if (given != m_statuses.end()) status = given->second;
        }
        const auto signIn = m_signIns.find(path);
        // The line breaks on both sides make the whole header line count, so credentials that
        // merely begin with the right text are refused.
        if (signIn != m_signIns.end() && request.find("\r\nAuthorization: Basic " + signIn->second +
                                                      "\r\n") == std::string::npos) {
            status = 401;
            body = "<p>sign in</p>";
            extraHeaders = "\r\nWWW-Authenticate: Basic realm=\"console\"";
        }
        length = body.size();
        const auto attachment = m_attachments.find(path);
        if (attachment != m_attachments.end()) {
            extraHeaders = "\r\nContent-Disposition: attachment; filename=\"" +
                           attachment->second.fileName + "\"";
            chunked = attachment->second.chunked;
            stallGate = attachment->second.stallGate;
            cutShort = attachment->second.cutShort;
            if (cutShort && !chunked) length *= 2;
        }
    }
    std::string framing = "Content-Length: " + std::to_string(length);
    if (chunked) {
        framing = "Transfer-Encoding: chunked";
        std::string chunks;
        // Each chunk is its size in hex, a line break, the data and a line break. A body of 5000
        // bytes becomes chunks of 4096 and 904 bytes, headed "1000" and "388"; the chunk of size 0
        // marks the end.
        for (size_t at = 0; at < body.size(); at += 4096) {
            const std::string piece = body.substr(at, 4096);
            char size[16];
            snprintf(size, sizeof size, "%zx", piece.size());
            chunks += std::string(size) + "\r\n" + piece + "\r\n";
        }
        body = cutShort ? chunks : chunks + "0\r\n\r\n";
    }
    // This overrides the 401 as well, so a path that requires a sign-in also needs a page.
    if (!found) status = 404;
    const std::string response = "HTTP/1.1 " + std::to_string(status) +
                                 (status == 200   ? " OK"
                                  : status == 404 ? " Not Found"
                                                  : " Status") +
                                 "\r\nContent-Type: " + ContentType(path) + extraHeaders +
                                 "\r\nCache-Control: no-store\r\nConnection: close\r\n" + framing +
                                 "\r\n\r\n" + body;
    // A stalled attachment sends its head and half its body, then waits.
    const size_t stallAt = stallGate.empty() ? response.size() : response.size() - body.size() / 2;
    size_t sent = 0;
    while (sent < response.size()) {
        if (sent == stallAt) {
            const auto deadline = std::chrono::steady_clock::now() + kGateDeadline;
            while (!m_stop && !Released(stallGate) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Writing up to the mark and no further makes `sent` meet it exactly, even when write
        // takes only part of the data.
        const size_t until = sent < stallAt ? stallAt : response.size();
        const ssize_t n = write(client, response.data() + sent, until - sent);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    shutdown(client, SHUT_WR);
    close(client);
}

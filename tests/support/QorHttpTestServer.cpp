/*
 * Answers HTTP requests on a background thread, one connection after another, while the test's
 * thread registers routes and reads back what was asked. The mutex guards the routes, paces,
 * per-path counters and request log; the stop flag and the byte count are atomics. For each
 * connection handle() reads the head, copies the route under the lock and sends without it, so a
 * slow transfer never blocks the test's calls. The destructor wakes the waiting accept and joins
 * the thread.
 */
#include "QorHttpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <stdexcept>

namespace qortest {

namespace {

// send may take only part of the buffer, hence the loop. MSG_NOSIGNAL turns a client that has hung
// up into a false result; without it SIGPIPE could end the whole test process. A send that times
// out gives false too.
bool httpTestSendAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

const char* httpTestReason(int status)
{
    switch (status) {
        case 200:
            return "OK";
        case 206:
            return "Partial Content";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 416:
            return "Range Not Satisfiable";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        default:
            return "Status";
    }
}

}  // namespace

HttpTestServer::HttpTestServer()
{
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener_ < 0) throw std::runtime_error("socket");
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 8) != 0)
        throw std::runtime_error("bind/listen on 127.0.0.1");
    // Binding to port 0 leaves addr unchanged, so the port the kernel picked is read back from the
    // socket for url() to use.
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, because run() uses the listener at once. Clients may connect as soon as the
    // constructor returns: the listening socket queues them.
    thread_ = std::thread([this] { run(); });
}

HttpTestServer::~HttpTestServer()
{
    // Set before the shutdown, so that when accept fails run() sees the flag and leaves instead of
    // trying again. The join then waits for a request still being answered, its pauses included.
    stop_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    if (thread_.joinable()) thread_.join();
}

void HttpTestServer::serve(const std::string& path, Route route)
{
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = std::move(route);
    // Serving a path again restarts its count, so the new route's cutAfter applies from its first
    // entry. A pace set for the path stays.
    served_[path] = 0;
}

void HttpTestServer::pace(const std::string& path, std::chrono::milliseconds betweenChunks)
{
    std::lock_guard<std::mutex> lock(mutex_);
    paces_[path] = betweenChunks;
}

std::string HttpTestServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<HttpTestServer::Request> HttpTestServer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

void HttpTestServer::run()
{
    while (!stop_) {
        const int client = ::accept(listener_, nullptr, nullptr);
        if (client < 0) {
            if (stop_) break;
            continue;
        }
        // Five seconds for a blocked read or write: a silent client would otherwise hold the only
        // thread, and with it the destructor's join.
        timeval tv{5, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
        handle(client);
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
    }
}

void HttpTestServer::handle(int client)
{
    std::string head;
    char buf[4096];
    // The head can arrive in pieces, so reading goes on until the blank line that ends it. A
    // client that closes or times out before that gets no answer and is not logged.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536) {
        const ssize_t n = ::recv(client, buf, sizeof buf, 0);
        if (n <= 0) return;
        head.append(buf, static_cast<size_t>(n));
    }
    Request req;
    req.headers = head.substr(0, head.find("\r\n\r\n") + 4);
    const size_t sp1 = head.find(' ');
    const size_t sp2 = head.find(' ', sp1 + 1);
    req.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    std::string lower = req.headers;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Header names are matched in lower case since HTTP ignores their case, and the leading line
    // break keeps the match at the start of a line. The matched text is 15 characters long; stoll
    // stops at the dash, so "bytes=100-199" gives 100 and the end is ignored.
    const size_t range = lower.find("\r\nrange: bytes=");
    if (range != std::string::npos) req.rangeStart = std::stoll(lower.substr(range + 15));

    Route route;
    bool found = false;
    std::int64_t cut = -1;
    std::chrono::milliseconds pace{0};
    {
        // The request is logged before the lookup, so unknown paths are recorded too. The route is
        // copied because serve() may replace it while the body is going out.
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(req);
        auto it = routes_.find(req.path);
        if (it != routes_.end()) {
            found = true;
            route = it->second;
            if (auto paced = paces_.find(req.path); paced != paces_.end()) pace = paced->second;
            // With cutAfter {1000, -1} the first request stops after 1000 body bytes and the
            // second is sent whole; the third has index 2, past the list, and leaves cut at -1.
            const size_t index = served_[req.path]++;
            if (index < route.cutAfter.size()) cut = route.cutAfter[index];
        }
    }
    int status = found ? route.status : 404;
    std::string body = found ? route.body : std::string("<html>Not Found</html>");
    std::int64_t start = 0;
    std::string extra;
    // Ranges count only for routes with status 200. For a body of 1000 bytes, a start of 400 gives
    // 206 with "400-999/1000" and a length of 600, while a start of 1000 gives 416 and an empty
    // body.
    if (status == 200 && req.rangeStart >= 0 && !route.ignoreRange) {
        if (req.rangeStart >= static_cast<std::int64_t>(body.size())) {
            status = 416;
            body.clear();
        } else {
            status = 206;
            start = req.rangeStart;
            extra = "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(body.size() - 1) + "/" +
                    std::to_string(body.size()) + "\r\n";
        }
    }
    const std::int64_t length = static_cast<std::int64_t>(body.size()) - start;
    const std::string response = "HTTP/1.1 " + std::to_string(status) + " " + httpTestReason(status) +
                                 "\r\nContent-Length: " + std::to_string(length) + "\r\n" + extra +
                                 "Content-Type: application/octet-stream\r\nConnection: close\r\n\r\n";
    if (!httpTestSendAll(client, response.data(), response.size())) return;
    // Content-Length has already promised the full length, so the client sees a cut as a
    // connection lost early. The cut counts from the range's start: start 400 and cut 100 send
    // bytes 400 to 499.
    std::int64_t toSend = cut >= 0 && cut < length ? cut : length;
    const char* p = body.data() + start;
    while (toSend > 0) {
        // Chunks are at most 65536 bytes: a body of 150000 goes as 65536, 65536 and 18928, with
        // two pauses when paced. A chunk that fails partway adds nothing to sent_.
        const size_t chunk = static_cast<size_t>(std::min<std::int64_t>(toSend, 1 << 16));
        if (!httpTestSendAll(client, p, chunk)) return;
        sent_ += static_cast<std::int64_t>(chunk);
        p += chunk;
        toSend -= static_cast<std::int64_t>(chunk);
        if (toSend > 0 && pace.count() > 0) std::this_thread::sleep_for(pace);
    }
}

}  // namespace qortest

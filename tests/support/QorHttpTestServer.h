#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the download tests and the
// download benchmark: one connection at a time, "Connection: close", GET
// with "Range: bytes=N-", scripted error codes and transfers cut after a
// number of body bytes. It listens on a port of the system's choosing and
// stops with the object.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qortest {

class HttpTestServer {
public:
    struct Route {
        int status = 200;
        std::string body;
        // Per request to this path, in order: send only this many body
        // bytes and close the connection (-1: send all). Requests past the
        // list are served whole.
        std::vector<std::int64_t> cutAfter;
        // Answer every request with the whole body and status 200, as a
        // server that does not know ranges.
        bool ignoreRange = false;
    };
    struct Request {
        std::string path;
        std::string headers;  // the raw request head
        std::int64_t rangeStart = -1;
    };

    HttpTestServer();
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    void serve(const std::string& path, Route route);
    // The body of this path goes out in chunks this far apart, as over a
    // slow line, so that a transfer lasts long enough to be cancelled.
    void pace(const std::string& path, std::chrono::milliseconds betweenChunks);
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;
    std::vector<Request> requests() const;
    // Body bytes sent over all requests so far.
    std::int64_t bodyBytesSent() const { return sent_.load(); }

private:
    void run();
    void handle(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> sent_{0};
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, std::chrono::milliseconds> paces_;
    std::map<std::string, size_t> served_;
    std::vector<Request> requests_;
    std::thread thread_;
};

}  // namespace qortest

#pragma once
// A stand-in trace viewer for tests: a datagram socket bound at a path, the
// receiving end of the trace lines (4-byte level, text, NUL).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace qortest {

class TraceViewer {
public:
    explicit TraceViewer(std::string path) : path_(std::move(path))
    {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path_.c_str());
        ::unlink(path_.c_str());
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "bind";
    }
    ~TraceViewer()
    {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    TraceViewer(const TraceViewer&) = delete;
    TraceViewer& operator=(const TraceViewer&) = delete;

    struct Line {
        uint32_t level;
        std::string text;  // without the terminating NUL
        bool nulTerminated;
    };
    // The next line, or none when nothing arrives within the time-out.
    std::optional<Line> receive(int timeoutMs = 1000)
    {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return std::nullopt;
        std::string buffer(70000, '\0');
        const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
        if (n < 5) return std::nullopt;
        buffer.resize(static_cast<size_t>(n));
        Line line;
        line.level = static_cast<uint32_t>(static_cast<unsigned char>(buffer[0])) |
                     static_cast<uint32_t>(static_cast<unsigned char>(buffer[1])) << 8 |
                     static_cast<uint32_t>(static_cast<unsigned char>(buffer[2])) << 16 |
                     static_cast<uint32_t>(static_cast<unsigned char>(buffer[3])) << 24;
        line.nulTerminated = buffer.back() == '\0';
        line.text = buffer.substr(4, buffer.size() - 5);
        return line;
    }
    // The texts of every line waiting, each followed by "\n", until the socket
    // stays quiet for `quietMs`.
    std::string drain(int quietMs = 100)
    {
        std::string all;
        while (const auto line = receive(quietMs)) all += line->text + "\n";
        return all;
    }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace qortest

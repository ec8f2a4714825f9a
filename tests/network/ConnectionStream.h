#pragma once
// A stream of new loopback connections to a server, from a thread of its own: thousands a second,
// each silent, the newest few held open and the older ones reset, as a flood of connections that
// never speak arrives at a host; a flood of requests from machines of their own, each connection
// sending one at once; and the raise of the descriptor limit such floods need. Plain sockets only,
// so that any test may use them.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <thread>
#include <utility>
#include <vector>

namespace NetTest {

// Raises the soft descriptor limit to at least `wanted`; false when the hard limit is below it.
inline bool RaiseDescriptorLimit(rlim_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
    if (limit.rlim_cur >= wanted) return true;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < wanted) return false;
    limit.rlim_cur = wanted;
    return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Closed with a reset, so that a flood leaves no connection waiting out its time on this side.
inline void ResetConnection(int handle) {
    linger abort{1, 0};
    setsockopt(handle, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    close(handle);
}

// The newest `held` connections of a flood stay open; an older one is reset as a new one comes,
// and all that are left when it goes.
class NewestConnections {
public:
    explicit NewestConnections(std::size_t held) : held_(held) {}
    ~NewestConnections() {
        for (int handle : open_) ResetConnection(handle);
    }
    NewestConnections(const NewestConnections&) = delete;
    NewestConnections& operator=(const NewestConnections&) = delete;

    void Add(int handle) {
        open_.push_back(handle);
        if (open_.size() <= held_) return;
        ResetConnection(open_.front());
        open_.pop_front();
    }

private:
    std::size_t held_;
    std::deque<int> open_;
};

class ConnectionStream {
public:
    // Starts at once; `held` connections stay open on this side until newer ones push them out.
    ConnectionStream(int port, std::size_t held) : port_(port), held_(held) {
        started_ = std::chrono::steady_clock::now();
        worker_ = std::thread([this] { Run(); });
    }
    ~ConnectionStream() { Stop(); }
    ConnectionStream(const ConnectionStream&) = delete;
    ConnectionStream& operator=(const ConnectionStream&) = delete;

    void Stop() {
        if (!worker_.joinable()) return;
        stop_ = true;
        worker_.join();
        seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
    }
    // Connects begun so far, and their rate over the stream's life (once stopped).
    std::size_t Connects() const { return connects_.load(); }
    double PerSecond() const { return seconds_ > 0.0 ? static_cast<double>(connects_.load()) / seconds_ : 0.0; }

private:
    // A burst of connects a millisecond: a few thousand a second once the sleeps' overshoot counts.
    static constexpr int kBurst = 8;

    void Run() {
        NewestConnections open(held_);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        while (!stop_.load()) {
            for (int i = 0; i < kBurst; ++i) {
                const int handle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                if (handle < 0) break;
                connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
                ++connects_;
                open.Add(handle);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int port_;
    std::size_t held_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> connects_{0};
    std::chrono::steady_clock::time_point started_;
    double seconds_ = 0.0;
    std::thread worker_;
};

// New connections to a server on 127.0.0.1 as fast as one thread per source address makes them,
// each bound to its source (any 127.x.y.z stands for a machine of its own) and sending `request`
// at once; the newest `held` of each source stay open, older ones are reset.
class RequestFlood {
public:
    RequestFlood(int port, const std::vector<std::uint32_t>& sourcesHostOrder, std::vector<std::uint8_t> request,
                 std::size_t held)
        : port_(port), request_(std::move(request)), held_(held) {
        for (std::uint32_t source : sourcesHostOrder) workers_.emplace_back([this, source] { Run(source); });
    }
    ~RequestFlood() { Stop(); }
    RequestFlood(const RequestFlood&) = delete;
    RequestFlood& operator=(const RequestFlood&) = delete;

    void Stop() {
        stop_ = true;
        for (std::thread& worker : workers_)
            if (worker.joinable()) worker.join();
    }
    // Connections that were made and took their request, of all sources.
    std::size_t Requests() const { return requests_.load(); }

private:
    void Run(std::uint32_t source) {
        NewestConnections open(held_);
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(source);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(static_cast<std::uint16_t>(port_));
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A connect whose handshake the server's full backlog dropped is given up soon rather
        // than retried by the system a second later: the flood goes on with a new one.
        const timeval patience{0, 50 * 1000};
        while (!stop_.load()) {
            const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (handle < 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            setsockopt(handle, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof(patience));
            if (bind(handle, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0 ||
                connect(handle, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
                ResetConnection(handle);
                continue;
            }
            if (send(handle, request_.data(), request_.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request_.size()))
                ++requests_;
            open.Add(handle);
        }
    }

    int port_;
    std::vector<std::uint8_t> request_;
    std::size_t held_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> requests_{0};
    std::vector<std::thread> workers_;
};

}  // namespace NetTest

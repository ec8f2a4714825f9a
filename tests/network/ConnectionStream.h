#pragma once
// A stream of new loopback connections to a server, from a thread of its own: thousands a second,
// each silent, the newest few held open and the older ones reset, as a flood of connections that
// never speak arrives at a host; a flood of requests from machines of their own, each connection
// sending one at once; part frames held from one machine; and the raise of the descriptor limit such floods need. Plain sockets only,
// so that any test may use them.
#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// A loopback address of 127/8 (a host-order address) and port, for bind or connect.
inline sockaddr_in LoopbackAddress(std::uint32_t address, int port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(static_cast<std::uint16_t>(port));
    result.sin_addr.s_addr = htonl(address);
    return result;
}

inline void ResetConnection(int handle) {
    linger abort{1, 0};
    setsockopt(handle, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
    close(handle);
}

// Two threads that keep two cores busy for as long as the load lives: the host's game then runs
// beside other work, as on a machine that is not idle. Each ends by itself after `limitSeconds`.
class CpuLoad {
public:
    explicit CpuLoad(bool on, int limitSeconds = 120) {
        if (!on) return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
        for (int i = 0; i < 2; ++i)
            workers_.emplace_back([this, until] {
                std::uint64_t x = 1;
                while (!stop_.load(std::memory_order_relaxed) && std::chrono::steady_clock::now() < until)
                    for (int j = 0; j < 100000; ++j) x = x * 6364136223846793005u + 1442695040888963407u;
                sink_.fetch_add(x, std::memory_order_relaxed);
            });
    }
    ~CpuLoad() {
        stop_ = true;
        for (std::thread& worker : workers_) worker.join();
    }
    CpuLoad(const CpuLoad&) = delete;
    CpuLoad& operator=(const CpuLoad&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::uint64_t> sink_{0};
    std::vector<std::thread> workers_;
};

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
    // With `niceness` above 0 the flood's threads run at that lower priority: the machines it
    // stands for have CPUs of their own, so it takes what the host leaves rather than the host's
    // share of the cores, and its rate is still the highest the machine gives.
    RequestFlood(int port, const std::vector<std::uint32_t>& sourcesHostOrder, std::vector<std::uint8_t> request,
                 std::size_t held, int niceness = 0)
        : port_(port), request_(std::move(request)), held_(held), niceness_(niceness) {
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
        if (niceness_ > 0) setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), niceness_);
        NewestConnections open(held_);
        const sockaddr_in from = LoopbackAddress(source, 0);
        const sockaddr_in to = LoopbackAddress(INADDR_LOOPBACK, port_);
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
    int niceness_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> requests_{0};
    std::vector<std::thread> workers_;
};

// Datagrams from `sockets` sockets of one source address (a machine of its own), each sending
// `datagram` to a server on 127.0.0.1 about once a millisecond, from a thread of their own. Nothing
// is needed to send them: no connection, no password.
class DatagramFlood {
public:
    DatagramFlood(int port, std::uint32_t sourceHostOrder, std::size_t sockets, std::vector<std::uint8_t> datagram)
        : datagram_(std::move(datagram)) {
        const sockaddr_in from = LoopbackAddress(sourceHostOrder, 0);
        for (std::size_t i = 0; i < sockets; ++i) {
            const int handle = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            if (handle < 0) continue;
            if (bind(handle, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0) {
                close(handle);
                continue;
            }
            handles_.push_back(handle);
        }
        worker_ = std::thread([this, port] { Run(port); });
    }
    ~DatagramFlood() {
        Stop();
        for (int handle : handles_) close(handle);
    }
    DatagramFlood(const DatagramFlood&) = delete;
    DatagramFlood& operator=(const DatagramFlood&) = delete;

    void Stop() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }
    std::size_t Sockets() const { return handles_.size(); }
    // Datagrams the system took to send.
    std::size_t Sent() const { return sent_.load(); }

private:
    void Run(int port) {
        const sockaddr_in to = LoopbackAddress(INADDR_LOOPBACK, port);
        while (!stop_.load()) {
            for (int handle : handles_) {
                if (sendto(handle, datagram_.data(), datagram_.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                           sizeof(to)) == static_cast<ssize_t>(datagram_.size()))
                    ++sent_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::vector<std::uint8_t> datagram_;
    std::vector<int> handles_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> sent_{0};
    std::thread worker_;
};

// Connections from one source address (a machine of its own) to a server on 127.0.0.1, each sending
// all but the last byte of one large frame and then waiting, so that a host reading them holds
// nearly a whole frame for each. `held` of them are kept: one the server closes is made again a
// little later, until `maxConnections` have been made in all.
class PartFrameHolders {
public:
    PartFrameHolders(int port, std::uint32_t sourceHostOrder, std::size_t held, std::vector<std::int32_t> announced,
                     std::size_t maxConnections)
        : port_(port), source_(sourceHostOrder), announced_(std::move(announced)), maxConnections_(maxConnections),
          slots_(held) {
        std::int32_t longest = 8;
        for (std::int32_t length : announced_) longest = length > longest ? length : longest;
        payload_.assign(static_cast<std::size_t>(longest), 0x33);
        worker_ = std::thread([this] { Run(); });
    }
    ~PartFrameHolders() { Stop(); }
    PartFrameHolders(const PartFrameHolders&) = delete;
    PartFrameHolders& operator=(const PartFrameHolders&) = delete;

    void Stop() {
        stop_ = true;
        if (worker_.joinable()) worker_.join();
    }
    // Connections made so far; of them, those that sent their whole part and are still open now;
    // and those the server ended.
    std::size_t Connects() const { return connects_.load(); }
    std::size_t Holding() const { return holding_.load(); }
    std::size_t EndedByServer() const { return ended_.load(); }

private:
    struct Slot {
        int handle = -1;
        std::uint8_t header[8] = {};
        std::size_t part = 0;   // the header and all but the last byte of the payload
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point reopenAt{};
    };
    // A slot whose connection the server ended waits this long before it connects again.
    static constexpr int kReopenMs = 10;

    void Open(Slot& slot) {
        const int handle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (handle < 0) return;
        const sockaddr_in from = LoopbackAddress(source_, 0);
        const sockaddr_in to = LoopbackAddress(INADDR_LOOPBACK, port_);
        if (bind(handle, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0 ||
            (connect(handle, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0 && errno != EINPROGRESS)) {
            ResetConnection(handle);
            return;
        }
        const std::int32_t length = announced_[connects_.load() % announced_.size()];
        const std::uint8_t header[8] = {11, 0, 0, 0, static_cast<std::uint8_t>(length & 0xFF),
                                        static_cast<std::uint8_t>((length >> 8) & 0xFF),
                                        static_cast<std::uint8_t>((length >> 16) & 0xFF),
                                        static_cast<std::uint8_t>((length >> 24) & 0xFF)};
        std::memcpy(slot.header, header, sizeof(header));
        slot.part = static_cast<std::size_t>(length) - 1;
        slot.handle = handle;
        slot.sent = 0;
        ++connects_;
    }

    // False once the server has ended the connection.
    static bool Alive(int handle) {
        pollfd entry{handle, POLLIN | POLLRDHUP, 0};
        if (poll(&entry, 1, 0) <= 0) return true;
        if (entry.revents & (POLLERR | POLLHUP | POLLRDHUP)) return false;
        std::uint8_t byte = 0;
        const ssize_t got = recv(handle, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return got > 0 || (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }

    void Run() {
        while (!stop_.load()) {
            std::size_t holding = 0;
            const auto now = std::chrono::steady_clock::now();
            for (Slot& slot : slots_) {
                if (slot.handle < 0) {
                    if (now >= slot.reopenAt && connects_.load() < maxConnections_) Open(slot);
                    continue;
                }
                bool alive = Alive(slot.handle);
                while (alive && slot.sent < slot.part) {
                    const bool inHeader = slot.sent < sizeof(slot.header);
                    const std::uint8_t* from = inHeader ? slot.header + slot.sent : payload_.data() + (slot.sent - 8);
                    const std::size_t count = inHeader ? sizeof(slot.header) - slot.sent : slot.part - slot.sent;
                    const ssize_t sent = send(slot.handle, from, count, MSG_NOSIGNAL | MSG_DONTWAIT);
                    if (sent > 0) {
                        slot.sent += static_cast<std::size_t>(sent);
                        continue;
                    }
                    if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != ENOTCONN) alive = false;
                    break;
                }
                if (!alive) {
                    ResetConnection(slot.handle);
                    slot.handle = -1;
                    slot.reopenAt = now + std::chrono::milliseconds(kReopenMs);
                    ++ended_;
                    continue;
                }
                if (slot.sent == slot.part) ++holding;
            }
            holding_ = holding;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (Slot& slot : slots_)
            if (slot.handle >= 0) ResetConnection(slot.handle);
    }

    int port_;
    std::uint32_t source_;
    std::vector<std::int32_t> announced_;
    std::size_t maxConnections_;
    std::vector<Slot> slots_;
    std::vector<std::uint8_t> payload_;
    std::atomic<bool> stop_{false};
    std::atomic<std::size_t> connects_{0};
    std::atomic<std::size_t> holding_{0};
    std::atomic<std::size_t> ended_{0};
    std::thread worker_;
};

}  // namespace NetTest

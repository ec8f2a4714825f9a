#pragma once
// Pieces of the networked-game tests: frames built by hand, a raw peer on the loopback network
// that speaks (or garbles) the protocol with plain sockets, and a free port.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "network/Internal_Socket.h"
#include "network/Network_SocketAddress.h"

namespace Tavrin::testing {

using Bytes = std::vector<std::uint8_t>;

inline void PutI32(Bytes& out, std::int32_t value) {
    const std::uint32_t v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void PutText(Bytes& out, const std::string& text) {
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}
inline std::int32_t GetI32(const Bytes& in, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(in.at(at + i)) << (8 * i);
    return static_cast<std::int32_t>(v);
}
inline Bytes Frame(std::int32_t type, const Bytes& payload) {
    Bytes frame;
    PutI32(frame, type);
    PutI32(frame, static_cast<std::int32_t>(payload.size() + 8));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}
// A player record: id, host flag, IPv4 socket address, name.
inline Bytes PlayerRecord(std::int32_t id, bool host, std::uint16_t port, const std::string& name) {
    Bytes out;
    PutI32(out, id);
    out.push_back(host ? 1 : 0);
    out.push_back(2);
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(port >> 8));
    out.push_back(static_cast<std::uint8_t>(port & 0xFF));
    out.insert(out.end(), {127, 0, 0, 1});
    out.insert(out.end(), 8, 0);
    PutText(out, name);
    return out;
}

inline sockaddr_in Loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port no one uses at the moment of asking.
inline std::uint16_t FreeUdpPort() {
    const int handle = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = Loopback(0);
    bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    getsockname(handle, reinterpret_cast<sockaddr*>(&address), &size);
    close(handle);
    return ntohs(address.sin_port);
}

struct ReceivedFrame {
    std::int32_t type = -1;
    Bytes payload;
};

// A client or host made of plain sockets: a stream socket and a datagram socket on one port.
class RawPeer {
public:
    // Longer than any test waits for a join.
    static constexpr int kConnectLimitMs = 30000;

    RawPeer() = default;
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;
    ~RawPeer() { Close(); }

    void Close() {
        for (int* handle : {&tcp_, &udp_, &listener_}) {
            if (*handle >= 0) close(*handle);
            *handle = -1;
        }
    }

    // A client: connects to the host and binds its datagram socket to the connection's own port,
    // both from `source` (host order; any 127.x.y.z stands for a machine of its own).
    bool Connect(std::uint16_t hostPort, std::uint32_t source = INADDR_LOOPBACK) {
        source_ = source;
        const auto bound = [source] {
            const int handle = Network::Internal::OpenSocket(Network::kStreamSocket);
            sockaddr_in from = Loopback(0);
            from.sin_addr.s_addr = htonl(source);
            if (handle >= 0 && bind(handle, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0) {
                close(handle);
                return -1;
            }
            return handle;
        };
        tcp_ = bound();
        // As a player's client connects: a handshake that a flooded host dropped is begun again
        // beside the first rather than resent by the system a second later.
        const auto newAttempt = [bound] { return bound(); };
        if (!Network::Internal::ConnectSocketWithin(tcp_, Network::SocketAddress::FromIPv4(INADDR_LOOPBACK, hostPort),
                                                    kConnectLimitMs, newAttempt))
            return false;
        socklen_t size = sizeof(local_);
        getsockname(tcp_, reinterpret_cast<sockaddr*>(&local_), &size);
        return OpenDatagram(ntohs(local_.sin_port));
    }
    // A datagram socket alone, on any port (a stranger to the session), or on a given one.
    bool OpenDatagram(std::uint16_t port = 0) {
        udp_ = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = Loopback(port);
        address.sin_addr.s_addr = htonl(source_);
        if (bind(udp_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return false;
        socklen_t size = sizeof(address);
        getsockname(udp_, reinterpret_cast<sockaddr*>(&address), &size);
        if (tcp_ < 0 && listener_ < 0) local_ = address;
        return true;
    }
    // A host: listens on a free port, its datagram socket on the same port.
    bool Listen() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = Loopback(0);
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return false;
        if (listen(listener_, 4) != 0) return false;
        socklen_t size = sizeof(local_);
        getsockname(listener_, reinterpret_cast<sockaddr*>(&local_), &size);
        return OpenDatagram(ntohs(local_.sin_port));
    }
    bool Accept(int timeoutMs) {
        pollfd entry{listener_, POLLIN, 0};
        if (poll(&entry, 1, timeoutMs) != 1) return false;
        tcp_ = accept(listener_, nullptr, nullptr);
        return tcp_ >= 0;
    }
    std::uint16_t Port() const { return ntohs(local_.sin_port); }
    // Where the host sees this peer.
    Network::SocketAddress Address() const { return Network::SocketAddress::FromIPv4(source_, Port()); }
    // Ends this side's sending; the peer's answers still come.
    void ShutdownSending() { shutdown(tcp_, SHUT_WR); }

    bool SendStream(const Bytes& bytes) {
        return send(tcp_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    bool SendStream(std::int32_t type, const Bytes& payload) { return SendStream(Frame(type, payload)); }
    // Sends what the socket takes now of `bytes` from `from` on; the new position.
    std::size_t SendSome(const Bytes& bytes, std::size_t from) {
        if (from >= bytes.size()) return from;
        const ssize_t sent = send(tcp_, bytes.data() + from, bytes.size() - from, MSG_NOSIGNAL | MSG_DONTWAIT);
        return sent > 0 ? from + static_cast<std::size_t>(sent) : from;
    }
    bool SendDatagram(std::int32_t type, const Bytes& payload, std::uint16_t port) {
        const Bytes frame = Frame(type, payload);
        sockaddr_in to = Loopback(port);
        return sendto(udp_, frame.data(), frame.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) ==
               static_cast<ssize_t>(frame.size());
    }

    // Takes in whatever has arrived, without waiting; frames go to the stream or datagram queue.
    void Poll() {
        std::uint8_t buffer[65536];
        for (;;) {
            if (tcp_ < 0) break;
            const ssize_t n = recv(tcp_, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n == 0) closed_ = true;
            if (n <= 0) break;
            pending_.insert(pending_.end(), buffer, buffer + n);
        }
        while (pending_.size() >= 8) {
            const std::int32_t length = GetI32(pending_, 4);
            if (length < 8 || pending_.size() < static_cast<std::size_t>(length)) break;
            stream_.push_back({GetI32(pending_, 0), Bytes(pending_.begin() + 8, pending_.begin() + length)});
            pending_.erase(pending_.begin(), pending_.begin() + length);
        }
        for (;;) {
            if (udp_ < 0) break;
            const ssize_t n = recv(udp_, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n < 8) break;
            datagrams_.push_back({GetI32(Bytes(buffer, buffer + 4), 0), Bytes(buffer + 8, buffer + n)});
        }
    }
    std::deque<ReceivedFrame>& Stream() { return stream_; }
    std::deque<ReceivedFrame>& Datagrams() { return datagrams_; }
    bool IsClosed() const { return closed_; }
    // The first queued frame of the type, taken out of the queue.
    bool Take(std::deque<ReceivedFrame>& queue, std::int32_t type, ReceivedFrame& out) {
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            if (it->type != type) continue;
            out = *it;
            queue.erase(it);
            return true;
        }
        return false;
    }

private:
    int tcp_ = -1;
    int udp_ = -1;
    int listener_ = -1;
    std::uint32_t source_ = INADDR_LOOPBACK;
    sockaddr_in local_{};
    Bytes pending_;
    std::deque<ReceivedFrame> stream_;
    std::deque<ReceivedFrame> datagrams_;
    bool closed_ = false;
};

}  // namespace Tavrin::testing

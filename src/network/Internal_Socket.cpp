/*
 * Wraps the Linux IPv4 socket calls behind integer handles, SocketAddress values and plain
 * results. Addresses and ports pass through in network byte order, converted by ToSystem and
 * FromSystem. Failed system calls leave their reason in errno, so the LastError helpers must be
 * asked on the same thread before another call overwrites it. A connect with a deadline runs from
 * ConnectSocketWithin to AwaitConnect, which watches the sockets with WaitReady and reads each
 * outcome with TakeSocketError.
 */
#include "Internal_Socket.h"

#include <arpa/inet.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "Network_SocketAddress.h"

namespace Network {
namespace Internal {

namespace {

sockaddr_in ToSystem(const SocketAddress& address) {
    const RawSocketAddress& raw = address.GetRaw();
    sockaddr_in out{};
    out.sin_family = AF_INET;
    // No htons or htonl here: the raw address already holds network byte order.
    out.sin_port = raw.port;
    out.sin_addr.s_addr = raw.ipv4;
    return out;
}

// Family, port and IPv4 from the system; the text is left to the caller.
void FromSystem(const sockaddr_in& in, SocketAddress& out) {
    RawSocketAddress raw;
    raw.family = kAddressFamilyIPv4;
    raw.port = in.sin_port;
    raw.ipv4 = in.sin_addr.s_addr;
    out.SetRaw(raw);
}

bool SetIntOption(SocketHandle handle, int level, int option, int value) {
    return setsockopt(handle, level, option, &value, sizeof(value)) == 0;
}

}  // namespace

SocketHandle OpenSocket(std::int32_t type) {
    // Every type other than kStreamSocket opens a datagram socket.
    const int systemType = type == kStreamSocket ? SOCK_STREAM : SOCK_DGRAM;
    // Close-on-exec is set in the creating call, so no other thread can start a program in between
    // that inherits the socket.
    return socket(AF_INET, systemType | SOCK_CLOEXEC, 0);
}

bool BindSocket(SocketHandle handle, const SocketAddress& address) {
    const sockaddr_in system = ToSystem(address);
    return bind(handle, reinterpret_cast<const sockaddr*>(&system), sizeof(system)) == 0;
}

bool CloseSocketHandle(SocketHandle handle) {
    if (handle < 0) return false;
    // Linux releases the descriptor even when close reports EINTR, so that is not retried.
    return close(handle) == 0 || errno == EINTR;
}

void ShutdownSocketHandle(SocketHandle handle) {
    // Both directions end and a thread blocked on the socket wakes, but the descriptor stays open
    // and still has to be closed.
    if (handle >= 0) shutdown(handle, SHUT_RDWR);
}

bool GetSocketName(SocketHandle handle, SocketAddress& out) {
    sockaddr_in system{};
    socklen_t length = sizeof(system);
    // After a bind to port 0 this is how the port picked by the system is learned. The address
    // text is not refreshed here.
    if (getsockname(handle, reinterpret_cast<sockaddr*>(&system), &length) != 0) return false;
    if (system.sin_family != AF_INET) return false;
    FromSystem(system, out);
    return true;
}

bool SetBroadcast(SocketHandle handle) { return SetIntOption(handle, SOL_SOCKET, SO_BROADCAST, 1); }
// Linux grants this only with the CAP_NET_ADMIN capability, so an ordinary process gets false.
bool SetDebug(SocketHandle handle) { return SetIntOption(handle, SOL_SOCKET, SO_DEBUG, 1); }
bool SetDontRoute(SocketHandle handle) { return SetIntOption(handle, SOL_SOCKET, SO_DONTROUTE, 1); }
bool SetKeepAlive(SocketHandle handle) { return SetIntOption(handle, SOL_SOCKET, SO_KEEPALIVE, 1); }
// Has to be set before BindSocket to matter: it lets a port be bound while old connections on it
// are still in TIME_WAIT.
bool SetReuseAddress(SocketHandle handle) { return SetIntOption(handle, SOL_SOCKET, SO_REUSEADDR, 1); }
// An option of the TCP level: a datagram socket answers false.
bool SetNoDelay(SocketHandle handle) { return SetIntOption(handle, IPPROTO_TCP, TCP_NODELAY, 1); }

bool SetNonBlocking(SocketHandle handle) {
    // F_SETFL replaces the whole set of status flags, so the present ones are read first and only
    // the one bit is changed.
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(handle, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool SetBlocking(SocketHandle handle) {
    const int flags = fcntl(handle, F_GETFL, 0);
    if (flags < 0) return false;
    return fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

bool SetLingerReset(SocketHandle handle) {
    linger value{};
    // Lingering for zero seconds makes close discard unsent data and reset the connection, in
    // place of the orderly shutdown.
    value.l_onoff = 1;
    value.l_linger = 0;
    return setsockopt(handle, SOL_SOCKET, SO_LINGER, &value, sizeof(value)) == 0;
}

bool ListenSocket(SocketHandle handle, int backlog) { return listen(handle, backlog) == 0; }

int MaxListenBacklog() { return SOMAXCONN; }

SocketHandle AcceptSocket(SocketHandle handle, SocketAddress& peer, bool nonBlocking, bool& wouldBlock) {
    wouldBlock = false;
    sockaddr_in system{};
    socklen_t length = sizeof(system);
    // Linux does not pass the listening socket's non-blocking mode on to the new one.
    const int flags = SOCK_CLOEXEC | (nonBlocking ? SOCK_NONBLOCK : 0);
    SocketHandle accepted = -1;
    do {
        accepted = accept4(handle, reinterpret_cast<sockaddr*>(&system), &length, flags);
    } while (accepted < 0 && errno == EINTR);
    if (accepted < 0) {
        // Tells an empty queue on a non-blocking listener from a real failure; both return
        // kInvalidSocket.
        wouldBlock = errno == EAGAIN || errno == EWOULDBLOCK;
        return kInvalidSocket;
    }
    FromSystem(system, peer);
    peer.UpdateText();
    return accepted;
}

ConnectResult ConnectSocket(SocketHandle handle, const SocketAddress& address) {
    const sockaddr_in system = ToSystem(address);
    if (connect(handle, reinterpret_cast<const sockaddr*>(&system), sizeof(system)) == 0)
        return ConnectResult::Connected;
    // An interrupted connect goes on in the background, like a non-blocking one.
    if (errno == EINPROGRESS || errno == EINTR) return ConnectResult::InProgress;
    return ConnectResult::Failed;
}

namespace {

// Waits for the connect begun on `handle`, beginning others beside it on sockets `newAttempt`
// opens while none has connected. The first to connect takes `handle`'s descriptor; every other
// is closed. `handle` itself is never closed here.
ConnectResult AwaitConnect(SocketHandle handle, const SocketAddress& address, int timeoutMs,
                           const std::function<SocketHandle()>& newAttempt) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const auto elapsedMs = [&] {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    // The caller's handle comes first; every later entry was opened through newAttempt and must be
    // closed here.
    std::vector<SocketHandle> connecting{handle};
    int begun = 1;
    // An empty function means that only the caller's own socket is tried.
    bool mayBegin = static_cast<bool>(newAttempt);
    SocketHandle winner = kInvalidSocket;
    while (winner == kInvalidSocket && !connecting.empty()) {
        const double elapsed = elapsedMs();
        if (elapsed >= timeoutMs) break;
        // The wait is later rounded up to whole milliseconds: 0.3 ms left sleeps 1 ms, where
        // rounding down would spin on a zero timeout.
        double waitMs = timeoutMs - elapsed;
        if (mayBegin && begun < kMaxConnectAttempts) {
            // Attempts start at fixed multiples of the interval since the start. Were it 250 ms,
            // the second would be due at 250 and the third at 500, however long the waits between
            // took.
            const double dueInMs = begun * static_cast<double>(kConnectAttemptEveryMs) - elapsed;
            if (dueInMs <= 0.0) {
                // Counted before the socket is opened, so an attempt that fails at once still uses
                // up its turn and the next one waits for its own time.
                ++begun;
                const SocketHandle attempt = newAttempt();
                if (attempt == kInvalidSocket) {
                    // Without a new socket no more attempts begin, but those already under way are
                    // still waited for.
                    mayBegin = false;
                    continue;
                }
                const ConnectResult result = SetNonBlocking(attempt) ? ConnectSocket(attempt, address)
                                                                     : ConnectResult::Failed;
                if (result == ConnectResult::Connected) winner = attempt;
                // A socket that connected at once joins the list as well; the loop condition then
                // ends the search and the final clean-up spares the winner.
                if (result == ConnectResult::Failed) CloseSocketHandle(attempt);
                else connecting.push_back(attempt);
                continue;
            }
            // Wakes in time for the next attempt even when no socket reports anything.
            waitMs = std::min(waitMs, dueInMs);
        }
        std::vector<PollEntry> entries(connecting.size());
        for (std::size_t i = 0; i < connecting.size(); ++i) {
            entries[i].handle = connecting[i];
            // A connect that has ended, well or badly, makes its socket writable.
            entries[i].wantWrite = entries[i].wantError = true;
        }
        // A failed wait fails the connect, as before; an interrupted one (0) goes round again.
        const int ready = WaitReady(entries.data(), entries.size(), static_cast<int>(std::ceil(waitMs)));
        if (ready < 0) break;
        if (ready == 0) continue;
        std::vector<SocketHandle> still;
        // Being ready says only that the connect has ended; a socket error of 0 says that it
        // succeeded. If two succeed in the same round the earlier in the list wins and the other
        // is closed. A failed `handle` merely leaves the list, because its descriptor number is
        // still needed for a later winner.
        for (const PollEntry& entry : entries) {
            if (!entry.writable && !entry.failed) {
                still.push_back(entry.handle);
            } else if (TakeSocketError(entry.handle) == 0 && winner == kInvalidSocket) {
                winner = entry.handle;
                still.push_back(entry.handle);
            } else if (entry.handle != handle) {
                CloseSocketHandle(entry.handle);
            }
        }
        connecting.swap(still);
    }
    // Closes the attempts still pending after a win, a timeout or a failed wait.
    for (SocketHandle attempt : connecting) {
        if (attempt != handle && attempt != winner) CloseSocketHandle(attempt);
    }
    if (winner == kInvalidSocket) return ConnectResult::Failed;
    if (winner != handle) {
        // The caller's descriptor now names the connected socket, with its close-on-exec flag kept.
        const int descriptorFlags = fcntl(handle, F_GETFD);
        const int cloexec = descriptorFlags >= 0 && (descriptorFlags & FD_CLOEXEC) ? O_CLOEXEC : 0;
        // dup3 closes the old socket and puts the winner under the same number in one step, so the
        // caller's handle value stays valid. Options belong to the socket, not the number: those
        // set on the old one do not carry over, and newAttempt has to set what the caller relies
        // on.
        const bool moved = dup3(winner, handle, cloexec) == handle;
        // Drops only the second descriptor; the connection lives on under `handle`.
        CloseSocketHandle(winner);
        if (!moved) return ConnectResult::Failed;
    }
    return ConnectResult::Connected;
}

}  // namespace

bool ConnectSocketWithin(SocketHandle handle, const SocketAddress& address, int timeoutMs,
                         const std::function<SocketHandle()>& newAttempt) {
    // A blocking connect would wait as long as the system likes; non-blocking, it returns at once
    // and the deadline can be kept.
    if (handle < 0 || !SetNonBlocking(handle)) return false;
    ConnectResult result = ConnectSocket(handle, address);
    if (result == ConnectResult::InProgress) result = AwaitConnect(handle, address, timeoutMs, newAttempt);
    // SetBlocking stands first so that it runs after a failed connect too. It also serves a winner
    // moved onto `handle`, which was made non-blocking as well.
    return SetBlocking(handle) && result == ConnectResult::Connected;
}

long ReceiveBytes(SocketHandle handle, void* buffer, std::size_t length, bool dontWait) {
    if (handle < 0 || !buffer) return -1;
    // On a stream 0 means that the peer has finished sending. MSG_DONTWAIT applies to this one
    // call and leaves the socket's mode alone.
    return recv(handle, buffer, length, dontWait ? MSG_DONTWAIT : 0);
}

long PeekBytes(SocketHandle handle, void* buffer, std::size_t length) {
    if (handle < 0 || !buffer) return -1;
    // The bytes stay queued, so the next ReceiveBytes returns them again. This call does not wait,
    // even on a blocking socket.
    return recv(handle, buffer, length, MSG_PEEK | MSG_DONTWAIT);
}

long ReceiveBytesFrom(SocketHandle handle, void* buffer, std::size_t length, SocketAddress& source, bool dontWait) {
    if (handle < 0 || !buffer) return -1;
    sockaddr_in system{};
    socklen_t addressLength = sizeof(system);
    const long received = recvfrom(handle, buffer, length, dontWait ? MSG_DONTWAIT : 0,
                                   reinterpret_cast<sockaddr*>(&system), &addressLength);
    // A connected stream fills in no address; the family then keeps its initial 0 and `source` is
    // left as it was.
    if (received >= 0 && system.sin_family == AF_INET) {
        FromSystem(system, source);
        source.UpdateText();
    }
    return received;
}

long SendBytes(SocketHandle handle, const void* buffer, std::size_t length, bool dontWait) {
    if (handle < 0 || !buffer) return -1;
    // Without MSG_NOSIGNAL, writing to a closed connection raises SIGPIPE, which ends the process
    // by default; with it the call fails with EPIPE. The result can be less than `length`, and the
    // rest is then the caller's to send.
    return send(handle, buffer, length, MSG_NOSIGNAL | (dontWait ? MSG_DONTWAIT : 0));
}

long SendBytesTo(SocketHandle handle, const void* buffer, std::size_t length, const SocketAddress& destination,
                 bool dontWait) {
    if (handle < 0 || !buffer) return -1;
    const sockaddr_in system = ToSystem(destination);
    return sendto(handle, buffer, length, MSG_NOSIGNAL | (dontWait ? MSG_DONTWAIT : 0),
                  reinterpret_cast<const sockaddr*>(&system), sizeof(system));
}

bool LastErrorWouldBlock() { return errno == EAGAIN || errno == EWOULDBLOCK; }

bool LastErrorInterrupted() { return errno == EINTR; }

bool LastErrorOutOfDescriptors() {
    // Shortages of the process, the system or kernel memory, which say nothing against the peer.
    return errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM;
}

bool LastErrorConnectionLost() {
    return errno == ECONNRESET || errno == ECONNABORTED || errno == EPIPE || errno == ENOTCONN ||
           errno == ETIMEDOUT;
}

int PendingBytes(SocketHandle handle) {
    int pending = 0;
    // For a stream this counts the bytes waiting; for a datagram socket it is the size of the next
    // datagram.
    if (ioctl(handle, FIONREAD, &pending) != 0) return -1;
    return pending;
}

int TakeSocketError(SocketHandle handle) {
    int error = 0;
    socklen_t length = sizeof(error);
    // Reading SO_ERROR also clears it, so a second call would answer 0: each outcome can be taken
    // only once.
    if (getsockopt(handle, SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

bool IsListening(SocketHandle handle) {
    int listening = 0;
    socklen_t length = sizeof(listening);
    if (getsockopt(handle, SOL_SOCKET, SO_ACCEPTCONN, &listening, &length) != 0) return false;
    return listening != 0;
}

bool WaitReadable(SocketHandle handle, int timeoutMs) {
    if (handle < 0) return false;
    pollfd polled{};
    polled.fd = handle;
    polled.events = POLLIN;
    for (;;) {
        const int result = poll(&polled, 1, timeoutMs < 0 ? -1 : timeoutMs);
        // poll reports errors and hang-ups unasked, so true promises only that a read will not
        // block, not that data is there. An interrupted wait begins again with the full timeout.
        if (result > 0) return true;
        if (result == 0 || errno != EINTR) return false;
    }
}

int WaitReady(PollEntry* entries, std::size_t count, int timeoutMs) {
    std::vector<pollfd> polled(count);
    for (std::size_t i = 0; i < count; ++i) {
        // poll skips a negative descriptor, so such an entry stays not ready.
        polled[i].fd = entries[i].handle;
        polled[i].events = static_cast<short>((entries[i].wantRead ? POLLIN : 0) |
                                              (entries[i].wantWrite ? POLLOUT : 0) |
                                              (entries[i].wantError ? POLLPRI : 0));
        // Cleared before the wait, so a timeout or a failure leaves no stale result behind.
        entries[i].readable = entries[i].writable = entries[i].failed = false;
    }
    const int result = poll(polled.data(), polled.size(), timeoutMs < 0 ? -1 : timeoutMs);
    // An interruption looks like a timeout, so a caller with a deadline checks the clock itself,
    // as AwaitConnect does.
    if (result <= 0) return result < 0 && errno != EINTR ? -1 : 0;
    for (std::size_t i = 0; i < count; ++i) {
        const short got = polled[i].revents;
        // A hang-up or an error wakes readers and writers too, as select reports it.
        const bool broken = (got & (POLLERR | POLLHUP)) != 0;
        entries[i].readable = entries[i].wantRead && ((got & POLLIN) || broken);
        entries[i].writable = entries[i].wantWrite && ((got & POLLOUT) || broken);
        entries[i].failed = entries[i].wantError && ((got & (POLLPRI | POLLERR)) != 0);
    }
    // This is poll's own count. An entry that asked only for errors and got a hang-up is counted
    // although none of its flags is set.
    return result;
}

bool ParseIPv4(const char* text, std::uint32_t& networkOrder) {
    if (!text) return false;
    in_addr parsed{};
    // Takes exactly four decimal parts: "10.1" is refused. On failure networkOrder keeps its
    // value.
    if (inet_pton(AF_INET, text, &parsed) != 1) return false;
    networkOrder = parsed.s_addr;
    return true;
}

Core::String FormatIPv4(std::uint32_t networkOrder) {
    in_addr address{};
    address.s_addr = networkOrder;
    char text[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &address, text, sizeof(text))) return Core::String();
    return Core::String(text);
}

bool ResolveHostName(const char* host, std::uint32_t& networkOrder) {
    if (!host || !*host) return false;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    // Blocks for as long as the resolver takes. Of several answers only the first is used.
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
    bool ok = false;
    // Only a genuine IPv4 answer is copied; the resolver's lengths are not trusted.
    if (found->ai_family == AF_INET && found->ai_addr && found->ai_addrlen >= sizeof(sockaddr_in)) {
        sockaddr_in address{};
        std::memcpy(&address, found->ai_addr, sizeof(address));
        networkOrder = address.sin_addr.s_addr;
        ok = true;
    }
    freeaddrinfo(found);
    return ok;
}

Core::String GetHostName() {
    char name[256] = {};
    // The last byte is held back and stays 0, so a name cut short is still terminated.
    if (gethostname(name, sizeof(name) - 1) != 0) return Core::String();
    return Core::String(name);
}

bool ListInterfaceAddresses(InterfaceAddress* out, std::size_t capacity, std::size_t& count) {
    count = 0;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    // A full array ends the walk and still returns true, so count == capacity can mean that more
    // addresses exist.
    for (ifaddrs* entry = list; entry && count < capacity; entry = entry->ifa_next) {
        // Interfaces without an address have a null ifa_addr. One with two IPv4 addresses fills
        // two entries.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        sockaddr_in address{};
        std::memcpy(&address, entry->ifa_addr, sizeof(address));
        out[count].ipv4 = address.sin_addr.s_addr;
        out[count].up = (entry->ifa_flags & IFF_UP) != 0;
        out[count].loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        ++count;
    }
    freeifaddrs(list);
    return true;
}

// On a little-endian machine 0x1234 becomes 0x3412; on a big-endian one these four change nothing.
std::uint16_t HostToNetwork16(std::uint16_t value) { return htons(value); }
std::uint16_t NetworkToHost16(std::uint16_t value) { return ntohs(value); }
std::uint32_t HostToNetwork32(std::uint32_t value) { return htonl(value); }
std::uint32_t NetworkToHost32(std::uint32_t value) { return ntohl(value); }

}  // namespace Internal
}  // namespace Network

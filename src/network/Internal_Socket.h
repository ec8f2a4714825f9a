#pragma once
// The POSIX socket layer. Every socket system call of the network engine goes through here, so the
// rest of the module sees plain handles, results and the engine's own address type.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "core/Core_String.h"

namespace Network {

class SocketAddress;

using SocketHandle = int;
constexpr SocketHandle kInvalidSocket = -1;

// Socket types as the socket interface numbers them; records store these values.
constexpr std::int32_t kStreamSocket = 1;
constexpr std::int32_t kDatagramSocket = 2;

namespace Internal {

enum class ConnectResult { Connected, InProgress, Failed };

// One readiness query: which of read, write and error the caller asks about, and what came back.
struct PollEntry {
    SocketHandle handle = kInvalidSocket;
    bool wantRead = false;
    bool wantWrite = false;
    bool wantError = false;
    bool readable = false;
    bool writable = false;
    bool failed = false;
};

// Opens an IPv4 socket of the given type (kStreamSocket or kDatagramSocket), close-on-exec.
SocketHandle OpenSocket(std::int32_t type);
bool BindSocket(SocketHandle handle, const SocketAddress& address);
bool CloseSocketHandle(SocketHandle handle);
// Ends both directions without releasing the descriptor, so a call blocked on it returns while the
// number stays ours and cannot be handed to a new socket.
void ShutdownSocketHandle(SocketHandle handle);
// The address the system bound the socket to; false leaves `out` as it was.
bool GetSocketName(SocketHandle handle, SocketAddress& out);

// Each option is set as an int, as Linux requires.
bool SetBroadcast(SocketHandle handle);
bool SetDebug(SocketHandle handle);
bool SetDontRoute(SocketHandle handle);
bool SetKeepAlive(SocketHandle handle);
bool SetReuseAddress(SocketHandle handle);
bool SetNoDelay(SocketHandle handle);
bool SetNonBlocking(SocketHandle handle);
bool SetBlocking(SocketHandle handle);
// Lingering on with a zero time-out: closing resets the connection instead of draining it.
bool SetLingerReset(SocketHandle handle);

bool ListenSocket(SocketHandle handle, int backlog);
// The system's largest listen backlog; the system cuts a larger one to its own limit.
int MaxListenBacklog();
// The new connection's handle (non-blocking when `nonBlocking`), or kInvalidSocket. `wouldBlock`
// tells a momentary lack of a connection apart from a failure.
SocketHandle AcceptSocket(SocketHandle handle, SocketAddress& peer, bool nonBlocking, bool& wouldBlock);
ConnectResult ConnectSocket(SocketHandle handle, const SocketAddress& address);
// Connects a blocking socket, waiting at most `timeoutMs`; the socket is blocking again afterwards.
// A handshake that a host's full backlog dropped is sent again by the system only after a second.
// With `newAttempt`, a connect not made within kConnectAttemptEveryMs is begun once more beside
// the first, on a socket `newAttempt` opens (kInvalidSocket when there can be none), and again
// every as long, up to kMaxConnectAttempts in all; the first to connect takes over `handle`'s
// descriptor and the others are closed.
constexpr int kConnectAttemptEveryMs = 250;
constexpr int kMaxConnectAttempts = 4;
bool ConnectSocketWithin(SocketHandle handle, const SocketAddress& address, int timeoutMs,
                         const std::function<SocketHandle()>& newAttempt = nullptr);
// Thin system calls; -1 on failure. Sends never raise SIGPIPE. With `dontWait` the call returns at
// once even on a blocking socket (-1 with LastErrorWouldBlock when it would have waited).
long ReceiveBytes(SocketHandle handle, void* buffer, std::size_t length, bool dontWait = false);
long ReceiveBytesFrom(SocketHandle handle, void* buffer, std::size_t length, SocketAddress& source,
                      bool dontWait = false);
// Copies up to `length` bytes waiting to be read without taking them and without waiting.
long PeekBytes(SocketHandle handle, void* buffer, std::size_t length);
long SendBytes(SocketHandle handle, const void* buffer, std::size_t length, bool dontWait = false);
long SendBytesTo(SocketHandle handle, const void* buffer, std::size_t length, const SocketAddress& destination,
                 bool dontWait = false);
// What the last failed call of this thread meant.
bool LastErrorWouldBlock();
bool LastErrorInterrupted();
// The process or the system has no descriptor (or no socket memory) left for a new socket.
bool LastErrorOutOfDescriptors();
// The peer reset or aborted the connection, or it is no longer connected.
bool LastErrorConnectionLost();
// Bytes waiting to be read (for a datagram socket: the size of the next datagram); -1 on failure.
int PendingBytes(SocketHandle handle);
// The pending error of the socket, cleared by reading it; 0 when none or unknown.
int TakeSocketError(SocketHandle handle);
bool IsListening(SocketHandle handle);

// Waits until the socket is readable (or has failed or been shut down): up to `timeoutMs`, or without
// a limit when it is negative. False on time-out or failure.
bool WaitReadable(SocketHandle handle, int timeoutMs);

// Waits up to `timeoutMs` (without a limit when negative) for any of the entries; fills their results. Returns the number of
// ready handles, 0 on time-out, -1 on failure. Descriptors of any value can be watched.
int WaitReady(PollEntry* entries, std::size_t count, int timeoutMs);

// Dotted IPv4 text to an address in network byte order. Only strict dotted quads are accepted.
bool ParseIPv4(const char* text, std::uint32_t& networkOrder);
Core::String FormatIPv4(std::uint32_t networkOrder);
// The first IPv4 address of a host name through the system resolver.
bool ResolveHostName(const char* host, std::uint32_t& networkOrder);

Core::String GetHostName();

// An interface as the local-address choice sees it.
struct InterfaceAddress {
    std::uint32_t ipv4 = 0;   // network byte order
    bool up = false;
    bool loopback = false;
};
// The IPv4 addresses of the machine's interfaces in the order the system lists them.
bool ListInterfaceAddresses(InterfaceAddress* out, std::size_t capacity, std::size_t& count);

std::uint16_t HostToNetwork16(std::uint16_t value);
std::uint16_t NetworkToHost16(std::uint16_t value);
std::uint32_t HostToNetwork32(std::uint32_t value);
std::uint32_t NetworkToHost32(std::uint32_t value);

}  // namespace Internal
}  // namespace Network

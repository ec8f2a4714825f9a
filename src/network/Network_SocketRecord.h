#pragma once
// One socket of a session: its handle, buffers, locks, key, flags and addresses.
#include <cstddef>
#include <cstdint>

#include "Internal_Socket.h"
#include "Network_SocketAddress.h"
#include "pal/PAL_ThreadManager.h"

namespace Network {

// Bits of a record's service flags.
enum SocketServiceFlags : std::int32_t {
    ThreadReceives = 1,   // the network thread watches and reads the socket; Receive refuses it
    QueuedSend = 2,       // Send queues frames for the network thread
};

// Bits of a record's option bits, applied in increasing order when the socket is created.
enum SocketOptions : std::int32_t {
    OptionBroadcast = 1,
    OptionDebug = 2,
    OptionDontRoute = 4,
    OptionKeepAlive = 8,
    OptionReuseAddress = 16,
    OptionNoDelay = 32,
    OptionNonBlocking = 64,
    OptionLingerReset = 128,   // stream sockets only: closing resets the connection
};
constexpr std::int32_t kLastOptionBit = OptionLingerReset;

enum class SocketBuffer { Receive = 0, Send = 1 };

// Owned by its session's socket list or connection list; the callback sees it as a message's
// `extra`. Only the session changes it, under the session lock (the use count under its own mutex).
class SocketRecord {
public:
    SocketRecord() = default;
    ~SocketRecord();
    // A record owns its buffers and locks: a second record with the same ones cannot exist.
    SocketRecord(const SocketRecord&) = delete;
    SocketRecord& operator=(const SocketRecord&) = delete;

    // Creates and binds the socket unless the record has one already; the local address is then
    // what the system bound it to.
    bool Open(std::int32_t type, const SocketAddress& address);
    // Keeps the buffer when it holds at least `size` bytes; otherwise replaces it, without its
    // content, by one of exactly `size` bytes. False when that allocation fails.
    bool EnsureBuffer(std::size_t size, SocketBuffer which);

    bool AddUse();
    bool ReleaseUse();
    std::int32_t GetUseCount();

    // Thin system calls on the handle; -1 without a handle or buffer (and, for recv and send, for a
    // length that is not positive).
    long Recv(std::uint8_t* buffer, long length);
    long Send(const std::uint8_t* buffer, long length);
    long SendTo(const std::uint8_t* buffer, long length, const SocketAddress& destination);

    SocketHandle GetHandle() const { return handle_; }
    std::int32_t GetType() const { return type_; }
    std::int32_t GetKey() const { return key_; }
    std::int32_t GetServiceFlags() const { return serviceFlags_; }
    std::int32_t GetOptionBits() const { return optionBits_; }
    const SocketAddress& GetLocalAddress() const { return localAddress_; }
    const SocketAddress& GetPeerAddress() const { return peerAddress_; }
    bool IsAccepted() const { return accepted_; }
    bool IsConnected() const { return connected_; }
    bool IsConnectStarted() const { return connectStarted_; }
    bool IsClosing() const { return closing_; }
    std::uint8_t* GetBuffer(SocketBuffer which) const;
    std::size_t GetCapacity(SocketBuffer which) const;

private:
    friend class Tav_Session;

    bool CreateLocks(PAL::ThreadManager& threads);
    void DestroyLocks();
    // Closes the handle; on success handle and type become -1.
    bool CloseHandle();
    bool ApplyOption(std::int32_t bit);

    SocketHandle handle_ = kInvalidSocket;
    std::int32_t type_ = -1;
    std::uint8_t* receiveBuffer_ = nullptr;
    std::uint8_t* sendBuffer_ = nullptr;
    std::size_t receiveCapacity_ = 0;
    std::size_t sendCapacity_ = 0;
    PAL::MutexHandle receiveMutex_ = nullptr;
    PAL::MutexHandle sendMutex_ = nullptr;
    std::int32_t key_ = -1;
    std::int32_t serviceFlags_ = 0;
    std::int32_t optionBits_ = 0;
    SocketAddress localAddress_;
    std::int32_t useCount_ = 0;
    PAL::MutexHandle useMutex_ = nullptr;
    bool accepted_ = false;
    bool connectStarted_ = false;
    bool connected_ = false;
    bool closing_ = false;
    SocketAddress peerAddress_;
    // The manager that made the locks; the handle was shut down while the record was in use.
    PAL::ThreadManager* threads_ = nullptr;
    bool shutDown_ = false;
};

}  // namespace Network

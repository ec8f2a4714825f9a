#pragma once
// One socket of a session: its handle, buffers, locks, key, flags and addresses.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "Internal_Socket.h"
#include "Network_Frame.h"
#include "Network_ReceiveBudget.h"
#include "Network_SocketAddress.h"
#include "pal/PAL_ThreadManager.h"

namespace Network {

// Bits of a record's service flags.
enum SocketServiceFlags : std::int32_t {
    ThreadReceives = 1,   // the network thread watches and reads the socket; Receive refuses it
    QueuedSend = 2,       // Send queues frames for the network thread
    // On a listening socket: its accepted connections are pending until their owner admits them
    // (Tav_Session::AdmitConnection), and the pending ones are bounded in number, time and share of
    // what the session holds. For an owner that vets its peers, against a flood of connections
    // that never speak. Without it a connection stays until one side closes it.
    AdmissionControl = 4,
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

// The most a stream socket keeps queued for sending while its peer does not read; a send that would
// pass it fails instead of buffering without end.
constexpr std::size_t kMaxPendingSendBytes = 16 * 1024 * 1024;

// Bytes of one frame still to go out on a stream socket, in the order they were sent.
struct PendingFrame {
    std::uint8_t* bytes = nullptr;   // owned (new[]); the unsent tail of a frame or a whole frame
    std::size_t length = 0;
    std::size_t sent = 0;
    // A queued send reports SendCompleted for the whole frame once its last byte is out.
    bool report = false;
    std::int32_t key = -1;
    SocketAddress destination;
};

enum class FlushResult { Done, Blocked, Failed };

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
    // what the system bound it to. Address reuse, when asked for, is set before the bind: only then
    // can several sockets share a port (two discovery listeners on one machine).
    bool Open(std::int32_t type, const SocketAddress& address, bool reuseAddress = false);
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
    // False only for an accepted connection of a listening socket with AdmissionControl that its
    // owner has not admitted yet (Tav_Session::AdmitConnection).
    bool IsAdmitted() const { return admitted_; }
    std::uint8_t* GetBuffer(SocketBuffer which) const;
    std::size_t GetCapacity(SocketBuffer which) const;

    // Whether bytes wait to be sent; readable without the send mutex, so that the network thread
    // never waits for a sender to learn it.
    bool IsOutputWaiting() const { return outputWaiting_.load(); }

    // The send mutex must be held for these.
    bool HasPendingOutput() const { return !pendingOutput_.empty(); }
    std::size_t GetPendingBytes() const { return pendingBytes_; }
    // Takes `bytes` (new[]) to send after what is queued; false, leaving them with the caller, when
    // that would pass kMaxPendingSendBytes.
    bool QueueOutput(std::uint8_t* bytes, std::size_t length, bool report, std::int32_t key,
                     const SocketAddress& destination);
    // Sends queued bytes without waiting until all are out or the socket would block. Whole frames
    // that went out move to `finished`; on failure every frame left moves to `failed`. The bytes of
    // both are freed.
    FlushResult FlushOutput(std::vector<PendingFrame>& finished, std::vector<PendingFrame>& failed);
    // Every queued frame, for a socket being closed; their bytes are freed.
    void DropOutput(std::vector<PendingFrame>& dropped);

    // The frames in the making on a stream socket; under the receive mutex.
    StreamReceiveBuffer& GetStreamBuffer() { return streamBuffer_; }

private:
    friend class Tav_Session;

    static std::uint64_t NextConnectionId();
    bool CreateLocks(PAL::ThreadManager& threads);
    void DestroyLocks();
    // Closes the handle; on success handle and type become -1.
    bool CloseHandle();
    bool ApplyOption(std::int32_t bit);
    // Another stream socket for this record's connect: bound where the record was asked to be and
    // with its options, blocking left to the connect. None when the record was bound to a port of
    // its own, which a second socket cannot share.
    SocketHandle OpenConnectAttempt() const;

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
    // Under the session lock; only the accepted connections of a listening socket with
    // AdmissionControl start out not admitted.
    bool admitted_ = true;
    double acceptedAtMs_ = 0.0;
    // The network thread's own: the connection sent a whole frame, queued for its owner or found
    // waiting unread when room was made for a newcomer.
    bool sentFrame_ = false;
    // Where its stream buffer is counted in the session's receive budget: no other record has it.
    const std::uint64_t connectionId_ = NextConnectionId();
    // A buffer waiting for room in the budget is not read before this time (milliseconds).
    std::atomic<double> roomWaitUntilMs_{0.0};
    // Under the session lock: the peer of this accepted connection finished sending; it is read no
    // more and closes once what it sent has been delivered.
    bool peerFinished_ = false;
    // The network thread's own: a listening socket is not read while either is left.
    double acceptPausedUntilMs_ = 0.0;
    std::int32_t acceptPausePasses_ = 0;
    SocketAddress peerAddress_;
    StreamReceiveBuffer streamBuffer_;
    // Where the stream buffer's capacity is counted, under its peer's IPv4 address; under the
    // receive mutex. Pending from the accept of a connection pending admission to its admission.
    ReceiveRoom receiveRoom_ = ReceiveRoom::Admitted;
    std::deque<PendingFrame> pendingOutput_;
    std::size_t pendingBytes_ = 0;
    std::atomic<bool> outputWaiting_{false};
    // The manager that made the locks; the handle was shut down while the record was in use.
    PAL::ThreadManager* threads_ = nullptr;
    // Read without the session lock by a Receive waiting on the socket.
    std::atomic<bool> shutDown_{false};
};

}  // namespace Network

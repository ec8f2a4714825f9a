#pragma once
// The queue between a session's network thread and its callback, with the three delivery modes:
// polled by the caller (0), one delivery thread (1), one thread per message (2).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "Network_Message.h"
#include "core/Core_Clock.h"
#include "pal/PAL_ThreadManager.h"

namespace Network {

// Called with each message in turn; the session passes its HandleMessage.
using MessageHandler = void (*)(NetMessage* message);

enum DeliveryMode : std::int32_t {
    PolledDelivery = 0,
    ThreadDelivery = 1,
    ThreadPerMessageDelivery = 2,
};

class MessageDispatcher;

// What posting a frame within bounds came to.
enum class FramePostResult { Posted, OverPeerBound, OverTotalBound, Refused };

// What a queued frame costs: its bytes and its queue record.
std::size_t QueuedFrameCost(const NetMessage& message);

// One message of mode 2 with what its thread needs to deliver it; owned by that thread.
struct MessageJob {
    NetMessage message;
    MessageHandler handler = nullptr;
    MessageDispatcher* dispatcher = nullptr;
};

// The handler always runs without the queue mutex held, so a callback may call into its session
// (and so take the session lock) while the network thread posts. Messages are delivered in queue
// order in modes 0 and 1 as long as one thread at a time calls DeliverMessages.
class MessageDispatcher {
public:
    MessageDispatcher() = default;
    // Stops, shuts the thread manager down and frees what is still queued.
    ~MessageDispatcher();
    MessageDispatcher(const MessageDispatcher&) = delete;
    MessageDispatcher& operator=(const MessageDispatcher&) = delete;

    // Mode 0 without `threaded`; mode 1 with it and a maximum of 0; mode 2 with a maximum above 0.
    bool Start(MessageHandler handler, bool threaded, std::int32_t maximumMessageThreads, std::int32_t priority,
               std::int32_t intervalMs);
    // Appends a copy, on behalf of the thread whose record is given. False once stopping, or when
    // that thread is being stopped.
    bool Post(const NetMessage& message, PAL::ThreadRecord* poster);
    // Posts a message carrying a frame unless that frame would raise what its sender has queued
    // above `peerBound`, or what is queued of its kind plus `heldElsewhere` above `totalBound`.
    // Stream frames and datagrams (the message's datagram mark) are two kinds, each bounded apart,
    // so that neither takes the other's room; a stream frame's sender is its peer's address and
    // port, a datagram's the address alone, however many ports it sends from. The caller still owns
    // the frame unless the result is Posted.
    FramePostResult PostFrame(const NetMessage& message, PAL::ThreadRecord* poster, std::size_t peerBound,
                              std::size_t totalBound, std::size_t heldElsewhere);
    // Appends a copy for the session's own stop sequence, which runs on no engine thread.
    bool Append(const NetMessage& message);
    // Delivers from the queue until `budgetMs` has passed since the call began, or earlier once the
    // queue has stayed empty until `idleLimitMs` after the start. At least one turn always runs.
    // `remaining` is written only after a delivery.
    void DeliverMessages(std::int32_t budgetMs, std::int32_t idleLimitMs, std::int32_t& delivered,
                         std::int32_t& remaining);
    // Delivers every queued message on the calling thread, in order.
    void DeliverRemaining();
    // Ends the delivery thread (and waits for running message threads); Post refuses from then on.
    void Stop();

    PAL::ThreadManager& GetThreadManager() { return threads_; }
    std::int32_t GetMode() const { return mode_; }
    bool IsStopping() const { return stopping_.load(); }
    bool HasQueueMutex() const { return queueMutex_ != nullptr; }
    std::size_t GetQueuedCount();
    // The cost of every frame in the queue (QueuedFrameCost), and of the datagrams among them;
    // read without the queue mutex.
    std::size_t GetQueuedFrameBytes() const { return queuedFrameBytes_.load(); }
    std::size_t GetQueuedDatagramBytes() const { return queuedDatagramBytes_.load(); }
    // What the peer at `address` (and its port) has queued, stream frames and datagrams; and of
    // them its stream frames only; under the queue mutex.
    std::size_t GetQueuedFrameBytesOf(const SocketAddress& address);
    std::size_t GetQueuedStreamBytesOf(const SocketAddress& address);
    // What the datagrams, and the stream frames, from the IPv4 address of `address`, from any
    // port, have queued.
    std::size_t GetQueuedDatagramBytesOf(const SocketAddress& address);
    std::size_t GetQueuedStreamBytesOfAddress(const SocketAddress& address);

private:
    static void ThreadMain(PAL::ThreadRecord* record);
    static void ThreadPerMessageMain(PAL::ThreadRecord* record);
    static void MessageThreadMain(PAL::ThreadRecord* record);
    static void MessageThreadExit(PAL::ThreadRecord* record);

    // Takes the front message under the queue mutex; false when the queue is empty or the mutex
    // cannot be taken.
    bool PopFront(NetMessage& out, std::int32_t* remaining);
    // Under the queue mutex: appends, or takes the front message off, keeping the frame counts.
    void PushLocked(const NetMessage& message);
    void PopFrontLocked();
    // Tells the waiting Stop that the delivery thread has left its loop.
    void SignalDeliveryEnded();
    void WaitForMessageThreads();
    void FreeQueue();

    std::deque<NetMessage> queue_;
    // The frame costs of the queue, in all, of its datagrams, by sender (address and port) and of
    // datagrams by address; changed under the queue mutex.
    struct SenderBytes {
        std::size_t stream = 0;
        std::size_t datagram = 0;
    };
    std::atomic<std::size_t> queuedFrameBytes_{0};
    std::atomic<std::size_t> queuedDatagramBytes_{0};
    std::unordered_map<std::uint64_t, SenderBytes> queuedBytesBySender_;
    std::unordered_map<std::uint32_t, std::size_t> queuedDatagramBytesByAddress_;
    std::unordered_map<std::uint32_t, std::size_t> queuedStreamBytesByAddress_;
    Core::Stopwatch deliveryWatch_;
    std::int32_t mode_ = PolledDelivery;
    std::atomic<bool> stopping_{false};
    PAL::ThreadManager threads_;
    PAL::MutexHandle queueMutex_ = nullptr;
    PAL::MutexHandle conditionMutex_ = nullptr;
    PAL::ConditionHandle condition_ = nullptr;
    PAL::ThreadRecord* deliveryThread_ = nullptr;
    MessageHandler handler_ = nullptr;
    std::int32_t activeMessageThreads_ = 0;   // under the queue mutex
    std::int32_t maximumMessageThreads_ = 0;
    std::int32_t intervalMs_ = 0;
    std::atomic<bool> deliveryEnded_{false};   // set under the condition mutex
};

}  // namespace Network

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
    // Posts a message carrying a frame unless that frame would raise what its sender (the
    // message's address) has queued above `peerBound`, or everything queued plus `heldElsewhere`
    // above `totalBound`. The caller still owns the frame unless the result is Posted.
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
    // The cost of every frame in the queue (QueuedFrameCost); read without the queue mutex.
    std::size_t GetQueuedFrameBytes() const { return queuedFrameBytes_.load(); }
    // What the peer at `address` has queued; under the queue mutex.
    std::size_t GetQueuedFrameBytesOf(const SocketAddress& address);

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
    // The frame costs of the queue, in all and by sender; changed under the queue mutex.
    std::atomic<std::size_t> queuedFrameBytes_{0};
    std::unordered_map<std::uint64_t, std::size_t> queuedBytesBySender_;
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

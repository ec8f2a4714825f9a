#pragma once
// One networking context: a table of sockets addressed by keys the caller chooses, the requests
// for its network thread, and the dispatcher that hands events to its callback.
//
// Locks, in the order they may be taken: the session lock (read-write), then a record's use, send or
// receive mutex, the broadcast frame's mutex or the dispatcher's queue mutex; nothing that holds one
// of these takes the session lock. The network thread posts events only after releasing the session
// lock, and callbacks never run under the queue mutex, so a callback may call any operation of
// its session except Stop (and, in the threaded modes, the destruction of the session). No
// operation may run on another thread while Stop runs: Stop destroys the locks they would take.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Internal_Socket.h"
#include "Network_Broadcast.h"
#include "Network_Dispatcher.h"
#include "Network_Frame.h"
#include "Network_Message.h"
#include "Network_ReceiveBudget.h"
#include "Network_SocketAddress.h"
#include "Network_SocketRecord.h"
#include "core/Core_Object.h"
#include "core/Core_String.h"
#include "pal/PAL_ThreadManager.h"

namespace Network {

// Keys the engine uses itself.
constexpr std::int32_t kBroadcastSenderKey = 0;
constexpr std::int32_t kBroadcastListenerKey = 1;
constexpr std::int32_t kServerKey = 2;

// The most one read of a stream socket takes in, so that what a connection buffers stays below one
// frame plus this much.
constexpr std::size_t kMaxStreamRead = 256 * 1024;

// Accepted connections of listening sockets with AdmissionControl that their owner has not admitted
// yet (AdmitConnection). A new connection beyond the bound makes room at the cost of the peer
// address holding the most of them, the new one counted with its own: a few machines flooding the
// host with connects, silent or each sending a whole request, crowd out only themselves, never a
// player connecting from elsewhere (ChoosePendingToClose). Of that address the oldest connection
// that has not sent a whole frame goes, a frame that has arrived and is not read yet counted as
// sent; when every one of them has, the new connection goes if it is from that address, else that
// address's oldest. A client on a LAN sends its join at once, so making room costs an idle
// connection or a flooder's request, never the join of another machine's player.
constexpr std::size_t kMaxPendingConnections = 64;
// A pending connection not admitted within this time is closed. A join on a LAN takes
// milliseconds; the rest covers a host whose game is busy (a level loading) before it reads the
// request.
constexpr std::int32_t kPendingConnectionTimeoutMs = 15000;
// Every byte the session holds for its peers' streams: half for the stream buffers of frames being
// received, half for the stream frames waiting in the incoming queue (each counted with its queue
// record), so that neither kind of abuse crowds out the other. A connection that would pass its
// half is closed. Datagrams wait in a room of their own (kMaxDatagramHeldBytes).
constexpr std::size_t kMaxHeldBytes = 64 * 1024 * 1024;
// The datagrams waiting in the incoming queue, each counted with its queue record. A datagram
// may be lost and a stream frame may not: one past this bound, or past its address's share
// (kMaxHeldBytesPerPeer, every port of the address together), is dropped, and no datagram takes
// the room of a stream frame.
constexpr std::size_t kMaxDatagramHeldBytes = 8 * 1024 * 1024;
// Of the stream buffers' half, one part in this many is the room of the connections pending
// admission and the rest the room of every other connection: what pending connections hold never
// closes an admitted one.
constexpr std::size_t kPendingRoomParts = 4;
// Of the pending room one peer address holds at most one part in this many; a connection whose
// buffer would take its address past that is the one closed, so one machine's connections cannot
// fill the room and crowd out every other machine. In the admitted room this part is the least
// that counts as a connection's fair part, whatever the number of connections: it takes one frame
// of kMaxFrameLength and one read. There a connection is closed for room only when it holds more
// than its fair part (Network_ReceiveBudget.h), never because others hold the rest.
constexpr std::size_t kAddressShares = 4;
// A connection whose buffer waits for room is not read again before this time.
constexpr double kRoomWaitMs = 5.0;
// The longest frame a connection pending admission may announce, unless its owner sets a shorter
// one (SessionLimits::maxPendingFrameLength): until it is admitted a connection has a request to
// make and nothing more, so a header announcing more closes it before a byte of its frame is
// buffered, and what it is read at once stays within this too.
constexpr std::size_t kMaxPendingFrameLength = 64 * 1024;
// What one peer may have waiting in the incoming queue. A connection that has that much waiting is
// not read until the game has taken some of it (the peer's own sends then wait), so a flooding
// peer slows only itself; a datagram that would take its address's datagrams past it is dropped.
constexpr std::size_t kMaxHeldBytesPerPeer = 4 * 1024 * 1024;
// The same for a pending connection, and never more than its longest frame (maxPendingFrameLength):
// a request is one frame, and 64 pending connections each with 64 KiB of requests waiting would
// keep a player's join waiting behind 4 MiB of them.
constexpr std::size_t kMaxPendingHeldBytes = 64 * 1024;
// After the process ran out of descriptors, a listening socket is not read again before this time
// and this many passes have gone by: accepting would only fail again, and the pending connection
// would keep the socket readable, so every pass would try.
constexpr std::int32_t kAcceptPauseMs = 100;
constexpr std::int32_t kAcceptPausePasses = 16;

// The bounds a session applies to its peers; the defaults are the constants above.
struct SessionLimits {
    std::size_t maxPendingConnections = kMaxPendingConnections;
    std::int32_t pendingConnectionTimeoutMs = kPendingConnectionTimeoutMs;
    std::size_t maxHeldBytes = kMaxHeldBytes;
    std::size_t maxDatagramHeldBytes = kMaxDatagramHeldBytes;
    std::size_t maxHeldBytesPerPeer = kMaxHeldBytesPerPeer;
    std::size_t maxPendingHeldBytes = kMaxPendingHeldBytes;
    std::size_t maxPendingFrameLength = kMaxPendingFrameLength;
};

// Received messages handed to the caller of Receive.
using FrameList = std::vector<NetMessage>;

// Where a session's own addresses come from.
struct SessionSettings {
    // Dotted IPv4 text taken as the local address instead of the machine's first non-loopback
    // interface; empty asks the system.
    Core::String localAddress;
    // Dotted IPv4 text that broadcasts go to instead of the destination derived from the local
    // address; empty derives it.
    Core::String broadcastDestination;
    // The defaults everywhere but in tests, which shrink them to reach them quickly.
    SessionLimits limits;

    // From TAVRIN_NET_LOCAL_ADDRESS and TAVRIN_NET_BROADCAST_ADDRESS, so that a whole program can
    // be kept on the loopback network.
    static SessionSettings FromEnvironment();
};

// Which pending connection goes to make room for a new one from `newcomerIPv4`. `pending` holds
// the peer IPv4 addresses of the pending connections, oldest first, the new one not among them;
// ports do not count, so that one machine's many connections count as one peer. The addresses
// with the most connections, the new one counted, are the heaviest: of their connections the
// oldest that `spoke` says has not sent a whole frame goes. When all of them have, the new
// connection goes if its address is among the heaviest, else the oldest connection of the
// heaviest. `spoke` is asked only about connections of the heaviest addresses, oldest first,
// each at most once, and no further once one is silent. Returns an index into `pending`, or
// pending.size() for the new connection.
std::size_t ChoosePendingToClose(const std::vector<std::uint32_t>& pending, std::uint32_t newcomerIPv4,
                                 const std::function<bool(std::size_t)>& spoke);

// The longest backlog of connections waiting to be accepted that the system takes: a listening
// socket given it does not drop a peer's connect while a flood of others waits to be accepted.
std::int32_t MaxListenBacklog();

// The first interface that is up and not loopback, else the first that is up; false when none.
bool ChooseLocalInterface(const Internal::InterfaceAddress* interfaces, std::size_t count,
                          std::uint32_t& networkOrder);

class Tav_Session : public Core::Object {
public:
    Tav_Session() = default;
    // Stops the session, then frees what is left.
    ~Tav_Session() override;
    Tav_Session(const Tav_Session&) = delete;
    Tav_Session& operator=(const Tav_Session&) = delete;

    // Takes effect at Start.
    void SetSettings(const SessionSettings& settings) { settings_ = settings; }

    // Called once, by the manager. The callback sees SessionStarted before this returns.
    bool Start(const Core::String& name, const Core::String& password, bool passwordFlag, NetCallback callback,
               std::int32_t threadPriority, bool threadedDelivery, std::int32_t maximumMessageThreads,
               std::int32_t deliveryIntervalMs, std::int32_t selectTimeoutMs);
    // Closes every socket (an event each), delivers what is queued and ends with SessionStopped.
    // False, with no event, when the session is not started. Must not be called from a callback.
    bool Stop();
    bool ResolveLocalHost();

    const Core::String& GetName() const { return name_; }
    const Core::String& GetLocalAddressText() const { return localAddressText_; }
    const SocketAddress& GetLocalAddress() const { return localAddress_; }
    // Bytes held for peers now: stream buffers and queued frames, datagrams among them (see
    // kMaxHeldBytes and kMaxDatagramHeldBytes).
    std::size_t GetHeldBytes() const { return GetBufferedBytes() + dispatcher_.GetQueuedFrameBytes(); }
    std::size_t GetBufferedBytes() const { return receiveBudget_.GetTotal(); }
    // The stream buffers' bytes by room and address.
    const ReceiveBudget& GetReceiveBudget() const { return receiveBudget_; }
    // Passes of the network thread and accept calls it made so far; they show that the thread
    // does not spin.
    std::uint64_t GetPassCount() const { return passCount_.load(); }
    std::uint64_t GetAcceptAttempts() const { return acceptAttempts_.load(); }
    const Core::String& GetHostName() const { return hostName_; }
    bool IsPasswordProtected() const { return passwordProtected_; }
    bool IsStarted() const { return started_.load(); }
    bool IsServer() const { return server_.load(); }
    std::int32_t GetListenBacklog() const { return listenBacklog_; }
    std::int32_t GetSelectTimeout() const { return selectTimeoutMs_; }
    MessageDispatcher& GetDispatcher() { return dispatcher_; }

    // Null when the key is in use or the socket cannot be made, bound, given its locks or one of
    // its options; a record made that far is closed again (its SocketClosed follows).
    SocketRecord* CreateSocket(std::int32_t key, std::int32_t type, const SocketAddress& address,
                               std::int32_t serviceFlags, std::int32_t optionBits);
    // Asks the network thread to close the socket; with `wait`, returns once it has. The key is
    // free for a new socket at once. False when no socket has the key.
    bool CloseSocket(std::int32_t key, bool wait);
    bool CloseConnection(std::int32_t key, const SocketAddress& peer, bool wait);
    // The first accepted connection of the key whose peer port and IPv4 match.
    SocketRecord* FindConnection(std::int32_t key, const SocketAddress& address);
    // Takes the connection out of the pending ones: it counts no more against their bound and is
    // not timed out. The owner of a listening socket with AdmissionControl calls it once the peer
    // has proved itself (its join was accepted); a connection of any other socket is never
    // pending. From then on its frames may be as long as any (kMaxFrameLength) and its buffer is
    // counted in the admitted room. False when no connection of the key has that peer.
    bool AdmitConnection(std::int32_t key, const SocketAddress& peer);
    bool Listen(std::int32_t key, std::int32_t backlog);
    // Blocking sockets connect here and now; non-blocking ones queue the connect for the network
    // thread, which reports ConnectCompleted. False while a queued connect of the key is pending.
    bool Connect(std::int32_t key, const SocketAddress& address);
    // A blocking socket's connect that gives up after `timeoutMs`; false for a non-blocking socket.
    bool ConnectWithin(std::int32_t key, const SocketAddress& address, int timeoutMs);
    // Listens on key 2 with a socket the network thread reads, non-blocking, whatever the last
    // two arguments say; of `serviceFlags` only AdmissionControl is taken, and the last argument
    // is not used. The backlog is given to the system as it is (MaxListenBacklog for the most).
    bool StartServer(const SocketAddress& address, std::int32_t backlog, std::int32_t serviceFlags,
                     std::int32_t unused);
    bool StopServer(bool wait);
    bool OpenBroadcastListener(int port);
    bool CloseBroadcastListener(bool wait);
    bool GetSocketLocalAddress(std::int32_t key, SocketAddress& out);
    bool GetSocketPeerAddress(std::int32_t key, SocketAddress& out);
    bool SetSocketFlags(std::int32_t key, std::int32_t serviceFlags);

    // Sends one frame of `messageType` with the payload. A socket with QueuedSend hands the frame to
    // the network thread, which reports SendCompleted. Otherwise it is sent here: a datagram to the
    // destination; on a connected stream socket only to its peer; through a listening socket to the
    // accepted connection whose peer is the destination. A stream frame that the socket cannot take
    // whole at once keeps its place in that socket's queue and the network thread finishes it, so a
    // frame is never cut short. `bytesSent` gets the frame's length. The last argument is not used.
    bool Send(std::int32_t key, std::int32_t messageType, const void* payload, std::int32_t payloadLength,
              const SocketAddress& destination, std::int32_t* bytesSent, std::int32_t unused = 0);
    // Reads frames from a socket the network thread does not read, appending FrameReceived messages.
    // A blocking socket waits until a frame has arrived; a non-blocking one takes what is there.
    // Partial frames stay with the socket for the next read. True when a frame was appended; false
    // for no socket, a socket the thread reads, nothing there yet, or a connection that has closed.
    bool Receive(std::int32_t key, FrameList& list);
    // The same on a connected blocking stream socket, waiting at most `timeoutMs` for a frame.
    bool ReceiveWithin(std::int32_t key, FrameList& list, int timeoutMs);
    // Hands each message to its callback; a frame is freed unless the callback returns false. The
    // messages stay in the list.
    static void DispatchMessages(FrameList& list);
    // Frees every frame still attached and empties the list.
    static void FreeMessageList(FrameList& list);

    // Sends a frame of `messageType` with the payload from key 0 every `intervalMs`, the first one at
    // once. The destination follows from the local address and `addressKind`, unless the settings
    // name one. False while a broadcast runs, or when the socket, the frame or the thread cannot be
    // made.
    bool StartBroadcast(int port, std::int32_t addressKind, std::int32_t intervalMs, std::int32_t messageType,
                        const void* payload, std::int32_t payloadLength, std::int32_t threadPriority);
    // Replaces the payload of the running broadcast; the message type stays. False without one.
    bool SetBroadcastData(const void* payload, std::int32_t payloadLength);
    bool IsBroadcasting();

    void DeliverMessages(std::int32_t budgetMs, std::int32_t idleLimitMs, std::int32_t& delivered,
                         std::int32_t& remaining);

    // The dispatcher's handler: calls the message's callback; a received frame is freed unless the
    // callback returns false.
    static void HandleMessage(NetMessage* message);

private:
    struct PassState;
    struct Candidate;
    using RecordList = std::vector<std::unique_ptr<SocketRecord>>;

    // What the API sees of a record under the session lock; fields the network thread may change
    // are copied here so they are never read without the lock.
    struct RecordView {
        std::int32_t type = -1;
        std::int32_t serviceFlags = 0;
        std::int32_t optionBits = 0;
        bool connected = false;
        SocketAddress peer;
    };

    static void ThreadMain(PAL::ThreadRecord* record);
    void RunPass(PAL::ThreadRecord* self, PassState& pass, PAL::WriteGuard& lock);
    void ApplyCloseRequests(PassState& pass);
    void ApplyConnectRequests(PassState& pass);
    // Under the session lock: asks for the close of connections left pending too long.
    void ExpirePendingConnections();
    void PrepareSendRequests(PassState& pass);
    void WatchReadableSockets(PassState& pass);
    void WatchPendingOutput(PassState& pass);
    void WaitWithoutSockets(PAL::ThreadRecord* self, PassState& pass);
    void HandleReadySockets(PAL::ThreadRecord* self, PassState& pass);
    void KeepUnsentRequests(PassState& pass);
    // True when a connection was accepted, so that another may be waiting.
    bool Accept(PAL::ThreadRecord* self, SocketRecord& listening);
    void FinishConnect(PAL::ThreadRecord* self, SocketRecord& record, bool failed);
    void ReadStream(PAL::ThreadRecord* self, Candidate& candidate);
    void ReadDatagram(PAL::ThreadRecord* self, Candidate& candidate);
    // Posts a received frame within the bounds on held bytes; the frame is freed unless posted.
    FramePostResult PostFrame(PAL::ThreadRecord* self, NetMessage& event, bool fromStream);
    // Under the session lock: whether the connection's peer has its share of the queue already.
    bool HasQueuedShareLocked(const SocketRecord& record);
    // Under the session lock: makes room for one more pending connection, from `newcomer`; false
    // when the new one is to be closed instead.
    bool MakeRoomForPendingLocked(const SocketAddress& newcomer);
    // Whether a whole frame of the connection has arrived that the session has not cut out yet:
    // what its stream buffer holds and what waits in the system, which stays there.
    bool HasUnreadFrame(SocketRecord& record);
    void SendDatagramRequest(PAL::ThreadRecord* self, Candidate& candidate);
    void FlushRecord(PAL::ThreadRecord* self, Candidate& candidate);
    void FailSendRequest(NetMessage& request, std::vector<NetMessage>& events);
    // Queues the request's frame on a stream record; false (the frame stays) when it cannot.
    bool QueueOnStream(SocketRecord& target, NetMessage& request);
    // Asks for the record's own close, unless a close was asked for already.
    void CloseFromThread(SocketRecord& record);
    // An accepted connection whose peer finished sending is read no more, and closed once the
    // frames it sent before have been delivered (PeerFinished).
    void FinishFromThread(PAL::ThreadRecord* self, SocketRecord& record);
    void CloseFinishedConnection(std::int32_t key, const SocketAddress& peer);
    void PostAll(PAL::ThreadRecord* self, std::vector<NetMessage>& events);
    void SignalThreadEnded();

    // The part of ReadStreamFrames under the record's receive mutex; `victim` gets a connection the
    // budget chose to close so that this one's buffer finds room.
    bool ReadIntoStreamBuffer(SocketRecord& record, std::vector<std::uint8_t*>& frames, bool* finished,
                              std::uint64_t& victim);
    // Asks for the close of the record with that connection id, if it is still there.
    void CloseConnectionById(std::uint64_t connection);
    // Reading shared by the network thread and Receive; the receive mutex is taken inside. True
    // from ReadStreamFrames when the connection is closed or can no longer be framed; `finished`,
    // when given, is then set when that is because the peer ended its sending in order.
    bool ReadStreamFrames(SocketRecord& record, std::vector<std::uint8_t*>& frames, bool* finished = nullptr);
    // Under the record's receive mutex: whether the next frame's header, as far as it has come,
    // announces a length the record's buffer takes.
    bool NextHeaderFits(SocketRecord& record);
    enum class DatagramResult { Frame, Dropped, Failed };
    DatagramResult ReceiveDatagram(SocketRecord& record, std::uint8_t*& frame, SocketAddress& source);
    // Sends a frame whole on a stream socket, queueing what the socket cannot take at once.
    bool SendOnStream(SocketRecord& target, std::int32_t messageType, const std::uint8_t* payload,
                      std::int32_t payloadLength);
    bool SendDatagram(SocketRecord& record, std::int32_t messageType, const std::uint8_t* payload,
                      std::int32_t payloadLength, const SocketAddress& destination);
    bool ReceiveFromStream(SocketRecord& record, const RecordView& view, FrameList& list, int timeoutMs = -1);
    bool ReceiveFromConnections(std::int32_t key, bool blocking, FrameList& list);
    bool ReceiveFromDatagram(SocketRecord& record, const RecordView& view, FrameList& list);
    void AppendFrames(SocketRecord& record, const SocketAddress& peer, std::vector<std::uint8_t*>& frames,
                      FrameList& list);

    static void BroadcastThreadMain(PAL::ThreadRecord* record);
    void StopBroadcast();
    void SignalBroadcastEnded();

    void StopNetworkThread();
    void CloseAllRecords();
    void DestroyLocks();
    void HandleNow(NetEventKind kind, std::int32_t key);

    // Under the session lock.
    SocketRecord* FindSocketLocked(std::int32_t key) const;
    SocketRecord* FindConnectionLocked(std::int32_t key, const SocketAddress& address) const;
    void RequestCloseLocked(SocketRecord& record, bool connection, std::atomic<bool>* done);
    bool HasConnectRequestLocked(std::int32_t key) const;
    // Looks the record up under the read lock and raises its use count; null when not found.
    SocketRecord* AcquireSocket(std::int32_t key, RecordView* view = nullptr);
    static void WaitForCompletion(const std::atomic<bool>& done);

    // Declared first so that it is destroyed last: every lock of the session comes from its
    // thread manager.
    MessageDispatcher dispatcher_;
    PAL::ThreadManager* threads_ = nullptr;
    std::atomic<bool> started_{false};
    bool everStarted_ = false;
    bool passwordProtected_ = false;
    std::atomic<bool> server_{false};
    std::int32_t threadPriority_ = 0;
    std::int32_t listenBacklog_ = 0;
    Core::String hostName_;
    Core::String localAddressText_;
    SocketAddress localAddress_;
    Core::String name_;
    Core::String password_;
    RecordList sockets_;
    RecordList connections_;
    std::deque<NetMessage> closeRequests_;
    std::deque<NetMessage> connectRequests_;
    std::deque<NetMessage> sendRequests_;
    PAL::ThreadRecord* networkThread_ = nullptr;
    // Both under the session lock; the data belongs to the broadcast thread.
    PAL::ThreadRecord* broadcastThread_ = nullptr;
    Tav_Broadcast_Data* broadcastData_ = nullptr;
    std::atomic<bool> broadcastEnded_{false};   // set under the stop mutex
    PAL::RWLockHandle sessionLock_ = nullptr;
    PAL::MutexHandle stopMutex_ = nullptr;
    PAL::ConditionHandle stopCondition_ = nullptr;
    std::atomic<bool> threadEnded_{false};   // set under the stop mutex
    std::int32_t selectTimeoutMs_ = 0;
    NetCallback callback_ = nullptr;
    SessionSettings settings_;
    // The capacity of every stream receive buffer of the session's records, each counted in its
    // record's room under its peer's address.
    ReceiveBudget receiveBudget_;
    std::atomic<std::uint64_t> passCount_{0};
    std::atomic<std::uint64_t> acceptAttempts_{0};
};

}  // namespace Network

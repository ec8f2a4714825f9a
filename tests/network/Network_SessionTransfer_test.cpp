/*
 * Sends frames over real loopback sockets, between two sessions or between a session and a raw
 * socket, and checks what arrives, in what order and with which address. Sessions report through a
 * callback into one EventLog shared by the whole process, so a test pumps its sessions until the
 * log holds what it waits for, then reads the log. Events are told apart by kind, socket key and,
 * where both ends are sessions, by the owning session. The tests of Receive go round the log: they
 * read frames on the calling thread into a list that the test must free. The last test needs no
 * socket and builds its message list by hand.
 */
#include <gtest/gtest.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "network/Network_Engine.h"
#include "network/NetworkTestSupport.h"

namespace {

using Network::FrameList;
using Network::NetMessage;
using Network::SocketAddress;
using Network::SocketRecord;
using Network::Tav_Network_Manager;
using Network::Tav_Session;
using NetTest::Event;
using NetTest::EventLog;
using NetTest::Bytes;
using NetTest::ReadExactly;
using NetTest::WriteAll;

// Port 0 makes the system choose a free port, so tests running side by side don't collide. The
// real port has to be read back, through AddressOf, before anyone can connect or send.
const SocketAddress kLoopbackAnyPort("127.0.0.1", 0);

// Makes repeatable bytes: the same size and seed give the same result, so the receiving side
// rebuilds what it expects instead of keeping a copy. Size 0 gives an empty vector.
Bytes Pattern(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // A linear congruential step in 32-bit unsigned arithmetic, where the overflow simply
        // wraps. From seed 0 the first state is 1013904223, whose top byte is 60.
        seed = seed * 1664525u + 1013904223u;
        // The top byte is used because the low bits of such a generator repeat soon: its lowest
        // byte comes round again after at most 256 steps.
        bytes[i] = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// The whole frame as it goes over the wire, 8 header bytes and then the payload: a payload of 30
// bytes makes a frame of 38, and an empty one makes a frame of 8.
Bytes Frame(std::int32_t type, const Bytes& payload) {
    std::uint8_t* frame = Network::BuildFrame(type, payload.data(), static_cast<std::int32_t>(payload.size()));
    Bytes bytes(frame, frame + payload.size() + 8);
    // BuildFrame hands over an array that its caller must release; the bytes are already copied
    // into the vector.
    delete[] frame;
    return bytes;
}

// Only the 8 header bytes, with the total written as given. No payload is checked against it, so a
// test can announce a length that is false, negative or too large. An honest total counts the
// header itself.
Bytes Header(std::int32_t type, std::int32_t total) {
    Bytes bytes(8);
    Network::WriteFrameHeader(bytes.data(), type, total);
    return bytes;
}

// Puts several pieces into one buffer so that a single write or datagram carries them all.
Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// An event with fewer than 8 frame bytes gives an empty payload, and so does a frame that is only
// a header. Where that difference matters, compare the frame itself.
Bytes PayloadOf(const Event& event) {
    return event.frame.size() < 8 ? Bytes() : Bytes(event.frame.begin() + 8, event.frame.end());
}

// Takes the port in host byte order and stores port and address in network order, as the socket
// calls expect.
sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Reads back the port the system gave the socket, in host byte order. The address starts zeroed,
// so a failed call gives 0.
int LocalPort(int handle) {
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
}

// A raw socket bound to 127.0.0.1 with a port the system chose; listening when it is a stream.
int RawSocket(int type, int* port) {
    const int handle = socket(AF_INET, type | SOCK_CLOEXEC, 0);
    sockaddr_in address = Loopback(0);
    if (handle < 0 || bind(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) return -1;
    // Once the socket listens, the system completes connects by itself, up to the backlog. A test
    // can therefore connect and only afterwards call accept on the same thread.
    if (type == SOCK_STREAM && listen(handle, 4) != 0) return -1;
    *port = LocalPort(handle);
    return handle;
}

// An empty vector sends a real datagram of length zero. The ASSERT leaves only this helper, so the
// calling test runs on after a failure here.
void SendRawDatagram(int handle, int port, const Bytes& bytes) {
    const sockaddr_in address = Loopback(port);
    ASSERT_EQ(sendto(handle, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&address),
                     sizeof(address)),
              static_cast<ssize_t>(bytes.size()));
}

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log outlives each test. Events left from an earlier one would satisfy the counts
        // that the next one waits for.
        EventLog::Get().Clear();
        manager_.SetSessionSettings(NetTest::LoopbackSettings());
        ASSERT_TRUE(manager_.Startup());
    }

    // Both ends of a pair use the same callback and so the same log. The result can be null, which
    // callers check before using it.
    Tav_Session* Open() {
        return manager_.CreateSession("test", "", false, &NetTest::RecordEvent, 0, false, 0, 1, 1);
    }

    static SocketAddress AddressOf(Tav_Session* session, std::int32_t key) {
        SocketAddress local;
        EXPECT_TRUE(session->GetSocketLocalAddress(key, local));
        return SocketAddress::FromIPv4(0x7F000001u, local.GetPort());
    }

    // A server session and a client session whose stream socket (key 3) has connected to it
    // through a queued connect.
    struct Pair {
        // Neither session is owned by the pair; they are ended through manager_.
        Tav_Session* server = nullptr;
        Tav_Session* client = nullptr;
        SocketAddress serverAddress;
        SocketAddress clientAddress;   // as the server saw it accept
        // The record the server's accept event carried and, below it, the record the client's
        // CreateSocket returned. Received frames must name these same records in their extra
        // field.
        SocketRecord* accepted = nullptr;
        SocketRecord* clientRecord = nullptr;
    };

    // Fills the pair step by step. A failed ASSERT leaves only this function, with the pair partly
    // filled. It reads the first matching events of the log, so the log must hold no earlier
    // connect when it is called.
    void ConnectPair(Pair& pair, std::int32_t clientFlags = Network::ThreadReceives) {
        pair.server = Open();
        pair.client = Open();
        ASSERT_NE(pair.server, nullptr);
        ASSERT_NE(pair.client, nullptr);
        ASSERT_TRUE(pair.server->StartServer(kLoopbackAnyPort, 4, 0, 0));
        pair.serverAddress = AddressOf(pair.server, Network::kServerKey);
        pair.clientRecord =
            pair.client->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, clientFlags, Network::OptionNonBlocking);
        ASSERT_NE(pair.clientRecord, nullptr);
        // Success here means only that the request was taken. The outcome comes later as
        // ConnectCompleted, whose error is checked below.
        ASSERT_TRUE(pair.client->Connect(3, pair.serverAddress));
        // The two ends finish in no fixed order, so both events are awaited, and both sessions are
        // pumped because each delivers its own.
        ASSERT_TRUE(Pump({pair.server, pair.client}, [&] {
            return !EventLog::Get().Of(Network::ConnectCompleted, 3).empty() &&
                   !EventLog::Get().Of(Network::ConnectionAccepted, Network::kServerKey).empty();
        }));
        const Event completed = EventLog::Get().Of(Network::ConnectCompleted, 3)[0];
        ASSERT_EQ(completed.error, 0);
        const Event accepted = EventLog::Get().Of(Network::ConnectionAccepted, Network::kServerKey)[0];
        ASSERT_EQ(accepted.error, 0);
        // This is the client's own address and port. The server passes it as the destination when
        // it sends through its listening key, and that is how the right connection is picked.
        pair.clientAddress = accepted.address;
        pair.accepted = accepted.extra;
    }

    static bool Pump(std::initializer_list<Tav_Session*> sessions, const std::function<bool()>& done,
                     double timeoutMs = 10000) {
        // Gives false when the time runs out before the condition holds, so calls are wrapped in
        // ASSERT or EXPECT.
        return NetTest::PumpAllUntil(sessions, done, timeoutMs);
    }

    // Delivers whatever arrives within a short while.
    static void Drain(Tav_Session* session) {
        // The call needs somewhere to put its two counts; they are not looked at, because the
        // tests judge by the log.
        std::int32_t delivered = 0, remaining = 0;
        session->DeliverMessages(50, 50, delivered, remaining);
    }

    static bool PumpCount(std::initializer_list<Tav_Session*> sessions, std::int32_t kind, std::int32_t key,
                          std::size_t count, const Tav_Session* owner = nullptr) {
        // Counts everything in the log since it was last cleared, not just what arrives during
        // this call. It waits for at least that many, so a test that needs an exact number checks
        // the size afterwards. Without an owner, events of all sessions count.
        return Pump(sessions, [&] { return EventLog::Get().Of(kind, key, owner).size() >= count; });
    }

    // A raw client of a session's listening socket, accepted by it.
    int AcceptedRawClient(Tav_Session* session, SocketAddress* address, bool noDelay = false) {
        // Taken before connecting, so that a session which already accepted others is waited on
        // for one more, not for the first.
        const std::size_t before = EventLog::Get().Of(Network::ConnectionAccepted, Network::kServerKey).size();
        const int client = NetTest::ConnectLoopbackClient(AddressOf(session, Network::kServerKey).GetPort());
        EXPECT_GE(client, 0);
        if (noDelay) {
            const int on = 1;
            // Turns off Nagle's algorithm. Otherwise the system may hold small writes back and
            // join them, and a byte-by-byte test would no longer test single bytes.
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        }
        EXPECT_TRUE(PumpCount({session}, Network::ConnectionAccepted, Network::kServerKey, before + 1));
        // Clients connect one at a time and each accept is awaited, so the newest accept event is
        // this client's. The port comparison below confirms it.
        const std::vector<Event> accepted = EventLog::Get().Of(Network::ConnectionAccepted, Network::kServerKey);
        if (address && !accepted.empty()) *address = accepted.back().address;
        EXPECT_EQ(accepted.back().address.GetPort(), LocalPort(client));
        // The descriptor belongs to the caller, who closes it.
        return client;
    }

    // gtest builds a new fixture for each test, so every test has its own manager. Only the log is
    // shared between them.
    Tav_Network_Manager manager_;
};

// ---------------------------------------------------------------------------------------------
// Frames between two sessions

TEST_F(TransferTest, FramesOfZeroThreeAndAHundredThousandBytesArriveExactInBothDirections) {
    Pair pair;
    ConnectPair(pair);
    // A frame that is only a header, a tiny one, and one larger than the 65535 bytes an IP packet
    // can hold, which therefore has to cross in several pieces.
    const std::size_t sizes[] = {0, 3, 100000};
    std::int32_t type = 10;
    for (const std::size_t size : sizes) {
        const Bytes payload = Pattern(size, static_cast<std::uint32_t>(size));
        std::int32_t sent = -1;
        // The type goes up with every send, in both directions: the client sends 10, 12 and 14,
        // the server 11, 13 and 15. A frame that turned up at the wrong end or out of order would
        // show by its type.
        ASSERT_TRUE(pair.client->Send(3, type++, payload.data(), static_cast<std::int32_t>(size), pair.serverAddress, &sent));
        // The count includes the header: 8, 11 and 100008 bytes for the three sizes.
        EXPECT_EQ(sent, static_cast<std::int32_t>(size + 8));
        // The server sends through the key of its listening socket; the destination address
        // selects the accepted connection.
        ASSERT_TRUE(pair.server->Send(Network::kServerKey, type++, payload.data(), static_cast<std::int32_t>(size),
                                      pair.clientAddress, nullptr));
    }
    ASSERT_TRUE(PumpCount({pair.server, pair.client}, Network::FrameReceived, Network::kServerKey, 3, pair.server));
    ASSERT_TRUE(PumpCount({pair.server, pair.client}, Network::FrameReceived, 3, 3, pair.client));
    // Both sessions write to the same log, so the owner separates what the server received from
    // what the client received.
    const std::vector<Event> atServer = EventLog::Get().Of(Network::FrameReceived, Network::kServerKey, pair.server);
    const std::vector<Event> atClient = EventLog::Get().Of(Network::FrameReceived, 3, pair.client);
    ASSERT_EQ(atServer.size(), 3u);
    ASSERT_EQ(atClient.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(sizes[i]);
        const Bytes payload = Pattern(sizes[i], static_cast<std::uint32_t>(sizes[i]));
        EXPECT_EQ(atServer[i].messageType, static_cast<std::int32_t>(10 + 2 * i));
        EXPECT_EQ(PayloadOf(atServer[i]), payload);
        // The address in a received frame's event is the peer's: the client's at the server, and
        // the server's at the client.
        EXPECT_TRUE(atServer[i].address.Equals(pair.clientAddress));
        EXPECT_EQ(atServer[i].extra, pair.accepted);
        EXPECT_EQ(atClient[i].messageType, static_cast<std::int32_t>(11 + 2 * i));
        EXPECT_EQ(PayloadOf(atClient[i]), payload);
        EXPECT_TRUE(atClient[i].address.Equals(pair.serverAddress));
        EXPECT_EQ(atClient[i].extra, pair.clientRecord);
    }
}

// Reads the bytes with a plain socket, so that a mistake made alike in building and parsing frames
// cannot cancel itself out.
TEST_F(TransferTest, OnTheWireAFrameIsTypeThenTotalLengthThenPayload) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 4, 0, 0));
    SocketAddress clientAddress;
    const int client = AcceptedRawClient(session, &clientAddress);
    const std::uint8_t three[] = {0xAA, 0xBB, 0xCC};
    ASSERT_TRUE(session->Send(Network::kServerKey, 7, three, 3, clientAddress, nullptr));
    // Type 0x0102 has two different bytes, which fixes the byte order: the low byte 02 comes
    // first. With no payload the total is 8.
    ASSERT_TRUE(session->Send(Network::kServerKey, 0x0102, nullptr, 0, clientAddress, nullptr));
    Bytes wire;
    // 11 bytes for the first frame (8 + 3) and 8 for the second.
    ASSERT_TRUE(ReadExactly(client, 19, wire));
    const Bytes expected = {0x07, 0, 0, 0, 0x0B, 0, 0, 0, 0xAA, 0xBB, 0xCC, 0x02, 0x01, 0, 0, 8, 0, 0, 0};
    EXPECT_EQ(wire, expected);
    close(client);
}

// A stream keeps no boundaries between writes. The session must rebuild the frames from the
// lengths alone, whether a frame comes in many reads or a read holds several frames.
TEST_F(TransferTest, DribbledAndCoalescedBytesAreCutIntoExactlyTheFramesSent) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 4, 0, 0));
    const int client = AcceptedRawClient(session, nullptr, true);
    const Bytes a = Frame(1, Pattern(30, 1));
    const Bytes b = Frame(2, Pattern(3, 2));
    const Bytes c = Frame(3, {});
    const Bytes d = Frame(4, Pattern(5000, 4));
    // 38 writes of one byte with a pause after each, so that reads can end at any point inside the
    // header or the payload.
    for (const std::uint8_t byte : a) {
        WriteAll(client, {byte});
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Two frames and the first four header bytes of a third in one write, the rest later.
    WriteAll(client, Join({b, c, Bytes(d.begin(), d.begin() + 4)}));
    // The four bytes already sent are the type of d without its length. The pause gives the
    // session time to read them alone; without it the system could hand both writes over together.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    WriteAll(client, Bytes(d.begin() + 4, d.end()));
    ASSERT_TRUE(PumpCount({session}, Network::FrameReceived, Network::kServerKey, 4));
    const std::vector<Event> frames = EventLog::Get().Of(Network::FrameReceived, Network::kServerKey);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].frame, a);
    EXPECT_EQ(frames[1].frame, b);
    EXPECT_EQ(frames[2].frame, c);
    EXPECT_EQ(frames[3].frame, d);
    close(client);
}

// ---------------------------------------------------------------------------------------------
// Disconnects

TEST_F(TransferTest, ADisconnectingClientGivesConnectionClosedWithItsAddressAfterItsLastFrame) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 4, 0, 0));
    SocketAddress clientAddress;
    const int client = AcceptedRawClient(session, &clientAddress);
    WriteAll(client, Frame(5, Pattern(64, 5)));
    close(client);
    ASSERT_TRUE(PumpCount({session}, Network::ConnectionClosed, Network::kServerKey, 1));
    // The snapshot keeps the order of delivery across all kinds, which the filtered lists would
    // lose: the last two entries must be the frame and then the close.
    const std::vector<Event> events = EventLog::Get().Snapshot();
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].kind, Network::FrameReceived);
    EXPECT_EQ(events.back().kind, Network::ConnectionClosed);
    EXPECT_TRUE(events.back().address.Equals(clientAddress));
    // By the time the close has been delivered, the address no longer finds a connection.
    EXPECT_EQ(session->FindConnection(Network::kServerKey, clientAddress), nullptr);
    EXPECT_EQ(EventLog::Get().Count(Network::SocketClosed), 0u);   // the listening socket stays
}

// Closes first the client's end and then, with a new pair, the server's. The two are reported
// differently: an accepted connection gives ConnectionClosed, a socket that connected itself gives
// SocketClosed.
TEST_F(TransferTest, ClosingEitherEndOfASessionPairIsSeenByTheOther) {
    {
        Pair pair;
        ConnectPair(pair);
        ASSERT_TRUE(pair.client->CloseSocket(3, true));
        ASSERT_TRUE(PumpCount({pair.server, pair.client}, Network::ConnectionClosed, Network::kServerKey, 1));
        EXPECT_TRUE(EventLog::Get().Of(Network::ConnectionClosed)[0].address.Equals(pair.clientAddress));
    }
    // The first pair has to be gone before the log is cleared. Otherwise its late events could
    // land in the emptied log, and ConnectPair, which reads the first entries, would take up the
    // wrong ones.
    manager_.DestroyAllSessions();
    EventLog::Get().Clear();
    {
        Pair pair;
        ConnectPair(pair);
        ASSERT_TRUE(pair.server->CloseConnection(Network::kServerKey, pair.clientAddress, true));
        // The client's socket is not an accepted one: it closes as a socket, with its peer.
        ASSERT_TRUE(PumpCount({pair.server, pair.client}, Network::SocketClosed, 3, 1, pair.client));
        EXPECT_TRUE(EventLog::Get().Of(Network::SocketClosed, 3)[0].address.Equals(pair.serverAddress));
    }
}

// ---------------------------------------------------------------------------------------------
// Hostile input

TEST_F(TransferTest, AHostileLengthOnAStreamClosesThatConnectionAfterTheFramesBeforeIt) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 8, 0, 0));
    // Two totals smaller than the header's own 8 bytes, a negative one, one just above the cap,
    // and the largest 32-bit value.
    const std::int32_t lengths[] = {0, 7, -1, Network::kMaxFrameLength + 1, 0x7FFFFFFF};
    const Bytes good = Frame(1, Pattern(10, 9));
    std::size_t round = 0;
    for (const std::int32_t length : lengths) {
        SCOPED_TRACE(length);
        // The log is not cleared between rounds, so after round n it must hold exactly n frames
        // and n closes.
        ++round;
        SocketAddress clientAddress;
        const int client = AcceptedRawClient(session, &clientAddress);
        // A good frame also follows the bad header. It must not be delivered: once a length is
        // wrong, nothing tells where the next frame begins.
        WriteAll(client, Join({good, Header(2, length), Pattern(100, 3), good}));
        ASSERT_TRUE(PumpCount({session}, Network::ConnectionClosed, Network::kServerKey, round));
        EXPECT_TRUE(EventLog::Get().Of(Network::ConnectionClosed).back().address.Equals(clientAddress));
        // Only the frame before the bad header was delivered.
        EXPECT_EQ(EventLog::Get().Of(Network::FrameReceived).size(), round);
        EXPECT_EQ(EventLog::Get().Of(Network::FrameReceived).back().frame, good);
        // The engine hung up: the client reads the end of the stream.
        Bytes rest;
        EXPECT_FALSE(ReadExactly(client, 1, rest, 5));
        close(client);
    }
}

// A datagram carries its own boundaries, so a bad one cannot spoil the next. That is why the
// socket stays open here, while a stream with a bad length is closed.
TEST_F(TransferTest, EmptyShortAndLyingDatagramsAreDroppedAndTheSocketStaysOpen) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    // The broadcast listener and an ordinary datagram socket read by the network thread.
    ASSERT_TRUE(session->OpenBroadcastListener(0));
    ASSERT_NE(session->CreateSocket(4, Network::kDatagramSocket, kLoopbackAnyPort, Network::ThreadReceives,
                                    Network::OptionNonBlocking),
              nullptr);
    int senderPort = 0;
    const int sender = RawSocket(SOCK_DGRAM, &senderPort);
    ASSERT_GE(sender, 0);
    const Bytes valid = Frame(6, Pattern(12, 6));
    // In order: nothing at all, less than a header, a total of 100 where only 20 bytes came, a
    // total of 4 that is smaller than the header, and a negative total.
    const Bytes hostile[] = {
        {},
        {1, 2, 3},
        Join({Header(6, 100), Bytes(12, 1)}),
        Join({Header(6, 4), Bytes(4, 1)}),
        Join({Header(6, -1), Bytes(4, 1)}),
    };
    for (const std::int32_t key : {Network::kBroadcastListenerKey, 4}) {
        SCOPED_TRACE(key);
        const int port = AddressOf(session, key).GetPort();
        for (const Bytes& datagram : hostile) SendRawDatagram(sender, port, datagram);
        // The header says 20 and the datagram holds 22 bytes; the frame delivered must be just the
        // first 20.
        SendRawDatagram(sender, port, Join({valid, {0xEE, 0xEE}}));   // bytes after the frame are ignored
        SendRawDatagram(sender, port, valid);
        ASSERT_TRUE(PumpCount({session}, Network::FrameReceived, key, 2));
        for (const Event& event : EventLog::Get().Of(Network::FrameReceived, key)) {
            EXPECT_EQ(event.frame, valid);
            EXPECT_EQ(event.address.GetPort(), senderPort);
            EXPECT_STREQ(event.address.GetText().c_str(), "127.0.0.1");
        }
    }
    // Let any late reaction show before looking for one.
    Drain(session);
    // Two keys with two valid datagrams each. A bad one that was let through would make it more.
    EXPECT_EQ(EventLog::Get().Of(Network::FrameReceived).size(), 4u);
    EXPECT_EQ(EventLog::Get().Count(Network::SocketClosed), 0u);
    close(sender);
}

// Opens 200 datagram sockets, sends one frame to each and checks that every socket reported its
// own.
TEST_F(TransferTest, EveryReadSocketIsWatchedHoweverManyThereAre) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    // Well past the 64 that a select-style set would hold.
    constexpr std::int32_t kFirst = 10;
    constexpr std::int32_t kCount = 200;
    for (std::int32_t key = kFirst; key < kFirst + kCount; ++key) {
        ASSERT_NE(session->CreateSocket(key, Network::kDatagramSocket, kLoopbackAnyPort, Network::ThreadReceives,
                                        Network::OptionNonBlocking),
                  nullptr);
    }
    int senderPort = 0;
    const int sender = RawSocket(SOCK_DGRAM, &senderPort);
    // To the last sockets first: none of them may wait behind the others.
    for (std::int32_t key = kFirst + kCount - 1; key >= kFirst; --key)
        SendRawDatagram(sender, AddressOf(session, key).GetPort(), Frame(key, {}));
    ASSERT_TRUE(Pump({session}, [] { return EventLog::Get().Of(Network::FrameReceived).size() >= kCount; }));
    // Marks each key instead of trusting the total, since one frame delivered twice could hide
    // another that is missing.
    std::vector<bool> seen(kCount, false);
    for (const Event& event : EventLog::Get().Of(Network::FrameReceived)) {
        // Checked with ASSERT because the key is used as an index below: key 10 marks entry 0, key
        // 209 marks entry 199.
        ASSERT_GE(event.key, kFirst);
        ASSERT_LT(event.key, kFirst + kCount);
        // Each frame was given its socket's key as its type, so a frame reported under another
        // socket's key is caught here.
        EXPECT_EQ(event.messageType, event.key);
        seen[static_cast<std::size_t>(event.key - kFirst)] = true;
    }
    for (std::int32_t i = 0; i < kCount; ++i) EXPECT_TRUE(seen[static_cast<std::size_t>(i)]) << "key " << kFirst + i;
    close(sender);
}

// ---------------------------------------------------------------------------------------------
// Sending

TEST_F(TransferTest, SendRefusesWhatCannotBeSent) {
    Pair pair;
    ConnectPair(pair);
    const std::uint8_t byte = 1;
    // A well-formed address that is neither the server's nor that of an accepted client.
    const SocketAddress stranger("127.0.0.1", 1);
    struct Case {
        const char* name;
        Tav_Session* session;
        std::int32_t key;
        const void* payload;
        std::int32_t length;
        SocketAddress destination;
    };
    // The cap applies to the whole frame: a payload of kMaxFrameLength is too long once the 8
    // header bytes are added. That case points at a single byte, so the refusal must come before
    // the payload is read.
    const Case cases[] = {
        {"no socket under the key", pair.client, 9, &byte, 1, pair.serverAddress},
        {"negative length", pair.client, 3, &byte, -1, pair.serverAddress},
        {"no payload", pair.client, 3, nullptr, 1, pair.serverAddress},
        {"above the cap", pair.client, 3, &byte, Network::kMaxFrameLength, pair.serverAddress},
        {"connected stream, not its peer", pair.client, 3, &byte, 1, stranger},
        {"listening socket, no such connection", pair.server, Network::kServerKey, &byte, 1, stranger},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A value no send reports. Finding it unchanged shows that a refused send leaves the
        // caller's variable alone.
        std::int32_t sent = -5;
        EXPECT_FALSE(c.session->Send(c.key, 1, c.payload, c.length, c.destination, &sent));
        EXPECT_EQ(sent, -5);
    }
    // Nothing reached the server.
    Drain(pair.server);
    EXPECT_EQ(EventLog::Get().Count(Network::FrameReceived), 0u);
}

// With QueuedSend the call only hands the request over, so the result of each send is read from
// its SendCompleted event.
TEST_F(TransferTest, QueuedSendsGoOutInOrderEachWithItsSendCompleted) {
    Pair pair;
    ConnectPair(pair, Network::ThreadReceives | Network::QueuedSend);
    // A stream socket, and a datagram pair next to it.
    ASSERT_NE(pair.server->CreateSocket(4, Network::kDatagramSocket, kLoopbackAnyPort, Network::ThreadReceives,
                                        Network::OptionNonBlocking),
              nullptr);
    ASSERT_NE(pair.client->CreateSocket(5, Network::kDatagramSocket, kLoopbackAnyPort,
                                        Network::ThreadReceives | Network::QueuedSend, Network::OptionNonBlocking),
              nullptr);
    const SocketAddress serverDatagram = AddressOf(pair.server, 4);
    // The types keep the two sockets apart: 0 to 2 on the stream, 100 to 102 as datagrams.
    for (std::int32_t i = 0; i < 3; ++i) {
        const Bytes payload = Pattern(1000, static_cast<std::uint32_t>(i));
        std::int32_t sent = -5;
        ASSERT_TRUE(pair.client->Send(3, i, payload.data(), 1000, pair.serverAddress, &sent));
        EXPECT_EQ(sent, -5);   // queued sends report through the event
        ASSERT_TRUE(pair.client->Send(5, 100 + i, payload.data(), 1000, serverDatagram, nullptr));
    }
    // To somebody that is not the stream's peer: refused by the thread, with an event.
    ASSERT_TRUE(pair.client->Send(3, 99, nullptr, 0, SocketAddress("127.0.0.1", 1), nullptr));

    // Three sends to the peer and the one to a stranger. Send accepted that one too, so its
    // failure shows only in its event.
    ASSERT_TRUE(PumpCount({pair.server, pair.client}, Network::SendCompleted, 3, 4));
    ASSERT_TRUE(PumpCount({pair.server, pair.client}, Network::SendCompleted, 5, 3));
    ASSERT_TRUE(PumpCount({pair.server, pair.client}, Network::FrameReceived, Network::kServerKey, 3));
    ASSERT_TRUE(PumpCount({pair.server, pair.client}, Network::FrameReceived, 4, 3));
    const std::vector<Event> streamDone = EventLog::Get().Of(Network::SendCompleted, 3);
    std::size_t failed = 0;
    for (const Event& event : streamDone) {
        // error is 0 or 1, so adding it up counts the failures.
        failed += event.error;
        if (!event.error) {
            EXPECT_TRUE(event.address.Equals(pair.serverAddress));
        }
    }
    EXPECT_EQ(failed, 1u);
    for (const Event& event : EventLog::Get().Of(Network::SendCompleted, 5)) {
        EXPECT_EQ(event.error, 0);
        EXPECT_TRUE(event.address.Equals(serverDatagram));
    }
    const std::vector<Event> streamFrames = EventLog::Get().Of(Network::FrameReceived, Network::kServerKey);
    const std::vector<Event> datagrams = EventLog::Get().Of(Network::FrameReceived, 4);
    // The index is the order of sending. Both lists must follow it, and the waits above made sure
    // that each holds at least three entries.
    for (std::int32_t i = 0; i < 3; ++i) {
        const Bytes payload = Pattern(1000, static_cast<std::uint32_t>(i));
        EXPECT_EQ(streamFrames[i].messageType, i);
        EXPECT_EQ(PayloadOf(streamFrames[i]), payload);
        EXPECT_EQ(datagrams[i].messageType, 100 + i);
        EXPECT_EQ(PayloadOf(datagrams[i]), payload);
        EXPECT_EQ(datagrams[i].address.GetPort(), AddressOf(pair.client, 5).GetPort());
    }
}

// Sends through the listening key, once to the accepted client and once to an address without a
// connection. Both calls succeed, and the difference shows in the events.
TEST_F(TransferTest, AQueuedSendThroughAListeningSocketReachesTheConnectionOfItsDestination) {
    Pair pair;
    ConnectPair(pair);
    ASSERT_TRUE(pair.server->SetSocketFlags(Network::kServerKey, Network::ThreadReceives | Network::QueuedSend));
    const Bytes payload = Pattern(50, 50);
    ASSERT_TRUE(pair.server->Send(Network::kServerKey, 8, payload.data(), 50, pair.clientAddress, nullptr));
    ASSERT_TRUE(pair.server->Send(Network::kServerKey, 8, payload.data(), 50, SocketAddress("127.0.0.1", 1), nullptr));
    ASSERT_TRUE(PumpCount({pair.server, pair.client}, Network::SendCompleted, Network::kServerKey, 2));
    ASSERT_TRUE(PumpCount({pair.server, pair.client}, Network::FrameReceived, 3, 1));
    // A refused request is reported when the thread takes it up, before sends still on their way.
    for (const Event& event : EventLog::Get().Of(Network::SendCompleted, Network::kServerKey)) {
        const bool toTheClient = event.address.Equals(pair.clientAddress);
        // The two events may come in either order, so each is judged by its destination and not by
        // its position.
        EXPECT_EQ(event.error, toTheClient ? 0 : 1);
        if (!toTheClient) {
            EXPECT_EQ(event.address.GetPort(), 1);
        }
    }
    EXPECT_EQ(PayloadOf(EventLog::Get().Of(Network::FrameReceived, 3)[0]), payload);
}

// The peer does not read: the socket fills, the engine queues the rest of each frame, and every frame
// whose Send succeeded arrives whole and in order once the peer reads.
TEST_F(TransferTest, FramesTheSocketCannotTakeAtOnceAreFinishedLaterAndNeverCut) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 4, 0, 0));
    SocketAddress clientAddress;
    const int client = AcceptedRawClient(session, &clientAddress);
    SocketRecord* connection = session->FindConnection(Network::kServerKey, clientAddress);
    ASSERT_NE(connection, nullptr);

    // 64 KiB, so a few frames are enough to fill a socket's buffers. With its header each frame is
    // 65544 bytes.
    constexpr std::size_t kPayload = 64 * 1024;
    std::uint32_t accepted = 0;
    bool refused = false;
    // The limit ends the loop if nothing is ever refused, after about 65 MB; the check on refused
    // then fails.
    while (!refused && accepted < 1000) {
        Bytes payload = Pattern(kPayload, accepted);
        // Writes the frame's number over its first four payload bytes, so a lost or swapped frame
        // is recognised by number. A refused frame does not raise the count, so frames 0 to
        // accepted - 1 are those to expect.
        std::memcpy(payload.data(), &accepted, sizeof(accepted));
        if (session->Send(Network::kServerKey, 3, payload.data(), kPayload, clientAddress, nullptr))
            ++accepted;
        else
            refused = true;
    }
    // The queue has a bound: a peer that never reads cannot make the engine buffer without end.
    EXPECT_TRUE(refused);
    // Sends have run ahead of the reader, so part of the output must still be held by the engine.
    EXPECT_TRUE(connection->IsOutputWaiting());

    // A frame cut short would leave the reader waiting for bytes that never come; the watchdog
    // keeps that from hanging the whole run.
    NetTest::RunWithWatchdog("reading the queued frames", 60, [&] {
        for (std::uint32_t i = 0; i < accepted; ++i) {
            Bytes frame;
            ASSERT_TRUE(ReadExactly(client, kPayload + 8, frame)) << "frame " << i;
            Bytes expected = Frame(3, Pattern(kPayload, i));
            std::memcpy(expected.data() + 8, &i, sizeof(i));
            ASSERT_EQ(frame, expected) << "frame " << i;
        }
    });
    // The reader can have its last byte a moment before the connection's state changes, so the
    // change is awaited, not checked at once.
    ASSERT_TRUE(Pump({session}, [&] { return !connection->IsOutputWaiting(); }));
    // The stream is still in step: one more frame arrives whole.
    const Bytes last = Pattern(10, 77);
    ASSERT_TRUE(session->Send(Network::kServerKey, 4, last.data(), 10, clientAddress, nullptr));
    Bytes frame;
    // 18 bytes are the 8 of the header and the payload of 10. Leftovers of an earlier frame would
    // show up in front of them.
    ASSERT_TRUE(ReadExactly(client, 18, frame));
    EXPECT_EQ(frame, Frame(4, last));
    close(client);
}

// Every queued send must end in a SendCompleted event, also when its connection is closed while
// the frame is still waiting.
TEST_F(TransferTest, ClosingAConnectionFailsTheFramesStillQueuedForIt) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 4, 0, 0));
    SocketAddress clientAddress;
    const int client = AcceptedRawClient(session, &clientAddress);   // never reads
    ASSERT_TRUE(session->SetSocketFlags(Network::kServerKey, Network::ThreadReceives | Network::QueuedSend));
    const Bytes payload = Pattern(64 * 1024, 1);
    // 400 frames of 65544 bytes are about 26 MB, far more than a peer that never reads will take
    // in.
    constexpr std::size_t kSends = 400;
    for (std::size_t i = 0; i < kSends; ++i)
        ASSERT_TRUE(session->Send(Network::kServerKey, 1, payload.data(), 64 * 1024, clientAddress, nullptr));
    // Some are out, some wait in the socket's queue, those beyond its bound have failed already.
    ASSERT_TRUE(Pump({session}, [&] { return EventLog::Get().Of(Network::SendCompleted).size() >= 100; }));
    ASSERT_TRUE(session->CloseConnection(Network::kServerKey, clientAddress, true));
    // No request may vanish: all 400 sends have to be reported, whether they went out or not.
    ASSERT_TRUE(PumpCount({session}, Network::SendCompleted, Network::kServerKey, kSends));
    std::size_t failed = 0;
    for (const Event& event : EventLog::Get().Of(Network::SendCompleted)) failed += event.error;
    // Both outcomes must occur. If none failed, the close never met a waiting frame; if all
    // failed, nothing went out before it.
    EXPECT_GT(failed, 0u);
    EXPECT_LT(failed, kSends);
    ASSERT_TRUE(PumpCount({session}, Network::ConnectionClosed, Network::kServerKey, 1));
    close(client);
}

// ---------------------------------------------------------------------------------------------
// Receiving on the caller's thread

TEST_F(TransferTest, ReceiveKeepsAPartialFrameForTheNextReadAndForTheNetworkThread) {
    // Here the raw socket plays the server and the session is the client.
    int serverPort = 0;
    const int listener = RawSocket(SOCK_STREAM, &serverPort);
    ASSERT_GE(listener, 0);
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    // Blocking, read by the caller, as the game's client reads its join answer.
    ASSERT_NE(session->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, 0, 0), nullptr);
    const SocketAddress serverAddress("127.0.0.1", serverPort);
    // The socket is blocking and the listener's backlog completes the connect, so no pumping is
    // needed before accept.
    ASSERT_TRUE(session->Connect(3, serverAddress));
    const int peer = accept(listener, nullptr, nullptr);
    ASSERT_GE(peer, 0);

    const Bytes a = Frame(1, Pattern(100, 1));
    const Bytes b = Frame(2, Pattern(3000, 2));
    const Bytes c = Frame(3, Pattern(10, 3));
    const Bytes d = Frame(4, Pattern(500, 4));
    NetTest::RunWithWatchdog("blocking receive", 30, [&] {
        // All 108 bytes of a and the first 1000 of the 3008 of b. Receive must return a alone and
        // keep the piece of b for the next call.
        WriteAll(peer, Join({a, Bytes(b.begin(), b.begin() + 1000)}));
        FrameList list;
        ASSERT_TRUE(session->Receive(3, list));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(Bytes(list[0].frame, list[0].frame + list[0].frameLength), a);
        EXPECT_EQ(list[0].key, 3);
        EXPECT_EQ(list[0].messageType, 1);
        EXPECT_EQ(list[0].payloadLength, 100);
        EXPECT_TRUE(list[0].address.Equals(serverAddress));
        // The frames in the list belong to the caller until this call, which releases them and
        // empties the list for its next use.
        Tav_Session::FreeMessageList(list);

        // The rest comes while Receive waits.
        std::thread writer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The other 2008 bytes of b, all 18 of c and the first 200 of the 508 of d.
            WriteAll(peer, Join({Bytes(b.begin() + 1000, b.end()), c, Bytes(d.begin(), d.begin() + 200)}));
        });
        while (list.size() < 2) ASSERT_TRUE(session->Receive(3, list));
        writer.join();
        // The call adds to the list, so the loop above can gather b and c over several reads. The
        // piece of d must not appear as a message.
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(Bytes(list[0].frame, list[0].frame + list[0].frameLength), b);
        EXPECT_EQ(Bytes(list[1].frame, list[1].frame + list[1].frameLength), c);
        Tav_Session::FreeMessageList(list);
    });

    // The first part of d came with c and was read by Receive; the network thread, taking over,
    // finishes it.
    ASSERT_TRUE(session->SetSocketFlags(3, Network::ThreadReceives));
    // Only the last 308 bytes of d. If the piece read earlier were lost in the change of reader,
    // payload bytes would be taken for a header.
    WriteAll(peer, Bytes(d.begin() + 200, d.end()));
    ASSERT_TRUE(PumpCount({session}, Network::FrameReceived, 3, 1));
    EXPECT_EQ(EventLog::Get().Of(Network::FrameReceived, 3)[0].frame, d);
    FrameList list;
    EXPECT_FALSE(session->Receive(3, list)) << "the thread reads it now";
    close(peer);
    // This socket connected itself, so its peer's close is reported as SocketClosed.
    ASSERT_TRUE(PumpCount({session}, Network::SocketClosed, 3, 1));
    close(listener);
}

// The stream ends in the middle of a header. Receive must return false with an empty list, and
// neither wait on nor hand out the piece.
TEST_F(TransferTest, ABlockingReceiveEndsWhenThePeerCloses) {
    int serverPort = 0;
    const int listener = RawSocket(SOCK_STREAM, &serverPort);
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, 0, 0), nullptr);
    ASSERT_TRUE(session->Connect(3, SocketAddress("127.0.0.1", serverPort)));
    const int peer = accept(listener, nullptr, nullptr);
    NetTest::RunWithWatchdog("receive from a closed peer", 30, [&] {
        std::thread closer([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // The pause before this lets Receive start waiting first. Five bytes are less than the
            // 8 of a header.
            WriteAll(peer, Bytes(5, 0));   // part of a header, then the end
            close(peer);
        });
        FrameList list;
        EXPECT_FALSE(session->Receive(3, list));
        EXPECT_TRUE(list.empty());
        closer.join();
    });
    close(listener);
}

// One call empties the socket: two good datagrams come back in the order sent, and the two bad
// ones between them are left out.
TEST_F(TransferTest, ReceiveTakesEveryWaitingDatagramWithItsSenderAndSkipsBadOnes) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->CreateSocket(6, Network::kDatagramSocket, kLoopbackAnyPort, 0, Network::OptionNonBlocking),
              nullptr);
    FrameList list;
    EXPECT_FALSE(session->Receive(6, list)) << "nothing pending on a non-blocking socket";
    EXPECT_TRUE(list.empty());
    int senderPort = 0;
    const int sender = RawSocket(SOCK_DGRAM, &senderPort);
    const int port = AddressOf(session, 6).GetPort();
    const Bytes a = Frame(1, Pattern(20, 1));
    const Bytes b = Frame(2, {});
    SendRawDatagram(sender, port, a);
    SendRawDatagram(sender, port, {});
    // The header announces 50 bytes, but the datagram holds 10.
    SendRawDatagram(sender, port, Join({Header(3, 50), Bytes(2, 0)}));
    SendRawDatagram(sender, port, b);
    // Receive does not wait on this socket, so all four datagrams should have arrived before the
    // single call below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(session->Receive(6, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(Bytes(list[0].frame, list[0].frame + list[0].frameLength), a);
    EXPECT_EQ(Bytes(list[1].frame, list[1].frame + list[1].frameLength), b);
    for (const NetMessage& message : list) {
        EXPECT_EQ(message.kind, Network::FrameReceived);
        EXPECT_EQ(message.address.GetPort(), senderPort);
        EXPECT_STREQ(message.address.GetText().c_str(), "127.0.0.1");
    }
    Tav_Session::FreeMessageList(list);

    // Sockets the network thread reads are not for Receive.
    ASSERT_TRUE(session->SetSocketFlags(6, Network::ThreadReceives));
    SendRawDatagram(sender, port, a);
    // A datagram has been sent to the socket, yet the call is refused, because the network thread
    // is now its reader.
    EXPECT_FALSE(session->Receive(6, list));
    close(sender);
}

// Covers two ways a wait could go wrong: ending too early on an empty datagram, and never ending
// when the session is destroyed.
TEST_F(TransferTest, ABlockingDatagramReceiveWaitsPastEmptyDatagramsAndEndsWithTheSession) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->CreateSocket(7, Network::kDatagramSocket, kLoopbackAnyPort, 0, 0), nullptr);
    int senderPort = 0;
    const int sender = RawSocket(SOCK_DGRAM, &senderPort);
    const int port = AddressOf(session, 7).GetPort();
    const Bytes frame = Frame(9, Pattern(7, 9));
    NetTest::RunWithWatchdog("blocking datagram receive", 30, [&] {
        std::thread writer([&] {
            // The empty datagram wakes the receiver with nothing to return. The pause after it
            // leaves time for a call that gives up too early to do so before the real frame comes.
            SendRawDatagram(sender, port, {});
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            SendRawDatagram(sender, port, frame);
        });
        FrameList list;
        ASSERT_TRUE(session->Receive(7, list));
        writer.join();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(Bytes(list[0].frame, list[0].frame + list[0].frameLength), frame);
        Tav_Session::FreeMessageList(list);

        // A receive still waiting when the session goes ends instead of holding the stop up.
        std::atomic<bool> returned{false};
        std::thread waiter([&] {
            FrameList none;
            EXPECT_FALSE(session->Receive(7, none));
            returned = true;
        });
        // Gives the other thread time to enter Receive. The flag must then still be false, which
        // shows that the call is waiting.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(returned.load());
        // Called while another thread is inside Receive on this session. It has to end that wait,
        // or the join below would hang until the watchdog steps in. The session pointer must not
        // be used after this.
        ASSERT_TRUE(manager_.DestroySession(session));
        waiter.join();
        EXPECT_TRUE(returned.load());
    });
    close(sender);
}

// ---------------------------------------------------------------------------------------------
// Message lists

std::vector<std::int32_t> g_dispatched;

// The return value decides who keeps the frame: true lets the dispatcher free it, false keeps it
// attached to the message. Only type 1 is kept.
bool KeepTypeOne(NetMessage* message) {
    // Kinds other than a received frame are noted as -100 minus the kind, so they cannot be
    // confused with the types 1 to 3 used in the test.
    g_dispatched.push_back(message->kind == Network::FrameReceived ? message->messageType : -100 - message->kind);
    return message->messageType != 1;
}

TEST_F(TransferTest, DispatchFreesFramesUnlessKeptAndFreeMessageListFreesTheRest) {
    g_dispatched.clear();
    // Each message carries its callback as a plain context pointer, so dispatching works here
    // without any session.
    void* context = NetMessage::ContextFromCallback(&KeepTypeOne);
    FrameList list;
    const Bytes payload = Pattern(5, 5);
    // The message takes over the array that BuildFrame returns; nothing else in the test frees it.
    list.emplace_back(Network::FrameReceived, nullptr, context, 3, nullptr, SocketAddress(),
                      Network::BuildFrame(1, payload.data(), 5), 0);
    list.emplace_back(Network::FrameReceived, nullptr, context, 3, nullptr, SocketAddress(),
                      Network::BuildFrame(2, payload.data(), 5), 0);
    list.emplace_back(Network::SendCompleted, nullptr, context, 3, nullptr, SocketAddress(), nullptr, 0);
    // Without a callback the frame is simply freed.
    list.emplace_back(Network::FrameReceived, nullptr, nullptr, 3, nullptr, SocketAddress(),
                      Network::BuildFrame(3, payload.data(), 5), 0);
    Tav_Session::DispatchMessages(list);
    // Three entries for four messages, in list order: the one without a callback leaves no trace.
    EXPECT_EQ(g_dispatched, (std::vector<std::int32_t>{1, 2, -100 - Network::SendCompleted}));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_NE(list[0].frame, nullptr);   // kept by the callback, still attached
    EXPECT_EQ(list[0].payloadLength, 5);
    // After a frame is freed, its pointer is null and its payload length 0, so that freeing the
    // list later does not release the same memory twice.
    EXPECT_EQ(list[1].frame, nullptr);
    EXPECT_EQ(list[1].payloadLength, 0);
    EXPECT_EQ(list[3].frame, nullptr);
    Tav_Session::FreeMessageList(list);   // frees the kept one: the sanitizer sees no leak
    EXPECT_TRUE(list.empty());
}

}  // namespace

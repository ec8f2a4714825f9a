// What a host holds for its peers is bounded: connections not admitted yet (on a server that asks
// for admission control), the bytes of frames being received and waiting in the queue, and the
// accepting when descriptors run out.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "network/ConnectionStream.h"
#include "network/Network_Engine.h"
#include "network/NetworkTestSupport.h"

namespace {

using Network::SocketAddress;
using Network::Tav_Network_Manager;
using Network::Tav_Session;
using NetTest::EventLog;
using NetTest::Bytes;
using NetTest::ReadExactly;
using NetTest::WriteAll;

const SocketAddress kLoopbackAnyPort("127.0.0.1", 0);

// The tests' own small protocol: a client asks to join with a frame of this type; the host admits
// its connection and answers with kJoinAnswer.
constexpr std::int32_t kJoinRequest = 1;
constexpr std::int32_t kJoinAnswer = 2;
constexpr std::int32_t kData = 3;

// Frames delivered per peer port, and the ports the host admitted; frames are only counted, so that
// a flood costs the test little.
class Delivered {
public:
    static Delivered& Get() {
        static Delivered delivered;
        return delivered;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        frames_.clear();
        admitted_.clear();
    }
    void Add(int port) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++frames_[port];
    }
    void Admit(int port) {
        std::lock_guard<std::mutex> lock(mutex_);
        admitted_.push_back(port);
    }
    std::size_t FramesOf(int port) {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_[port];
    }
    bool WasAdmitted(int port) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (int admitted : admitted_)
            if (admitted == port) return true;
        return false;
    }

private:
    std::mutex mutex_;
    std::map<int, std::size_t> frames_;
    std::vector<int> admitted_;
};

bool HostCallback(Network::NetMessage* message) {
    if (message->kind != Network::FrameReceived) {
        EventLog::Get().Add(*message);
        return true;
    }
    Delivered::Get().Add(message->address.GetPort());
    if (message->messageType == kJoinRequest && message->key == Network::kServerKey) {
        if (message->session->AdmitConnection(message->key, message->address)) Delivered::Get().Admit(message->address.GetPort());
        message->session->Send(message->key, kJoinAnswer, nullptr, 0, message->address, nullptr);
    }
    return true;
}

Bytes Frame(std::int32_t type, std::size_t payloadSize) {
    Bytes payload(payloadSize, 0x5A);
    std::uint8_t* frame = Network::BuildFrame(type, payload.data(), static_cast<std::int32_t>(payload.size()));
    Bytes bytes(frame, frame + payloadSize + 8);
    delete[] frame;
    return bytes;
}

int LocalPort(int handle) {
    sockaddr_in local{};
    socklen_t length = sizeof(local);
    getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length);
    return ntohs(local.sin_port);
}

sockaddr_in Loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Waits until the host's system has acknowledged every byte (and a close) the client sent: they
// wait in the host's socket then, whether the host has accepted the connection yet or not.
bool WaitAcknowledged(int handle) {
    const double start = Core::GetTimeMs();
    for (;;) {
        int unacknowledged = 0;
        if (ioctl(handle, SIOCOUTQ, &unacknowledged) != 0) return false;
        if (unacknowledged == 0) return true;
        if (Core::GetTimeMs() - start > 30000) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The resident set of this process in KiB, from /proc; 0 when it cannot be read.
long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return 0;
}

class SessionLimitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLog::Get().Clear();
        Delivered::Get().Clear();
        ASSERT_TRUE(manager_.Startup());
    }

    Tav_Session* Host(const Network::SessionLimits& limits = Network::SessionLimits(), int backlog = 16) {
        Network::SessionSettings settings = NetTest::LoopbackSettings();
        settings.limits = limits;
        manager_.SetSessionSettings(settings);
        Tav_Session* session = manager_.CreateSession("host", "", false, &HostCallback, 0, false, 0, 0, 1);
        EXPECT_NE(session, nullptr);
        if (!session) return nullptr;
        EXPECT_TRUE(session->StartServer(kLoopbackAnyPort, backlog, Network::AdmissionControl, 0));
        SocketAddress local;
        EXPECT_TRUE(session->GetSocketLocalAddress(Network::kServerKey, local));
        port_ = local.GetPort();
        return session;
    }

    static bool Pump(Tav_Session* session, const std::function<bool()>& done, double timeoutMs = 30000) {
        return NetTest::PumpUntil(session, done, timeoutMs);
    }

    static bool PumpEvents(Tav_Session* session, std::int32_t kind, std::size_t count) {
        return Pump(session, [&] { return EventLog::Get().Count(kind, Network::kServerKey) >= count; });
    }

    // Opens `count` connections that never speak, in bursts the backlog holds (connects past a full
    // backlog are retried by the client's system only after a second and more), each taken in.
    void OpenIdle(Tav_Session* host, std::size_t count, std::vector<int>& idle) {
        constexpr std::size_t kBurst = 100;
        const std::size_t target = idle.size() + count;
        while (idle.size() < target) {
            for (std::size_t i = 0; i < kBurst && idle.size() < target; ++i) {
                const int handle = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
                ASSERT_GE(handle, 0);
                const sockaddr_in address = Loopback(port_);
                const int result = connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
                ASSERT_TRUE(result == 0 || errno == EINPROGRESS) << std::strerror(errno);
                idle.push_back(handle);
            }
            const bool accepted = PumpEvents(host, Network::ConnectionAccepted, idle.size());
            ASSERT_TRUE(accepted) << EventLog::Get().Count(Network::ConnectionAccepted, Network::kServerKey)
                                  << " accepted of " << idle.size();
        }
    }

    // A client that the host accepted and admitted after its join request; -1 on failure.
    int JoinedClient(Tav_Session* host) {
        const int client = NetTest::ConnectLoopbackClient(port_);
        if (client < 0) return -1;
        WriteAll(client, Frame(kJoinRequest, 16));
        const int port = LocalPort(client);
        if (!Pump(host, [&] { return Delivered::Get().WasAdmitted(port); })) {
            close(client);
            return -1;
        }
        Bytes answer;
        if (!ReadExactly(client, 8, answer, 20) || Network::ReadFrameType(answer.data()) != kJoinAnswer) {
            close(client);
            return -1;
        }
        return client;
    }

    Tav_Network_Manager manager_;
    int port_ = 0;
};

// ---------------------------------------------------------------------------------------------
// Connections not admitted yet

TEST_F(SessionLimitsTest, FiveHundredIdleConnectionsDoNotKeepAGoodClientFromJoining) {
    constexpr std::size_t kIdle = 500;
    if (!NetTest::RaiseDescriptorLimit(4 * kIdle)) GTEST_SKIP() << "the descriptor limit cannot be raised to " << 4 * kIdle;
    Tav_Session* host = Host(Network::SessionLimits(), 128);
    ASSERT_NE(host, nullptr);

    std::vector<int> idle;
    ASSERT_NO_FATAL_FAILURE(OpenIdle(host, kIdle, idle));
    // All but the newest pending ones are closed again.
    ASSERT_TRUE(PumpEvents(host, Network::ConnectionClosed, kIdle - Network::kMaxPendingConnections));

    // The good client still joins, with every idle socket still open on its side.
    const int good = JoinedClient(host);
    ASSERT_GE(good, 0);
    const SocketAddress goodAddress = SocketAddress::FromIPv4(0x7F000001u, LocalPort(good));
    Network::SocketRecord* record = host->FindConnection(Network::kServerKey, goodAddress);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsAdmitted());
    // And it is heard after the join as well.
    WriteAll(good, Frame(kData, 4));
    EXPECT_TRUE(Pump(host, [&] { return Delivered::Get().FramesOf(goodAddress.GetPort()) >= 2; }));

    close(good);
    for (int handle : idle) close(handle);
}

TEST_F(SessionLimitsTest, UnderAStreamOfNewConnectionsBesideFiveHundredIdleOnesClientsStillJoin) {
    constexpr std::size_t kIdle = 500;
    constexpr std::size_t kStreamHeld = 100;
    if (!NetTest::RaiseDescriptorLimit(4 * (kIdle + kStreamHeld)))
        GTEST_SKIP() << "the descriptor limit cannot be raised to " << 4 * (kIdle + kStreamHeld);
    Tav_Session* host = Host(Network::SessionLimits(), 128);
    ASSERT_NE(host, nullptr);
    std::vector<int> idle;
    ASSERT_NO_FATAL_FAILURE(OpenIdle(host, kIdle, idle));

    NetTest::ConnectionStream stream(port_, kStreamHeld);
    constexpr int kJoins = 5;
    std::vector<int> joined;
    for (int i = 0; i < kJoins; ++i) {
        // Each join comes amid a thousand connections the host has been taking in.
        const std::size_t before = stream.Connects();
        ASSERT_TRUE(Pump(host, [&] { return stream.Connects() >= before + 1000; }));
        const int client = JoinedClient(host);
        EXPECT_GE(client, 0) << "join " << i << " after " << stream.Connects() << " streamed connects";
        if (client >= 0) joined.push_back(client);
    }
    stream.Stop();
    std::printf("stream: %zu connects, %.0f a second, while %d clients joined\n", stream.Connects(),
                stream.PerSecond(), kJoins);
    RecordProperty("stream_connects_per_second", static_cast<int>(stream.PerSecond()));

    // The joined are still held, admitted and heard.
    for (int client : joined) {
        const SocketAddress address = SocketAddress::FromIPv4(0x7F000001u, LocalPort(client));
        const Network::SocketRecord* record = host->FindConnection(Network::kServerKey, address);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->IsAdmitted());
        WriteAll(client, Frame(kData, 4));
        EXPECT_TRUE(Pump(host, [&] { return Delivered::Get().FramesOf(address.GetPort()) >= 2; }));
    }
    for (int client : joined) close(client);
    for (int handle : idle) close(handle);
}

TEST_F(SessionLimitsTest, AConnectionNotAdmittedInTimeIsClosedAndAnAdmittedOneStays) {
    // Long enough for a loaded machine to admit the joined client in time.
    Network::SessionLimits limits;
    limits.pendingConnectionTimeoutMs = 2000;
    Tav_Session* host = Host(limits);
    ASSERT_NE(host, nullptr);
    const int joined = JoinedClient(host);
    ASSERT_GE(joined, 0);
    const int idle = NetTest::ConnectLoopbackClient(port_);
    ASSERT_GE(idle, 0);
    ASSERT_TRUE(PumpEvents(host, Network::ConnectionAccepted, 2));

    ASSERT_TRUE(PumpEvents(host, Network::ConnectionClosed, 1));
    const std::vector<NetTest::Event> closed = EventLog::Get().Of(Network::ConnectionClosed);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].address.GetPort(), LocalPort(idle));
    // The idle client's side sees the end of its connection.
    Bytes nothing;
    EXPECT_FALSE(ReadExactly(idle, 1, nothing));

    // Long past the time-out, the admitted client is still heard.
    const double start = Core::GetTimeMs();
    Pump(host, [&] { return Core::GetTimeMs() - start > 2 * limits.pendingConnectionTimeoutMs; });
    WriteAll(joined, Frame(kData, 4));
    EXPECT_TRUE(Pump(host, [&] { return Delivered::Get().FramesOf(LocalPort(joined)) >= 2; }));
    EXPECT_EQ(EventLog::Get().Count(Network::ConnectionClosed), 1u);
    close(idle);
    close(joined);
}

TEST_F(SessionLimitsTest, MakingRoomClosesTheOldestSilentConnectionBeforeOneThatSpoke) {
    Network::SessionLimits limits;
    limits.maxPendingConnections = 2;
    Tav_Session* host = Host(limits);
    ASSERT_NE(host, nullptr);
    // The first speaks (a frame that is not a join), the second stays silent.
    const int spoke = NetTest::ConnectLoopbackClient(port_);
    ASSERT_GE(spoke, 0);
    WriteAll(spoke, Frame(kData, 4));
    ASSERT_TRUE(Pump(host, [&] { return Delivered::Get().FramesOf(LocalPort(spoke)) >= 1; }));
    const int silent = NetTest::ConnectLoopbackClient(port_);
    ASSERT_GE(silent, 0);
    ASSERT_TRUE(PumpEvents(host, Network::ConnectionAccepted, 2));

    // A third makes room: the silent one goes, though it is the younger.
    const int third = NetTest::ConnectLoopbackClient(port_);
    ASSERT_GE(third, 0);
    ASSERT_TRUE(PumpEvents(host, Network::ConnectionClosed, 1));
    EXPECT_EQ(EventLog::Get().Of(Network::ConnectionClosed)[0].address.GetPort(), LocalPort(silent));
    // A fourth: the third never spoke either, so it goes before the one that did.
    const int fourth = NetTest::ConnectLoopbackClient(port_);
    ASSERT_GE(fourth, 0);
    ASSERT_TRUE(PumpEvents(host, Network::ConnectionClosed, 2));
    EXPECT_EQ(EventLog::Get().Of(Network::ConnectionClosed)[1].address.GetPort(), LocalPort(third));
    // With every pending one heard from, none of them goes: the newcomer is closed instead.
    WriteAll(fourth, Frame(kData, 4));
    ASSERT_TRUE(Pump(host, [&] { return Delivered::Get().FramesOf(LocalPort(fourth)) >= 1; }));
    const int fifth = NetTest::ConnectLoopbackClient(port_);
    ASSERT_GE(fifth, 0);
    ASSERT_TRUE(PumpEvents(host, Network::ConnectionClosed, 3));
    EXPECT_EQ(EventLog::Get().Of(Network::ConnectionClosed)[2].address.GetPort(), LocalPort(fifth));
    Bytes nothing;
    EXPECT_FALSE(ReadExactly(fifth, 1, nothing));
    // The two that spoke are still heard, and once one is admitted there is room again.
    WriteAll(spoke, Frame(kJoinRequest, 4));
    WriteAll(fourth, Frame(kData, 4));
    ASSERT_TRUE(Pump(host, [&] {
        return Delivered::Get().WasAdmitted(LocalPort(spoke)) && Delivered::Get().FramesOf(LocalPort(fourth)) >= 2;
    }));
    const int sixth = NetTest::ConnectLoopbackClient(port_);
    ASSERT_GE(sixth, 0);
    ASSERT_TRUE(PumpEvents(host, Network::ConnectionAccepted, 6));
    // Room is made as a connection is taken in, so a close it asked for shows by now.
    for (int handle : {spoke, fourth, sixth})
        EXPECT_NE(host->FindConnection(Network::kServerKey, SocketAddress::FromIPv4(0x7F000001u, LocalPort(handle))),
                  nullptr);
    EXPECT_EQ(EventLog::Get().Count(Network::ConnectionClosed), 3u);
    for (int handle : {spoke, silent, third, fourth, fifth, sixth}) close(handle);
}

TEST_F(SessionLimitsTest, AWholeFrameThatArrivedBeforeItsConnectionWasReadKeepsItWhenRoomIsMade) {
    // The connections wait in the backlog of a listening socket the network thread does not watch
    // yet, every byte they sent with them; once it is watched, the thread takes them all in before
    // it reads any. The first sends what the case says, the three after it part of a header each,
    // which is not a whole frame.
    constexpr std::int32_t kKey = 7;
    const Bytes join = Frame(kJoinRequest, 16);
    struct Case {
        const char* name;
        Bytes sent;
        bool thenCloses;
        bool whole;
    };
    const Case cases[] = {
        {"a whole frame", join, false, true},
        {"a whole frame, then its close", join, true, true},
        {"a header and all but a byte of its payload", Bytes(join.begin(), join.end() - 1), false, false},
        {"part of a header", Bytes(join.begin(), join.begin() + 5), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog::Get().Clear();
        Delivered::Get().Clear();
        Network::SessionLimits limits;
        limits.maxPendingConnections = 2;
        Tav_Session* host = Host(limits);
        ASSERT_NE(host, nullptr);
        ASSERT_NE(host->CreateSocket(kKey, Network::kStreamSocket, kLoopbackAnyPort, Network::AdmissionControl,
                                     Network::OptionNonBlocking),
                  nullptr);
        ASSERT_TRUE(host->Listen(kKey, 16));
        SocketAddress listening;
        ASSERT_TRUE(host->GetSocketLocalAddress(kKey, listening));

        std::vector<int> clients;
        for (int i = 0; i < 4; ++i) {
            const int client = NetTest::ConnectLoopbackClient(listening.GetPort());
            ASSERT_GE(client, 0);
            clients.push_back(client);
            WriteAll(client, i == 0 ? c.sent : Bytes(join.begin(), join.begin() + 4));
            if (i == 0 && c.thenCloses) shutdown(client, SHUT_WR);
            ASSERT_TRUE(WaitAcknowledged(client));
        }
        ASSERT_TRUE(host->SetSocketFlags(kKey, Network::ThreadReceives | Network::AdmissionControl));

        // Room for the third and the fourth: a first that sent a whole frame stays, and the second
        // and the third go; otherwise the first goes, then the second.
        const int first = LocalPort(clients[0]);
        const std::vector<int> roomMadeBy = c.whole ? std::vector<int>{LocalPort(clients[1]), LocalPort(clients[2])}
                                                    : std::vector<int>{first, LocalPort(clients[1])};
        const auto closes = [&](std::size_t count) {
            return Pump(host, [&] { return EventLog::Get().Count(Network::ConnectionClosed, kKey) >= count; });
        };
        ASSERT_TRUE(closes(roomMadeBy.size()));
        std::vector<int> closed;
        for (const NetTest::Event& event : EventLog::Get().Of(Network::ConnectionClosed, kKey))
            closed.push_back(event.address.GetPort());
        closed.resize(roomMadeBy.size());
        ASSERT_EQ(closed, roomMadeBy);
        // The whole frame is delivered, and a close the client sent after it follows it.
        if (c.whole) {
            EXPECT_TRUE(Pump(host, [&] { return Delivered::Get().FramesOf(first) >= 1; }));
        }
        if (c.thenCloses) {
            ASSERT_TRUE(closes(roomMadeBy.size() + 1));
            EXPECT_EQ(EventLog::Get().Of(Network::ConnectionClosed, kKey).back().address.GetPort(), first);
        }
        EXPECT_EQ(Delivered::Get().FramesOf(first), c.whole ? 1u : 0u);
        const auto held = [&](int port) {
            return host->FindConnection(kKey, SocketAddress::FromIPv4(0x7F000001u, port)) != nullptr;
        };
        EXPECT_TRUE(held(LocalPort(clients[3])));
        if (c.whole && !c.thenCloses) {
            EXPECT_TRUE(held(first));
        }
        for (int client : clients) close(client);
        EXPECT_TRUE(manager_.DestroySession(host));
    }
}

// Making room is fair by machine: the address holding the most pending connections pays for it.
// Addresses in host order; A, B and C flood, P is a player's machine, Q a machine new to the host.
struct RoomCase {
    const char* name;
    std::vector<std::uint32_t> pending;   // oldest first
    std::vector<bool> spoke;              // whether each has sent a whole frame
    std::uint32_t newcomer;
    std::size_t closed;                   // an index into pending; pending.size() for the newcomer
    std::vector<std::size_t> asked;       // the connections whose frames are looked for, in order
};

TEST(ChoosingThePendingConnectionToClose, FallsOnTheAddressHoldingTheMost) {
    constexpr std::uint32_t A = 0x7F010001u, B = 0x7F010002u, C = 0x7F010003u, P = 0x7F000001u, Q = 0x7F000002u;
    const RoomCase cases[] = {
        // A holds 3 + 1 = 4, P 1: A's oldest silent goes, though P's silent one is older.
        {"one flooder and a player", {P, A, A, A}, {false, true, false, false}, A, 2, {1, 2}},
        // A holds 3, P 1 + 1 = 2; all of A spoke: A's oldest goes, not the newcomer.
        {"the flooder's all spoke and the player connects again", {P, A, A, A}, {true, true, true, true}, P, 1,
         {1, 2, 3}},
        // A 3, Q 1: as above, with the player's own connection silent and kept.
        {"the flooder's all spoke and a fresh machine connects", {P, A, A, A}, {false, true, true, true}, Q, 1,
         {1, 2, 3}},
        // A 2, B 3, C 1, P 1 + 1 = 2: B is the heaviest; its oldest silent is at 3.
        {"several flooders", {A, B, A, B, C, B, P}, {true, true, true, false, true, true, false}, P, 3, {1, 3}},
        // A 2, B 2, P 1, Q 1: A and B tie; the oldest silent of the two is B's at 1.
        {"a tie goes to the oldest silent of the heaviest", {A, B, A, B, P}, {true, false, false, true, false}, Q, 1,
         {0, 1}},
        // A 2, B 2, P 1, Q 1, all of A and B spoke: the oldest of theirs, A's at 1.
        {"a tie that all spoke goes to the oldest of the heaviest", {P, A, B, A, B}, {false, true, true, true, true}, Q,
         1, {1, 2, 3, 4}},
        // A 1 + 1 = 2 ties B 2, all spoke: the newcomer adds to the heaviest and goes.
        {"a newcomer tying the heaviest that all spoke", {A, B, B}, {true, true, true}, A, 3, {0, 1, 2}},
        // A 3 + 1 = 4, P 1 silent: the newcomer goes, the lighter P's silent one is kept.
        {"a newcomer from the heaviest that all spoke", {P, A, A, A}, {false, true, true, true}, A, 4, {1, 2, 3}},
        {"one machine, all silent: its oldest", {P, P, P}, {false, false, false}, P, 0, {0}},
        {"one machine, all spoke: the newcomer", {P, P, P}, {true, true, true}, P, 3, {0, 1, 2}},
        // Everyone 1, Q too: every address ties, so the oldest silent of all goes.
        {"every machine once, one silent", {A, B, C}, {true, false, false}, Q, 1, {0, 1}},
        {"every machine once, all spoke: the newcomer alone from a fresh machine", {A, B, C}, {true, true, true}, Q, 3,
         {0, 1, 2}},
        {"no place at all", {}, {}, P, 0, {}},
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.pending.size(), c.spoke.size());
        std::vector<std::size_t> asked;
        const std::size_t closed = Network::ChoosePendingToClose(c.pending, c.newcomer, [&](std::size_t index) {
            asked.push_back(index);
            return static_cast<bool>(c.spoke.at(index));
        });
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(asked, c.asked);
    }
}

TEST_F(SessionLimitsTest, AFloodOfRequestsFromThreeMachinesDoesNotKeepAPlayerOfAnotherFromJoining) {
    constexpr std::size_t kHeldPerMachine = Network::kMaxPendingConnections;
    if (!NetTest::RaiseDescriptorLimit(4096)) GTEST_SKIP() << "the descriptor limit cannot be raised to 4096";
    Tav_Session* host = Host(Network::SessionLimits(), 128);
    ASSERT_NE(host, nullptr);
    // Each connection sends a whole frame at once that the host never admits, as a wrong password
    // would be: every pending place fills with a connection that spoke. Each machine holds as many
    // open as the host has places, so only the host's making room closes them.
    const Bytes request = Frame(kData, 64);
    NetTest::RequestFlood flood(port_, {0x7F010001u, 0x7F010002u, 0x7F010003u}, request, kHeldPerMachine);
    const auto closed = [] { return EventLog::Get().Count(Network::ConnectionClosed, Network::kServerKey); };
    const auto flooded = [&](std::size_t closes) { return Pump(host, [&] { return closed() >= closes; }, 120000); };
    // The places are full once the host has had to close as many as it holds.
    ASSERT_TRUE(flooded(2 * Network::kMaxPendingConnections));

    constexpr int kJoins = 10;
    int joined = 0;
    std::vector<int> players;
    for (int i = 0; i < kJoins; ++i) {
        // Each join amid the host's making room again.
        ASSERT_TRUE(flooded(closed() + Network::kMaxPendingConnections));
        const int client = NetTest::ConnectLoopbackClient(port_);
        ASSERT_GE(client, 0);
        players.push_back(client);
        WriteAll(client, Frame(kJoinRequest, 16));
        const int port = LocalPort(client);
        // Until it is admitted, or its connection ends: a player closed to make room reads the end.
        bool ended = false;
        const bool admitted = Pump(host, [&] {
            if (Delivered::Get().WasAdmitted(port)) return true;
            std::uint8_t byte = 0;
            const ssize_t got = recv(client, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
            ended = got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
            return ended;
        }, 120000);
        Bytes answer;
        const bool answered = admitted && !ended && ReadExactly(client, 8, answer, 20) &&
                              Network::ReadFrameType(answer.data()) == kJoinAnswer;
        EXPECT_TRUE(answered) << "join " << i << (ended ? ": closed" : admitted ? ": no answer" : ": not admitted")
                              << " after " << flood.Requests() << " requests of the flood";
        if (answered) ++joined;
    }
    flood.Stop();
    std::printf("flood: %zu requests; %d of %d joins of the player answered\n", flood.Requests(), joined, kJoins);
    RecordProperty("player_joins_answered", joined);
    for (int client : players) close(client);
}

// ---------------------------------------------------------------------------------------------
// Bytes held for peers

TEST_F(SessionLimitsTest, AFloodingPeerIsHeldToItsShareWhileAnotherPeerIsStillHeard) {
    Tav_Session* host = Host();
    ASSERT_NE(host, nullptr);
    const int flooder = JoinedClient(host);
    ASSERT_GE(flooder, 0);
    const int good = JoinedClient(host);
    ASSERT_GE(good, 0);
    const SocketAddress flooderAddress = SocketAddress::FromIPv4(0x7F000001u, LocalPort(flooder));
    ASSERT_EQ(fcntl(flooder, F_SETFL, fcntl(flooder, F_GETFL) | O_NONBLOCK), 0);

    // Tiny frames as fast as the host takes them, and nobody delivering meanwhile: the game's
    // frame is late. The flood ends when the host has stopped reading for a good while.
    constexpr std::size_t kPayload = 32;
    constexpr std::size_t kFramesPerChunk = 1024;
    Bytes chunk;
    for (std::size_t i = 0; i < kFramesPerChunk; ++i) {
        const Bytes frame = Frame(kData, kPayload);
        chunk.insert(chunk.end(), frame.begin(), frame.end());
    }
    constexpr std::size_t kMaxFloodBytes = 256u * 1024 * 1024;
    constexpr int kBlockedTriesToStop = 500;
    constexpr int kMaxBlockedTries = 20000;
    const long residentBefore = ResidentKiB();
    long residentPeak = residentBefore;
    std::size_t floodBytes = 0, offset = 0, maxHeld = 0, maxFlooderQueued = 0;
    int blockedTries = 0;
    // A slow host may pause before it has the flooder's share queued; only a host holding the
    // share and no longer reading ends the flood early.
    while (floodBytes < kMaxFloodBytes && blockedTries < kMaxBlockedTries &&
           (blockedTries < kBlockedTriesToStop || maxFlooderQueued < Network::kMaxHeldBytesPerPeer)) {
        const ssize_t sent = send(flooder, chunk.data() + offset, chunk.size() - offset, MSG_NOSIGNAL);
        if (sent > 0) {
            floodBytes += static_cast<std::size_t>(sent);
            offset = (offset + static_cast<std::size_t>(sent)) % chunk.size();
            blockedTries = 0;
        } else {
            ASSERT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK) << std::strerror(errno);
            ++blockedTries;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        maxHeld = std::max(maxHeld, host->GetHeldBytes());
        maxFlooderQueued = std::max(maxFlooderQueued, host->GetDispatcher().GetQueuedFrameBytesOf(flooderAddress));
        residentPeak = std::max(residentPeak, ResidentKiB());
    }
    // The host stopped taking the flood in: the flooder's own sends had to wait.
    EXPECT_LT(floodBytes, kMaxFloodBytes);
    EXPECT_LE(maxHeld, Network::kMaxHeldBytes);
    // Its share, plus at most what one read of its stream can cut (frames of 40 bytes, each
    // counted with its queue record).
    const std::size_t frameCost = Network::QueuedFrameCost(Network::NetMessage(
        Network::FrameReceived, nullptr, nullptr, 0, nullptr, SocketAddress(), chunk.data(), 0));
    EXPECT_EQ(frameCost, kPayload + 8 + sizeof(Network::NetMessage));
    EXPECT_GE(maxFlooderQueued, Network::kMaxHeldBytesPerPeer);
    EXPECT_LE(maxFlooderQueued, Network::kMaxHeldBytesPerPeer + Network::kMaxStreamRead / (kPayload + 8) * frameCost);
    std::printf("flood: %zu bytes sent; held at most %zu bytes (%zu queued for the flooder); resident set %ld KiB "
                "before, %ld KiB at most\n",
                floodBytes, maxHeld, maxFlooderQueued, residentBefore, residentPeak);
    RecordProperty("flood_resident_growth_kib", static_cast<int>(residentPeak - residentBefore));

    // The other peer is heard while the flood still waits, and neither connection was dropped.
    WriteAll(good, Frame(kData, 4));
    EXPECT_TRUE(Pump(host, [&] { return Delivered::Get().FramesOf(LocalPort(good)) >= 2; }));
    EXPECT_EQ(EventLog::Get().Count(Network::ConnectionClosed), 0u);
    close(flooder);
    close(good);
}

TEST_F(SessionLimitsTest, APendingPeerGetsASmallShareOnly) {
    Tav_Session* host = Host();
    ASSERT_NE(host, nullptr);
    const int pending = NetTest::ConnectLoopbackClient(port_);
    ASSERT_GE(pending, 0);
    ASSERT_TRUE(PumpEvents(host, Network::ConnectionAccepted, 1));
    ASSERT_EQ(fcntl(pending, F_SETFL, fcntl(pending, F_GETFL) | O_NONBLOCK), 0);
    const SocketAddress address = SocketAddress::FromIPv4(0x7F000001u, LocalPort(pending));
    const Bytes frame = Frame(kData, 1000);
    Bytes chunk;
    for (int i = 0; i < 64; ++i) chunk.insert(chunk.end(), frame.begin(), frame.end());
    std::size_t maxQueued = 0, offset = 0;
    int blockedTries = 0;
    // Until the host holds the peer at its share and stops reading it, within bounds.
    for (int round = 0; round < 40000 && blockedTries < 20000; ++round) {
        if (blockedTries >= 500 && maxQueued >= Network::kMaxPendingHeldBytes) break;
        const ssize_t sent = send(pending, chunk.data() + offset, chunk.size() - offset, MSG_NOSIGNAL);
        if (sent > 0) {
            offset = (offset + static_cast<std::size_t>(sent)) % chunk.size();
            blockedTries = 0;
        } else {
            ++blockedTries;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        maxQueued = std::max(maxQueued, host->GetDispatcher().GetQueuedFrameBytesOf(address));
    }
    EXPECT_GE(blockedTries, 500) << "the host kept taking the stream in";
    const std::size_t frameCost = frame.size() + sizeof(Network::NetMessage);
    EXPECT_GE(maxQueued, Network::kMaxPendingHeldBytes);
    EXPECT_LE(maxQueued, Network::kMaxPendingHeldBytes + (Network::kMaxStreamRead / frame.size() + 1) * frameCost);
    close(pending);
}

TEST_F(SessionLimitsTest, PartFramesPastTheBufferBoundCloseTheirConnectionsAndAJoinedPeerIsStillHeard) {
    Network::SessionLimits limits;
    limits.maxHeldBytes = 4 * 1024 * 1024;   // 2 MiB for frames being received
    Tav_Session* host = Host(limits);
    ASSERT_NE(host, nullptr);
    const int good = JoinedClient(host);
    ASSERT_GE(good, 0);
    // Its buffer keeps the room of a frame this size for the frames after it.
    WriteAll(good, Frame(kData, 4096));
    ASSERT_TRUE(Pump(host, [&] { return Delivered::Get().FramesOf(LocalPort(good)) >= 2; }));

    // Each joins (a connection pending admission could not announce so long a frame), announces
    // a frame of 1 MiB and sends most of it, then waits.
    constexpr int kHolders = 6;
    constexpr std::int32_t kAnnounced = 1024 * 1024;
    std::vector<int> holders;
    Bytes part(8 + 700 * 1024, 0x33);
    Network::WriteFrameHeader(part.data(), kData, kAnnounced);
    for (int i = 0; i < kHolders; ++i) {
        const int holder = JoinedClient(host);
        ASSERT_GE(holder, 0);
        holders.push_back(holder);
        // The host may cut a holder off half-way; what it does not take is no matter.
        std::size_t done = 0;
        while (done < part.size()) {
            const ssize_t sent = send(holder, part.data() + done, part.size() - done, MSG_NOSIGNAL);
            if (sent <= 0) break;
            done += static_cast<std::size_t>(sent);
        }
    }
    std::size_t maxBuffered = 0;
    ASSERT_TRUE(Pump(host, [&] {
        maxBuffered = std::max(maxBuffered, host->GetBufferedBytes());
        return EventLog::Get().Count(Network::ConnectionClosed) >= kHolders - 2;
    }));
    EXPECT_LE(maxBuffered, limits.maxHeldBytes / 2);
    EXPECT_LE(host->GetBufferedBytes(), limits.maxHeldBytes / 2);

    // The joined peer keeps its connection and is heard.
    WriteAll(good, Frame(kData, 100));
    EXPECT_TRUE(Pump(host, [&] { return Delivered::Get().FramesOf(LocalPort(good)) >= 3; }));
    for (const NetTest::Event& closed : EventLog::Get().Of(Network::ConnectionClosed))
        EXPECT_NE(closed.address.GetPort(), LocalPort(good));
    for (int holder : holders) close(holder);
    close(good);
}

TEST_F(SessionLimitsTest, APendingConnectionAnnouncingMoreThanARequestNeedsIsClosedBeforeItsFrameIsBuffered) {
    constexpr std::int32_t kCap = 1024;
    struct Case {
        const char* name;
        std::int32_t announced;
        std::size_t firstPart;   // header bytes sent before the rest, once the host has them
        bool admittedFirst;
        bool kept;
    };
    const Case cases[] = {
        {"a whole frame at the cap", kCap, 8, false, true},
        {"a header one past the cap", kCap + 1, 8, false, false},
        {"a header past the cap in two parts", 64 * 1024, 5, false, false},
        {"the engine's longest frame once admitted", Network::kMaxFrameLength, 8, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog::Get().Clear();
        Delivered::Get().Clear();
        Network::SessionLimits limits;
        limits.maxPendingFrameLength = kCap;
        Tav_Session* host = Host(limits);
        ASSERT_NE(host, nullptr);
        const int client = c.admittedFirst ? JoinedClient(host) : NetTest::ConnectLoopbackClient(port_);
        ASSERT_GE(client, 0);
        const int port = LocalPort(client);
        const std::size_t framesBefore = Delivered::Get().FramesOf(port);
        const Bytes frame = Frame(kData, static_cast<std::size_t>(c.announced) - 8);
        WriteAll(client, Bytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(c.firstPart)));
        ASSERT_TRUE(WaitAcknowledged(client));
        std::size_t mostPending = 0;
        const auto sampled = [&](const std::function<bool()>& done) {
            return [&, done] {
                mostPending = std::max(mostPending, host->GetReceiveBudget().GetHeld(Network::ReceiveRoom::Pending));
                return done();
            };
        };
        Pump(host, sampled([] { return false; }), 100);
        // The rest, as far as the host takes it.
        const int flags = fcntl(client, F_GETFL);
        ASSERT_EQ(fcntl(client, F_SETFL, flags | O_NONBLOCK), 0);
        std::size_t done = c.firstPart;
        for (int tries = 0; done < frame.size() && tries < 20000; ++tries) {
            const ssize_t sent = send(client, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
            if (sent > 0) done += static_cast<std::size_t>(sent);
            else if (errno == EAGAIN || errno == EWOULDBLOCK) Pump(host, sampled([] { return false; }), 1);
            else break;
        }
        if (c.kept) {
            EXPECT_TRUE(Pump(host, sampled([&] { return Delivered::Get().FramesOf(port) > framesBefore; })));
            EXPECT_EQ(EventLog::Get().Count(Network::ConnectionClosed), 0u);
        } else {
            // Ended by its header: no more than the header's first part was ever buffered for it.
            EXPECT_TRUE(Pump(host, sampled([&] { return EventLog::Get().Count(Network::ConnectionClosed) >= 1; })));
            EXPECT_EQ(Delivered::Get().FramesOf(port), framesBefore);
            EXPECT_LT(mostPending, static_cast<std::size_t>(Network::kFrameHeaderSize));
            EXPECT_EQ(host->GetReceiveBudget().GetHeld(Network::ReceiveRoom::Pending), 0u);
        }
        close(client);
        EXPECT_TRUE(manager_.DestroySession(host));
    }
}

TEST_F(SessionLimitsTest, OneMachinesPendingPartFramesTakeOnlyItsShareAndNeitherAnotherMachinesJoinNorAnAdmittedPeerPays) {
    Network::SessionLimits limits;
    limits.maxHeldBytes = 16 * 1024 * 1024;   // a pending room of 2 MiB, 512 KiB of it for one address
    Tav_Session* host = Host(limits, 64);
    ASSERT_NE(host, nullptr);
    const int admitted = JoinedClient(host);
    ASSERT_GE(admitted, 0);
    const Network::ReceiveBudget& budget = host->GetReceiveBudget();
    const std::size_t share = budget.GetShare(Network::ReceiveRoom::Pending);
    ASSERT_EQ(share, 512u * 1024);

    // Sixteen connections of one machine each send all but the last byte of the longest frame a
    // pending connection may announce: twice the machine's share.
    constexpr std::size_t kHolders = 16;
    constexpr std::uint32_t kMachine = 0x7F010001u;
    NetTest::PartFrameHolders holders(port_, kMachine, kHolders, {static_cast<std::int32_t>(Network::kMaxPendingFrameLength)},
                                      kHolders);
    std::size_t mostOfMachine = 0;
    const auto sample = [&] {
        mostOfMachine = std::max(mostOfMachine, budget.GetHeldBy(Network::ReceiveRoom::Pending, kMachine));
    };
    ASSERT_TRUE(Pump(host, [&] {
        sample();
        return holders.Connects() == kHolders && holders.EndedByServer() + holders.Holding() == kHolders &&
               holders.EndedByServer() >= kHolders / 2;
    }));
    EXPECT_LE(mostOfMachine, share);
    // The share, not anything below it, is what held the machine back.
    EXPECT_GE(mostOfMachine, share - 2 * Network::kMaxPendingFrameLength);

    // Another machine's join is buffered and delivered, and the admitted peer sends a frame of
    // 512 KiB, which its buffer takes in steps that double up to 1 MiB, within its address's
    // share of 1.5 MiB of the admitted room.
    const int player = JoinedClient(host);
    EXPECT_GE(player, 0);
    WriteAll(admitted, Frame(kData, 512 * 1024));
    EXPECT_TRUE(Pump(host, [&] {
        sample();
        return Delivered::Get().FramesOf(LocalPort(admitted)) >= 2;
    }));
    EXPECT_LE(mostOfMachine, share);
    for (const NetTest::Event& closed : EventLog::Get().Of(Network::ConnectionClosed)) {
        EXPECT_NE(closed.address.GetPort(), LocalPort(admitted));
        if (player >= 0) {
            EXPECT_NE(closed.address.GetPort(), LocalPort(player));
        }
    }
    std::printf("part frames of one machine: %zu of %zu ended, at most %zu bytes held for it\n", holders.EndedByServer(),
                kHolders, mostOfMachine);
    holders.Stop();
    if (player >= 0) close(player);
    close(admitted);
}

TEST(ReceiveBudget, ThePendingRoomAndEachAddressesShareOfItAreBoundedAndAdmissionMovesBytesBetweenRooms) {
    using Network::BudgetTake;
    using Network::ReceiveRoom;
    Network::ReceiveBudget budget;
    budget.SetRooms(400, 800, 4);   // shares of 100 and 200
    constexpr std::uint32_t A = 1, B = 2;
    struct Step {
        const char* name;
        ReceiveRoom room;
        std::uint32_t address;
        std::uint64_t connection;
        std::size_t bytes;
        bool taken;
    };
    const Step steps[] = {
        {"within A's pending share", ReceiveRoom::Pending, A, 1, 100, true},
        {"one byte past A's pending share", ReceiveRoom::Pending, A, 1, 1, false},
        {"nor for another connection of A", ReceiveRoom::Pending, A, 2, 1, false},
        {"B's pending share is its own", ReceiveRoom::Pending, B, 3, 100, true},
        {"A's admitted bytes are apart from its pending ones", ReceiveRoom::Admitted, A, 4, 300, true},
        {"and an address may hold most of the admitted room while it has room", ReceiveRoom::Admitted, A, 5, 300,
         true},
        {"nothing is always taken", ReceiveRoom::Admitted, A, 4, 0, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(budget.Take(step.room, step.address, step.connection, step.bytes).result == BudgetTake::Taken,
                  step.taken);
    }
    EXPECT_EQ(budget.GetHeld(ReceiveRoom::Pending), 200u);
    EXPECT_EQ(budget.GetTotal(), 800u);
    // A's pending buffer is admitted: its bytes leave the pending room.
    budget.Admit(A, 1, 100);
    EXPECT_EQ(budget.GetHeldBy(ReceiveRoom::Pending, A), 0u);
    EXPECT_EQ(budget.GetHeldBy(ReceiveRoom::Admitted, A), 700u);
    EXPECT_EQ(budget.GetHeldByConnection(ReceiveRoom::Admitted, 1), 100u);
    EXPECT_EQ(budget.Take(ReceiveRoom::Pending, A, 6, 100).result, BudgetTake::Taken);
    budget.Give(ReceiveRoom::Admitted, A, 4, 300);
    budget.Give(ReceiveRoom::Admitted, A, 5, 300);
    budget.Give(ReceiveRoom::Admitted, A, 1, 100);
    // The pending room as a whole: four addresses fill it.
    budget.Give(ReceiveRoom::Pending, A, 6, 100);
    budget.Give(ReceiveRoom::Pending, B, 3, 100);
    for (std::uint32_t address = 10; address < 14; ++address)
        EXPECT_EQ(budget.Take(ReceiveRoom::Pending, address, address, 100).result, BudgetTake::Taken);
    EXPECT_EQ(budget.Take(ReceiveRoom::Pending, 20, 20, 1).result, BudgetTake::Refused);
    EXPECT_EQ(budget.GetTotal(), 400u);
}

// The admitted room of 800 bytes, a share of 200: a connection's fair part is the room divided
// among those holding bytes in it, its part never less than the share. A full room stretches by a
// share for a connection within its part, and then closes only one past its fair part.
TEST(ReceiveBudget, AFullAdmittedRoomTakesRoomFromWhoeverHoldsMoreThanAFairPartAndNeverFromAnHonestConnection) {
    using Network::BudgetTake;
    using Network::ReceiveRoom;
    constexpr ReceiveRoom kRoom = ReceiveRoom::Admitted;
    struct Case {
        const char* name;
        std::vector<std::size_t> held;   // connections 1, 2, ... from addresses of their own
        std::size_t asking;              // connection 100 asks for these bytes
        std::size_t askerHolds;
        BudgetTake::Result result;
        std::uint64_t victim;
    };
    const Case cases[] = {
        // 790 held by five: a part of max(800 / 5, 200) = 200, and room stretched to 1000.
        {"holders within their parts", {160, 160, 160, 160, 150}, 150, 0, BudgetTake::Taken, 0},
        // 795 held, none past 200: the asker's 190, within its part, is taken past the room.
        {"a whole frame when nobody is past his part", {200, 200, 200, 195}, 190, 0, BudgetTake::Taken, 0},
        // 994 held: 60 more would pass the stretched room. The largest holder, 300, is past the
        // fair part of 800 / 5 = 160, and goes.
        {"a small buffer beside holders past their fair part", {300, 300, 200, 190}, 60, 4, BudgetTake::Wait, 1},
        // 995 held by five within a share each: they are past the fair part of 800 / 6 = 133.
        {"the stretched room full", {200, 200, 200, 200, 195}, 10, 0, BudgetTake::Wait, 1},
        // A part of max(800 / 3, 200) = 266: the asker would hold 300, past it, while another
        // holds 400: that one goes first.
        {"an asker past its part beside a larger one", {400, 350}, 100, 200, BudgetTake::Wait, 1},
        // The asker would hold 500, more than any other: it is refused.
        {"the largest holder asking for more", {200, 200, 200}, 300, 200, BudgetTake::Refused, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Network::ReceiveBudget budget;
        budget.SetRooms(400, 800, 4);
        std::uint64_t id = 1;
        for (std::size_t bytes : c.held) {
            budget.Add(kRoom, static_cast<std::uint32_t>(id), id, bytes);
            ++id;
        }
        budget.Add(kRoom, 100, 100, c.askerHolds);
        const std::size_t before = budget.GetHeld(kRoom);
        const BudgetTake take = budget.Take(kRoom, 100, 100, c.asking);
        EXPECT_EQ(take.result, c.result);
        EXPECT_EQ(take.victim, c.victim);
        EXPECT_EQ(budget.GetHeld(kRoom), before + (take.result == BudgetTake::Taken ? c.asking : 0));
        if (c.victim == 0) continue;
        // The connection chosen is not chosen again while it is being closed; once it has given its
        // bytes back the asker's are taken.
        const BudgetTake again = budget.Take(kRoom, 100, 100, c.asking);
        EXPECT_NE(again.victim, c.victim);
        budget.Give(kRoom, static_cast<std::uint32_t>(c.victim), c.victim, c.held[c.victim - 1]);
        EXPECT_EQ(budget.Take(kRoom, 100, 100, c.asking).result, BudgetTake::Taken);
    }
}

TEST_F(SessionLimitsTest, DatagramsPastTheirSendersShareAreDroppedAndOtherSendersAreStillHeard) {
    Network::SessionLimits limits;
    limits.maxHeldBytesPerPeer = 64 * 1024;
    Tav_Session* host = Host(limits);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->CreateSocket(4, Network::kDatagramSocket, kLoopbackAnyPort, Network::ThreadReceives,
                                 Network::OptionNonBlocking),
              nullptr);
    SocketAddress local;
    ASSERT_TRUE(host->GetSocketLocalAddress(4, local));
    const sockaddr_in destination = Loopback(local.GetPort());
    const int flooder = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int other = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(flooder, 0);
    ASSERT_GE(other, 0);
    // The other sender is another machine: datagrams are bounded per source address, whatever the port.
    sockaddr_in otherMachine{};
    otherMachine.sin_family = AF_INET;
    otherMachine.sin_addr.s_addr = htonl(0x7F010002u);
    ASSERT_EQ(bind(other, reinterpret_cast<const sockaddr*>(&otherMachine), sizeof(otherMachine)), 0);
    const Bytes datagram = Frame(kData, 100);
    std::size_t maxQueued = 0;
    int flooderPort = 0;
    for (int i = 0; i < 4000; ++i) {
        sendto(flooder, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
               sizeof(destination));
        if (i == 0) flooderPort = LocalPort(flooder);
        // Paced, so that the system's own receive buffer does not drop what the host would take.
        if (i % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        maxQueued = std::max(maxQueued, host->GetDispatcher().GetQueuedFrameBytesOf(
                                            SocketAddress::FromIPv4(0x7F000001u, flooderPort)));
    }
    // The thread may still be reading what was sent last.
    const SocketAddress flooderAddress = SocketAddress::FromIPv4(0x7F000001u, flooderPort);
    const std::size_t frameCost = datagram.size() + sizeof(Network::NetMessage);
    for (int wait = 0; wait < 10000 && maxQueued <= limits.maxHeldBytesPerPeer - frameCost; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        maxQueued = std::max(maxQueued, host->GetDispatcher().GetQueuedFrameBytesOf(flooderAddress));
    }
    EXPECT_LE(maxQueued, limits.maxHeldBytesPerPeer);
    EXPECT_GT(maxQueued, limits.maxHeldBytesPerPeer - frameCost);

    ASSERT_EQ(sendto(other, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&destination),
                     sizeof(destination)),
              static_cast<ssize_t>(datagram.size()));
    EXPECT_TRUE(Pump(host, [&] { return Delivered::Get().FramesOf(LocalPort(other)) >= 1; }));
    // Much of the flood was dropped, and the socket stays open.
    EXPECT_LT(Delivered::Get().FramesOf(flooderPort), 4000u);
    EXPECT_EQ(EventLog::Get().Count(Network::SocketClosed), 0u);
    close(flooder);
    close(other);
}

// ---------------------------------------------------------------------------------------------
// Out of descriptors

TEST_F(SessionLimitsTest, WithoutDescriptorsLeftTheHostPausesAcceptingInsteadOfSpinning) {
    Tav_Session* host = Host();
    ASSERT_NE(host, nullptr);
    constexpr int kClients = 4;
    int clients[kClients];
    for (int& client : clients) {
        client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(client, 0);
    }
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // The next descriptor the process would get is the first one past the lowered limit.
    const int probe = open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    close(probe);
    rlimit lowered = saved;
    lowered.rlim_cur = static_cast<rlim_t>(probe);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);

    // The kernel completes the connections; only the accept needs a descriptor.
    for (int client : clients) {
        const sockaddr_in address = Loopback(port_);
        ASSERT_EQ(connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    }
    const std::uint64_t attemptsBefore = host->GetAcceptAttempts();
    const std::uint64_t passesBefore = host->GetPassCount();
    constexpr std::uint64_t kPasses = 400;
    for (int wait = 0; wait < 60000 && host->GetPassCount() - passesBefore < kPasses; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::uint64_t attempts = host->GetAcceptAttempts() - attemptsBefore;
    const std::uint64_t passes = host->GetPassCount() - passesBefore;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);

    ASSERT_GE(passes, kPasses);
    EXPECT_GE(attempts, 1u);
    // A spinning host tries once a pass; this one waits a fixed number of passes between tries.
    EXPECT_LE(attempts, passes / Network::kAcceptPausePasses + 1);

    // With descriptors back, the waiting clients are taken in.
    std::size_t accepted = 0;
    EXPECT_TRUE(Pump(host, [&] {
        accepted = 0;
        for (const NetTest::Event& event : EventLog::Get().Of(Network::ConnectionAccepted))
            if (event.error == 0) ++accepted;
        return accepted >= kClients;
    }));
    for (int client : clients) close(client);
}

}  // namespace

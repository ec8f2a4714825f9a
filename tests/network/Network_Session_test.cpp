/*
 * Runs a session end to end over real loopback sockets, from start-up through creating, connecting
 * and closing sockets to the final stop. The sessions report through a callback that appends to
 * one shared event log, so a test acts on a session, pumps it until an expected event has been
 * logged and then compares the log with what should have happened. Some results can be checked as
 * soon as a call returns, while others wait in a queue until the session is pumped or stopped, and
 * many tests exist to pin down which is which. The option tests read the settings back from the
 * system by descriptor. The stress tests at the end run a thread of short-lived clients against a
 * session to provoke lock and key-reuse trouble.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "network/Network_Engine.h"
#include "network/NetworkTestSupport.h"

namespace {

using Network::SocketAddress;
using Network::SocketRecord;
using Network::Tav_Network_Manager;
using Network::Tav_Session;
using NetTest::Event;
using NetTest::EventLog;

// Port 0 lets the system choose a free port, so tests cannot collide over a fixed one. The port in
// use has to be read back from the bound socket, which is what PortOf does.
const SocketAddress kLoopbackAnyPort("127.0.0.1", 0);

// gtest builds a new fixture object for each test, so manager_ starts fresh each time, while the
// event log is shared by the process and has to be emptied by hand.
class SessionTest : public ::testing::Test {
protected:
    // The settings go in before a session is opened, because a session takes its local address
    // from them when it is created. A fatal failure here keeps the test body from running.
    void SetUp() override {
        EventLog::Get().Clear();
        manager_.SetSessionSettings(NetTest::LoopbackSettings());
        ASSERT_TRUE(manager_.Startup());
    }

    // Polled delivery and a 1 ms select time-out, as the game opens its sessions.
    Tav_Session* Open(bool threaded = false, std::int32_t maximum = 0) {
        // When threaded is true, a maximum of 0 gives one delivery thread and 4 gives a thread per
        // message. With the defaults, queued events stay queued until the test pumps the session.
        // Creation can fail with null, so callers check the result before using it.
        return manager_.CreateSession("test", "", false, &NetTest::RecordEvent, 0, threaded, maximum, 1, 1);
    }

    // The key must name an open socket. A failed lookup marks the test as failed but does not end
    // it, so the number returned then means nothing.
    int PortOf(Tav_Session* session, std::int32_t key) {
        SocketAddress local;
        EXPECT_TRUE(session->GetSocketLocalAddress(key, local));
        return local.GetPort();
    }

    // The count covers events since the log was last cleared, including those already there, and
    // more than count also satisfies it. A test that needs an exact number has to compare the
    // count itself afterwards.
    bool PumpUntilCount(Tav_Session* session, std::int32_t kind, std::int32_t key, std::size_t count) {
        return NetTest::PumpUntil(session, [&] { return EventLog::Get().Count(kind, key) >= count; });
    }

    Tav_Network_Manager manager_;
};

// ---------------------------------------------------------------------------------------------
// Manager and session life cycle

TEST_F(SessionTest, StartupTwiceFailsTheSecondTime) {
    EXPECT_TRUE(manager_.IsStarted());
    // A refused second start must leave the running manager as it was, hence the same check before
    // and after.
    EXPECT_FALSE(manager_.Startup());
    EXPECT_TRUE(manager_.IsStarted());
}

TEST_F(SessionTest, CreatingASessionCallsBackSessionStartedBeforeItReturns) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    // Nothing is pumped between Open and this snapshot, so an event found here was delivered
    // inside CreateSession, on the calling thread, even though the session uses polled delivery.
    const std::vector<Event> events = EventLog::Get().Snapshot();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, Network::SessionStarted);
    // Session events belong to no socket, so key and message type both hold -1. SessionStopped
    // carries the same key.
    EXPECT_EQ(events[0].key, -1);
    EXPECT_EQ(events[0].messageType, -1);
    EXPECT_EQ(events[0].session, session);
    EXPECT_EQ(events[0].thread, std::this_thread::get_id());
    EXPECT_EQ(events[0].address.GetIPv4(), 0u);
    EXPECT_EQ(manager_.GetSessions().size(), 1u);
    EXPECT_STREQ(session->GetName().c_str(), "test");
    EXPECT_FALSE(session->IsPasswordProtected());
    EXPECT_EQ(session->GetSelectTimeout(), 1);
}

TEST_F(SessionTest, TheInjectedLocalAddressIsTheSessionsLocalAddress) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    EXPECT_STREQ(session->GetLocalAddressText().c_str(), "127.0.0.1");
    EXPECT_EQ(session->GetLocalAddress().GetIPv4(), 0x7F000001u);
    EXPECT_EQ(session->GetLocalAddress().GetPort(), 0);
    // The address object carries no text of its own here. The dotted form has to be read through
    // GetLocalAddressText.
    EXPECT_TRUE(session->GetLocalAddress().GetText().empty());
    EXPECT_FALSE(session->GetHostName().empty());
}

TEST_F(SessionTest, WithoutAnInjectedAddressTheLocalAddressIsAnInterfaceOfThisMachine) {
    // This session stands outside manager_ and gets default settings, so the fixture's loopback
    // address plays no part and ResolveLocalHost has to pick one itself.
    Tav_Session session;
    session.SetSettings(Network::SessionSettings());
    ASSERT_TRUE(session.ResolveLocalHost());
    Network::Internal::InterfaceAddress interfaces[64];
    std::size_t count = 0;
    ASSERT_TRUE(Network::Internal::ListInterfaceAddresses(interfaces, 64, count));
    bool listed = false;
    const std::uint32_t chosen = session.GetLocalAddress().GetIPv4NetworkOrder();
    for (std::size_t i = 0; i < count; ++i) listed |= interfaces[i].ipv4 == chosen;
    EXPECT_TRUE(listed);
}

TEST_F(SessionTest, SettingsComeFromTheEnvironment) {
    // The variables must be set before the manager is constructed, since that is when they are
    // read. They are removed straight afterwards so that managers built later in the process do
    // not pick them up.
    setenv("TAVRIN_NET_LOCAL_ADDRESS", "127.0.0.1", 1);
    setenv("TAVRIN_NET_BROADCAST_ADDRESS", "127.255.255.255", 1);
    Tav_Network_Manager fromEnvironment;
    unsetenv("TAVRIN_NET_LOCAL_ADDRESS");
    unsetenv("TAVRIN_NET_BROADCAST_ADDRESS");
    EXPECT_STREQ(fromEnvironment.GetSessionSettings().localAddress.c_str(), "127.0.0.1");
    EXPECT_STREQ(fromEnvironment.GetSessionSettings().broadcastDestination.c_str(), "127.255.255.255");
    // The variables are gone by now, so the address comes from the settings the manager kept.
    // Startup was not called on this manager either, and creating a session works without it.
    Tav_Session* session = fromEnvironment.CreateSession("env", "", false, &NetTest::RecordEvent, 0, false, 0, 0, 1);
    ASSERT_NE(session, nullptr);
    EXPECT_STREQ(session->GetLocalAddressText().c_str(), "127.0.0.1");
}

TEST_F(SessionTest, ALocalAddressThatDoesNotResolveFailsCreationWithoutAnyCallback) {
    Network::SessionSettings settings = NetTest::LoopbackSettings();
    settings.localAddress = "not an address";
    // Replacing the settings after Startup still affects sessions created later. The bad address
    // makes creation fail before SessionStarted is delivered, and the manager keeps no entry for
    // the failed session.
    manager_.SetSessionSettings(settings);
    EXPECT_EQ(Open(), nullptr);
    EXPECT_TRUE(EventLog::Get().Snapshot().empty());
    EXPECT_TRUE(manager_.GetSessions().empty());
}

TEST_F(SessionTest, DestroySessionRefusesNullAndSessionsOfAnotherManager) {
    Tav_Network_Manager other;
    other.SetSessionSettings(NetTest::LoopbackSettings());
    Tav_Session* mine = Open();
    Tav_Session* theirs = other.CreateSession("other", "pw", true, &NetTest::RecordEvent, 0, false, 0, 0, 1);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_TRUE(theirs->IsPasswordProtected());
    EXPECT_FALSE(manager_.DestroySession(nullptr));
    // A session can be destroyed only through the manager that created it. The refused call must
    // change nothing, so both lists keep their one entry and the other session goes on running.
    EXPECT_FALSE(manager_.DestroySession(theirs));
    EXPECT_EQ(manager_.GetSessions().size(), 1u);
    EXPECT_EQ(other.GetSessions().size(), 1u);
    EXPECT_TRUE(theirs->IsStarted());
    EXPECT_TRUE(manager_.DestroySession(mine));
    EXPECT_TRUE(manager_.GetSessions().empty());
}

TEST_F(SessionTest, DestroySessionEndsWithSessionStopped) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(manager_.DestroySession(session));
    const std::vector<Event> events = EventLog::Get().Snapshot();
    // Two events, because no socket was open: the start and the stop. The stop event is in the log
    // when DestroySession returns, without a pump.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Network::SessionStarted);
    EXPECT_EQ(events[1].kind, Network::SessionStopped);
    EXPECT_EQ(events[1].key, -1);
}

// One way of delivering events, named for the failure trace. The threaded and maximum values are
// passed on when the session is created.
struct StopCase {
    const char* name;
    bool threaded;
    std::int32_t maximum;
    bool ordered;   // thread-per-message delivery may finish in any order
};

TEST_F(SessionTest, StoppingClosesEverySocketWithAnEventAndEndsWithSessionStopped) {
    const StopCase cases[] = {
        {"polled", false, 0, true}, {"one delivery thread", true, 0, true}, {"thread per message", true, 4, false}};
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog::Get().Clear();
        Tav_Session* session = Open(c.threaded, c.maximum);
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 4, 0, 0));
        ASSERT_NE(session->CreateSocket(4, Network::kDatagramSocket, kLoopbackAnyPort, 0, Network::OptionNonBlocking),
                  nullptr);
        int clientPort = 0;
        const int client = NetTest::ConnectLoopbackClient(PortOf(session, Network::kServerKey), &clientPort);
        ASSERT_GE(client, 0);
        // The accept has to be delivered before the log is cleared. Were it still queued, Stop
        // would deliver it too and the log would hold five events instead of four.
        ASSERT_TRUE(PumpUntilCount(session, Network::ConnectionAccepted, Network::kServerKey, 1));

        // From here the log holds just what Stop produces: SocketClosed for the server socket and
        // for key 4, ConnectionClosed for the accepted client, and SessionStopped.
        EventLog::Get().Clear();
        ASSERT_TRUE(session->Stop());
        std::vector<Event> events = EventLog::Get().Snapshot();
        ASSERT_EQ(events.size(), 4u);
        // The server socket under key 2 closes first, then key 4, and the accepted connection
        // follows the sockets. The connection reports the listening key, so the client is
        // recognised by its address and port.
        if (c.ordered) {
            EXPECT_EQ(events[0].kind, Network::SocketClosed);
            EXPECT_EQ(events[0].key, Network::kServerKey);
            EXPECT_EQ(events[1].kind, Network::SocketClosed);
            EXPECT_EQ(events[1].key, 4);
            EXPECT_EQ(events[2].kind, Network::ConnectionClosed);
            EXPECT_EQ(events[2].key, Network::kServerKey);
            EXPECT_EQ(events[2].address.GetPort(), clientPort);
            EXPECT_EQ(events[2].address.GetIPv4(), 0x7F000001u);
        } else {
            // With a thread per message the three close callbacks may overtake one another, so
            // they are counted rather than compared by position.
            EXPECT_EQ(EventLog::Get().Count(Network::SocketClosed), 2u);
            EXPECT_EQ(EventLog::Get().Count(Network::ConnectionClosed, Network::kServerKey), 1u);
        }
        // SessionStopped is last in every mode, so Stop must let the close callbacks finish before
        // it sends this one. It arrives on the thread that called Stop, even when other events
        // have their own threads.
        EXPECT_EQ(events[3].kind, Network::SessionStopped);
        EXPECT_EQ(events[3].thread, std::this_thread::get_id());

        // A second Stop reports failure and sends no further event, so a callback sees
        // SessionStopped once per session.
        EXPECT_FALSE(session->Stop());
        EXPECT_EQ(EventLog::Get().Snapshot().size(), 4u);
        EXPECT_FALSE(session->IsStarted());
        // Stopped for good: the table refuses new sockets.
        EXPECT_EQ(session->CreateSocket(5, Network::kDatagramSocket, kLoopbackAnyPort, 0, 0), nullptr);
        close(client);
    }
}

TEST_F(SessionTest, StopDeliversEventsStillQueuedBeforeTheCloseEvents) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 4, 0, 0));
    const int client = NetTest::ConnectLoopbackClient(PortOf(session, Network::kServerKey));
    ASSERT_GE(client, 0);
    // Queued but not delivered yet.
    ASSERT_TRUE(NetTest::PumpUntil(nullptr, [&] { return session->GetDispatcher().GetQueuedCount() >= 1; }));
    ASSERT_TRUE(session->Stop());
    const std::vector<Event> events = EventLog::Get().Snapshot();
    // Six in all: SessionStarted and SocketCreated came during the calls themselves, the accept
    // was waiting in the queue, and Stop adds two closes and SessionStopped. The accept comes
    // first among the last four, so a callback hears of a connection before it hears that it
    // closed.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].kind, Network::SessionStarted);
    EXPECT_EQ(events[1].kind, Network::SocketCreated);
    EXPECT_EQ(events[2].kind, Network::ConnectionAccepted);
    EXPECT_EQ(events[3].kind, Network::SocketClosed);
    EXPECT_EQ(events[4].kind, Network::ConnectionClosed);
    EXPECT_EQ(events[5].kind, Network::SessionStopped);
    close(client);
}

// ---------------------------------------------------------------------------------------------
// Sockets and keys

TEST_F(SessionTest, ASecondSocketUnderOneKeyIsRefusedUntilTheFirstIsClosed) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    EventLog::Get().Clear();
    SocketRecord* first = session->CreateSocket(7, Network::kDatagramSocket, kLoopbackAnyPort, 0, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(EventLog::Get().Count(Network::SocketCreated, 7), 1u);   // synchronous
    EXPECT_EQ(first->GetKey(), 7);
    EXPECT_EQ(first->GetType(), Network::kDatagramSocket);
    // The refused creation must leave the first socket alone and send no second SocketCreated.
    EXPECT_EQ(session->CreateSocket(7, Network::kDatagramSocket, kLoopbackAnyPort, 0, 0), nullptr);
    EXPECT_EQ(EventLog::Get().Count(Network::SocketCreated, 7), 1u);

    // Closing without waiting frees the key at once, before the SocketClosed event is delivered.
    // The next creation relies on that, and a callback may therefore see the new socket's
    // SocketCreated before the old one's SocketClosed.
    ASSERT_TRUE(session->CloseSocket(7, false));
    SocketRecord* again = session->CreateSocket(7, Network::kDatagramSocket, kLoopbackAnyPort, 0, 0);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(EventLog::Get().Count(Network::SocketCreated, 7), 2u);
    ASSERT_TRUE(PumpUntilCount(session, Network::SocketClosed, 7, 1));
    EXPECT_EQ(EventLog::Get().Count(Network::SocketClosed, 7), 1u);
    SocketAddress local;
    EXPECT_TRUE(session->GetSocketLocalAddress(7, local));   // the new one is still there
}

TEST_F(SessionTest, ClosingAnUnknownKeyFails) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    // An unknown key fails the same way with and without waiting, so the waiting form does not
    // block on a socket that is not there.
    EXPECT_FALSE(session->CloseSocket(9, false));
    EXPECT_FALSE(session->CloseSocket(9, true));
    EXPECT_FALSE(session->CloseConnection(2, kLoopbackAnyPort, true));
}

TEST_F(SessionTest, CloseWithWaitReturnsOnceTheSocketIsClosed) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    SocketRecord* record = session->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, 0, 0);
    ASSERT_NE(record, nullptr);
    // Noted beforehand so that the record need not be touched once its socket is closed.
    const int handle = record->GetHandle();
    ASSERT_TRUE(session->CloseSocket(3, true));
    // F_GETFD fails on a number that is not an open descriptor. The check must come right after
    // the close, since a new socket could be given the same number.
    EXPECT_EQ(fcntl(handle, F_GETFD), -1);   // the descriptor is gone
    // Waiting covers the socket, not the callback: in polled mode the event still has to be
    // pumped.
    ASSERT_TRUE(PumpUntilCount(session, Network::SocketClosed, 3, 1));
}

// A host whose backlog is full drops the handshake, and the system sends it again only after a
// second. A blocking connect given less than that still connects once the host has room, through
// an attempt begun beside the first, and keeps its descriptor.
TEST_F(SessionTest, AConnectWhoseHandshakeAFullBacklogDroppedConnectsWithinALimitShorterThanTheResend) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    // Backlog 0 holds one connection: the first client fills it, and the next handshake is dropped.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0 from the zero initialisation, so the system picks one, and getsockname
    // reads it back after listen.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int port = ntohs(address.sin_port);
    const int filler = NetTest::ConnectLoopbackClient(port);
    ASSERT_GE(filler, 0);

    SocketRecord* record = session->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, 0, 0);
    ASSERT_NE(record, nullptr);
    const int handle = record->GetHandle();
    // The flag keeps the 100 ms pause from starting before the client thread runs. It is atomic
    // because both threads use it at once; connected can be a plain bool because it is read after
    // join.
    std::atomic<bool> started{false};
    bool connected = false;
    std::thread client([&] {
        started = true;
        connected = session->ConnectWithin(3, SocketAddress("127.0.0.1", port), 900);
    });
    while (!started) std::this_thread::yield();
    // Room comes after the first handshake was dropped and before the system would send it again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // This takes the filler out of the backlog, as it was first in the queue, and so makes the
    // room that the session's new attempt needs.
    const int first = accept(listener, nullptr, nullptr);
    // The thread is joined before the next ASSERT. A fatal assertion returns from the test, and
    // destroying a std::thread that is still joinable ends the process.
    client.join();
    ASSERT_TRUE(connected);
    // Code that noted the descriptor before connecting must be able to go on using it, so the
    // number has to stay the same whichever attempt succeeded. Close-on-exec is checked as well,
    // because a descriptor replaced through dup2 loses that flag.
    EXPECT_EQ(record->GetHandle(), handle);
    EXPECT_EQ(fcntl(handle, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    // The connection the host takes next is the session's socket, from its own port.
    const int second = accept(listener, nullptr, nullptr);
    ASSERT_GE(second, 0);
    sockaddr_in peer{};
    length = sizeof(peer);
    ASSERT_EQ(getpeername(second, reinterpret_cast<sockaddr*>(&peer), &length), 0);
    SocketAddress local;
    ASSERT_TRUE(session->GetSocketLocalAddress(3, local));
    // Matching ports show that the accepted connection belongs to the socket the session now
    // holds, not to an abandoned attempt. The byte sent below through the original descriptor
    // confirms it.
    EXPECT_EQ(ntohs(peer.sin_port), local.GetPort());
    const char byte = 'q';
    ASSERT_EQ(send(handle, &byte, 1, MSG_NOSIGNAL), 1);
    char received = 0;
    EXPECT_EQ(recv(second, &received, 1, 0), 1);
    EXPECT_EQ(received, 'q');
    for (int descriptor : {second, first, filler, listener}) close(descriptor);
}

TEST_F(SessionTest, ASocketThatCannotBeBoundIsRefusedAndClosed) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, 0, 0), nullptr);
    // Key 3 holds this port and neither socket asks for address reuse, so binding a second stream
    // socket to it fails.
    const SocketAddress taken("127.0.0.1", PortOf(session, 3));
    EXPECT_EQ(session->CreateSocket(4, Network::kStreamSocket, taken, 0, 0), nullptr);
    EXPECT_EQ(EventLog::Get().Count(Network::SocketCreated, 4), 0u);
    // A socket that fails after it was opened still reports SocketClosed, although no
    // SocketCreated came before it. Callbacks must cope with a close for a key they were not told
    // about. The key itself is free again, as the last creation shows.
    ASSERT_TRUE(PumpUntilCount(session, Network::SocketClosed, 4, 1));
    EXPECT_NE(session->CreateSocket(4, Network::kStreamSocket, kLoopbackAnyPort, 0, 0), nullptr);
}

TEST_F(SessionTest, TheLocalAddressQueryReportsThePortTheSystemChose) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    SocketRecord* record = session->CreateSocket(3, Network::kDatagramSocket, kLoopbackAnyPort, 0, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetLocalAddress().GetPort(), 0);   // the address given, until asked
    SocketAddress local;
    // The query asks the system, so it gives the real port where the record still showed 0.
    ASSERT_TRUE(session->GetSocketLocalAddress(3, local));
    EXPECT_GT(local.GetPort(), 0);
    EXPECT_STREQ(local.GetText().c_str(), "127.0.0.1");
    EXPECT_FALSE(session->GetSocketLocalAddress(8, local));
}

TEST_F(SessionTest, ServiceFlagsCanBeReplaced) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    SocketRecord* record = session->CreateSocket(3, Network::kDatagramSocket, kLoopbackAnyPort, 0, 0);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(session->SetSocketFlags(3, Network::QueuedSend));
    // The record fetched before the change shows the new flags, so it is the live record and not a
    // copy.
    EXPECT_EQ(record->GetServiceFlags(), Network::QueuedSend);
    EXPECT_FALSE(session->SetSocketFlags(8, 0));
}

// ---------------------------------------------------------------------------------------------
// Option bits

int IntOption(int handle, int level, int option) {
    // Callers test the result against 0, not 1, because the system may report a set option as
    // another non-zero number. If the read fails, the check below marks the test as failed and the
    // returned value means nothing.
    int value = -1;
    socklen_t length = sizeof(value);
    EXPECT_EQ(getsockopt(handle, level, option, &value, &length), 0);
    return value;
}

// Linux lets only privileged processes set SO_DEBUG, so a throwaway socket is used to find out
// what this process may do.
bool DebugOptionAllowed() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    const bool allowed = setsockopt(probe, SOL_SOCKET, SO_DEBUG, &one, sizeof(one)) == 0;
    close(probe);
    return allowed;
}

TEST_F(SessionTest, OptionBitsReadBackFromTheSocket) {
    struct Case {
        const char* name;
        std::int32_t type;
        std::int32_t bits;
        bool broadcast, dontRoute, keepAlive, reuse, noDelay, nonBlocking, linger;
    };
    const std::int32_t stream = Network::kStreamSocket, datagram = Network::kDatagramSocket;
    // The bits add up: 81 is 64 + 16 + 1 and reads back as non-blocking, address reuse and
    // broadcast, while 253 is 255 - 2, the seven low bits without the debug bit. Linger is skipped
    // on a datagram socket, so 128 gives a different result for each type.
    const Case cases[] = {
        {"none", stream, 0, false, false, false, false, false, false, false},
        {"broadcast sender and listener", datagram, 81, true, false, false, true, false, true, false},
        {"server", stream, 64, false, false, false, false, false, true, false},
        {"route and keep-alive", stream, 4 | 8, false, true, true, false, false, false, false},
        {"no delay", stream, 32, false, false, false, false, true, false, false},
        {"linger on a stream", stream, 128, false, false, false, false, false, false, true},
        {"linger skipped on a datagram", datagram, 128, false, false, false, false, false, false, false},
        {"bits above 128 ignored", stream, 256 | 1024, false, false, false, false, false, false, false},
        {"all but debug", stream, 253, true, true, true, true, true, true, true},
    };
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    std::int32_t key = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sockets of earlier rows stay open, so each row takes a new key, 11 to 19 for the
        // nine rows.
        SocketRecord* record = session->CreateSocket(++key, c.type, kLoopbackAnyPort, 0, c.bits);
        ASSERT_NE(record, nullptr);
        // The record keeps the bits as they were given, including those with no effect: 256 | 1024
        // is stored as 1280 though no option changes.
        EXPECT_EQ(record->GetOptionBits(), c.bits);
        const int handle = record->GetHandle();
        EXPECT_EQ(IntOption(handle, SOL_SOCKET, SO_BROADCAST) != 0, c.broadcast);
        EXPECT_EQ(IntOption(handle, SOL_SOCKET, SO_DONTROUTE) != 0, c.dontRoute);
        EXPECT_EQ(IntOption(handle, SOL_SOCKET, SO_KEEPALIVE) != 0, c.keepAlive);
        EXPECT_EQ(IntOption(handle, SOL_SOCKET, SO_REUSEADDR) != 0, c.reuse);
        // TCP_NODELAY exists only for TCP, so reading it from a datagram socket would fail inside
        // IntOption.
        if (c.type == stream) {
            EXPECT_EQ(IntOption(handle, IPPROTO_TCP, TCP_NODELAY) != 0, c.noDelay);
        }
        EXPECT_EQ((fcntl(handle, F_GETFL) & O_NONBLOCK) != 0, c.nonBlocking);
        linger lingering{};
        socklen_t length = sizeof(lingering);
        ASSERT_EQ(getsockopt(handle, SOL_SOCKET, SO_LINGER, &lingering, &length), 0);
        EXPECT_EQ(lingering.l_onoff != 0, c.linger);
        // Linger with a time of 0 makes close return at once and drop unsent data, with a reset on
        // a connected stream. The time is 0 in the rows without linger too.
        EXPECT_EQ(lingering.l_linger, 0);
    }
}

TEST_F(SessionTest, TheDebugBitIsSetWhereTheSystemAllowsItAndFailsCreationWhereNot) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    SocketRecord* record = session->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, 0, 2);
    // Creation has to agree with the probe: where the system refuses the option, the whole
    // creation fails instead of returning a socket without it.
    if (!DebugOptionAllowed()) {
        EXPECT_EQ(record, nullptr);
        return;
    }
    ASSERT_NE(record, nullptr);
    EXPECT_NE(IntOption(record->GetHandle(), SOL_SOCKET, SO_DEBUG), 0);
}

TEST_F(SessionTest, AFailingOptionEndsCreationAndClosesTheSocket) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    // No delay is a stream option; a datagram socket refuses it.
    EXPECT_EQ(session->CreateSocket(5, Network::kDatagramSocket, kLoopbackAnyPort, 0, 32), nullptr);
    // The socket was already open when the option failed, so a close event follows although no
    // SocketCreated was sent. Key 5 can be used again afterwards.
    ASSERT_TRUE(PumpUntilCount(session, Network::SocketClosed, 5, 1));
    EXPECT_EQ(EventLog::Get().Count(Network::SocketCreated, 5), 0u);
    EXPECT_NE(session->CreateSocket(5, Network::kDatagramSocket, kLoopbackAnyPort, 0, 0), nullptr);
}

TEST_F(SessionTest, TheBroadcastListenerIsADatagramSocketUnderKeyOne) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->OpenBroadcastListener(0));
    // The listener lives under a fixed key, so a second one is refused while the first is open.
    EXPECT_FALSE(session->OpenBroadcastListener(0));
    SocketAddress local;
    ASSERT_TRUE(session->GetSocketLocalAddress(Network::kBroadcastListenerKey, local));
    EXPECT_EQ(local.GetIPv4(), 0u);   // any address, so that broadcasts reach it
    ASSERT_TRUE(session->CloseBroadcastListener(true));
    EXPECT_FALSE(session->CloseBroadcastListener(true));
    // Nothing has been pumped since the close, so its event is still queued even though the
    // waiting call has returned.
    EXPECT_EQ(EventLog::Get().Count(Network::SocketClosed, Network::kBroadcastListenerKey), 0u);
    ASSERT_TRUE(PumpUntilCount(session, Network::SocketClosed, Network::kBroadcastListenerKey, 1));
}

// ---------------------------------------------------------------------------------------------
// Server, listening and connecting

TEST_F(SessionTest, TheServerCanBeStartedOnceUntilItIsStopped) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 5, 0, 0));
    EXPECT_TRUE(session->IsServer());
    EXPECT_EQ(session->GetListenBacklog(), 5);
    // The running server holds its key, so a second start fails until StopServer has freed it.
    EXPECT_FALSE(session->StartServer(kLoopbackAnyPort, 5, 0, 0));
    ASSERT_TRUE(session->StopServer(true));
    EXPECT_FALSE(session->IsServer());
    EXPECT_FALSE(session->StopServer(true));   // nothing under key 2 any more
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 5, 0, 0));
}

TEST_F(SessionTest, ListenNeedsASocketUnderTheKey) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->Listen(6, 4));
    ASSERT_NE(session->CreateSocket(6, Network::kStreamSocket, kLoopbackAnyPort, 0, 0), nullptr);
    // Key 6 is an ordinary key: listening is not tied to the one StartServer uses.
    EXPECT_TRUE(session->Listen(6, 4));
}

TEST_F(SessionTest, AnAcceptedConnectionCarriesTheListeningKeyAndThePeer) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 4, 0, 0));
    int clientPort = 0;
    const int client = NetTest::ConnectLoopbackClient(PortOf(session, Network::kServerKey), &clientPort);
    ASSERT_GE(client, 0);
    ASSERT_TRUE(PumpUntilCount(session, Network::ConnectionAccepted, Network::kServerKey, 1));
    Event accepted;
    for (const Event& event : EventLog::Get().Snapshot()) {
        if (event.kind == Network::ConnectionAccepted) accepted = event;
    }
    EXPECT_EQ(accepted.error, 0);
    EXPECT_EQ(accepted.address.GetPort(), clientPort);
    EXPECT_STREQ(accepted.address.GetText().c_str(), "127.0.0.1");
    // Fatal on null, because the checks below read through this pointer.
    ASSERT_NE(accepted.extra, nullptr);
    EXPECT_TRUE(accepted.extra->IsAccepted());
    EXPECT_TRUE(accepted.extra->IsConnected());
    EXPECT_EQ(accepted.extra->GetKey(), Network::kServerKey);
    // The listening socket was non-blocking; Linux does not pass that on, the engine does.
    EXPECT_NE(fcntl(accepted.extra->GetHandle(), F_GETFL) & O_NONBLOCK, 0);
    // Accepted connections share the key of the listening socket, so the peer's address and port
    // tell them apart. The same host with port 1 must find nothing.
    EXPECT_EQ(session->FindConnection(Network::kServerKey, accepted.address), accepted.extra);
    EXPECT_EQ(session->FindConnection(Network::kServerKey, SocketAddress("127.0.0.1", 1)), nullptr);

    // Once the waiting close returns, the connection can no longer be looked up, though its event
    // is still to be pumped.
    ASSERT_TRUE(session->CloseConnection(Network::kServerKey, accepted.address, true));
    EXPECT_EQ(session->FindConnection(Network::kServerKey, accepted.address), nullptr);
    ASSERT_TRUE(PumpUntilCount(session, Network::ConnectionClosed, Network::kServerKey, 1));
    EXPECT_EQ(EventLog::Get().Count(Network::SocketClosed), 0u);   // the listening socket stays
    close(client);
}

TEST_F(SessionTest, AQueuedConnectToAListeningPeerCompletesWithItsRecord) {
    Tav_Session* server = Open();
    // Both sessions write to the same log, so events are told apart by key: 2 for the server and 3
    // for the client. Each session has to be pumped for its own events.
    Tav_Session* client = Open();
    ASSERT_NE(server, nullptr);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(server->StartServer(kLoopbackAnyPort, 4, 0, 0));
    const SocketAddress serverAddress("127.0.0.1", PortOf(server, Network::kServerKey));
    SocketRecord* record = client->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, Network::ThreadReceives,
                                                Network::OptionNonBlocking);
    ASSERT_NE(record, nullptr);
    // On a non-blocking socket, true means the connect was queued, not that it succeeded. The
    // outcome comes with ConnectCompleted: error 0 and the socket's record on success, error 1 and
    // no record on failure.
    ASSERT_TRUE(client->Connect(3, serverAddress));
    ASSERT_TRUE(PumpUntilCount(client, Network::ConnectCompleted, 3, 1));
    Event completed;
    for (const Event& event : EventLog::Get().Snapshot()) {
        if (event.kind == Network::ConnectCompleted) completed = event;
    }
    EXPECT_EQ(completed.error, 0);
    EXPECT_EQ(completed.extra, record);
    EXPECT_TRUE(completed.address.Equals(serverAddress));
    EXPECT_TRUE(record->IsConnected());
    SocketAddress peer;
    ASSERT_TRUE(client->GetSocketPeerAddress(3, peer));
    EXPECT_TRUE(peer.Equals(serverAddress));

    SocketAddress clientAddress;
    ASSERT_TRUE(client->GetSocketLocalAddress(3, clientAddress));
    // The system finishes the handshake before the server session accepts, so the client can be
    // connected while the server does not know of it yet. The accept needs its own wait.
    ASSERT_TRUE(PumpUntilCount(server, Network::ConnectionAccepted, Network::kServerKey, 1));
    EXPECT_NE(server->FindConnection(Network::kServerKey, clientAddress), nullptr);
}

TEST_F(SessionTest, AQueuedConnectToAClosedPortFails) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    // A port that was just free: bound, noted and closed again.
    ASSERT_NE(session->CreateSocket(8, Network::kStreamSocket, kLoopbackAnyPort, 0, 0), nullptr);
    const SocketAddress closedPort("127.0.0.1", PortOf(session, 8));
    // The close must be complete before the connect, or the port might still be held.
    ASSERT_TRUE(session->CloseSocket(8, true));
    SocketRecord* record =
        session->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, 0, Network::OptionNonBlocking);
    ASSERT_NE(record, nullptr);
    // A refusal by the peer does not show in this return value, since the attempt has only been
    // queued. It arrives with the event checked below.
    ASSERT_TRUE(session->Connect(3, closedPort));
    ASSERT_TRUE(PumpUntilCount(session, Network::ConnectCompleted, 3, 1));
    for (const Event& event : EventLog::Get().Snapshot()) {
        if (event.kind != Network::ConnectCompleted) continue;
        EXPECT_EQ(event.error, 1);
        EXPECT_EQ(event.extra, nullptr);
        EXPECT_TRUE(event.address.Equals(closedPort));
    }
    EXPECT_FALSE(record->IsConnected());
    // Nothing is pending any more, so a new connect may be queued.
    EXPECT_TRUE(session->Connect(3, closedPort));
}

TEST_F(SessionTest, ASecondQueuedConnectWhileTheFirstIsPendingIsRefused) {
    // A listener whose accept queue is full ignores new connection attempts, so a connect to it
    // stays pending.
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    const int filler = NetTest::ConnectLoopbackClient(port);
    ASSERT_GE(filler, 0);

    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, 0, Network::OptionNonBlocking),
              nullptr);
    const SocketAddress target("127.0.0.1", port);
    ASSERT_TRUE(session->Connect(3, target));
    // The first connect is still unanswered, and a socket can have one queued connect at a time.
    EXPECT_FALSE(session->Connect(3, target));
    EXPECT_FALSE(session->Connect(4, target));   // no socket under that key
    // The waiting close has to return even though the pending connect has had no answer.
    ASSERT_TRUE(session->CloseSocket(3, true));
    close(filler);
    close(listener);
}

TEST_F(SessionTest, ABlockingConnectConnectsAtOnceWithoutAnEvent) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 4, 0, 0));
    const SocketAddress serverAddress("127.0.0.1", PortOf(session, Network::kServerKey));
    // Without the non-blocking option, Connect does its work inside the call, and its return value
    // is the result.
    SocketRecord* record = session->CreateSocket(3, Network::kStreamSocket, kLoopbackAnyPort, 0, 0);
    ASSERT_NE(record, nullptr);
    ASSERT_TRUE(session->Connect(3, serverAddress));
    EXPECT_TRUE(record->IsConnected());
    SocketAddress peer;
    ASSERT_TRUE(session->GetSocketPeerAddress(3, peer));
    EXPECT_TRUE(peer.Equals(serverAddress));
    ASSERT_TRUE(PumpUntilCount(session, Network::ConnectionAccepted, Network::kServerKey, 1));
    // Checked after pumping, so a completion event queued by the connect would have had the chance
    // to be delivered.
    EXPECT_EQ(EventLog::Get().Count(Network::ConnectCompleted), 0u);

    // A port bound by a socket that does not listen refuses connections.
    ASSERT_NE(session->CreateSocket(4, Network::kStreamSocket, kLoopbackAnyPort, 0, 0), nullptr);
    ASSERT_NE(session->CreateSocket(5, Network::kStreamSocket, kLoopbackAnyPort, 0, 0), nullptr);
    EXPECT_FALSE(session->Connect(4, SocketAddress("127.0.0.1", PortOf(session, 5))));
}

// ---------------------------------------------------------------------------------------------
// Stress: keys, closes and callbacks while the network thread is busy

// Connects and drops loopback clients until told to stop, keeping the network thread accepting.
class ClientStorm {
public:
    ClientStorm(int port, int count) : port_(port), count_(count) {
        // The thread is started in the constructor body, when the flags and counters it uses are
        // already initialised.
        worker_ = std::thread([this] {
            // The stop flag is looked at between clients, so a connect already under way is
            // finished first.
            for (int i = 0; i < count_ && !stop_.load(); ++i) {
                const int client = NetTest::ConnectLoopbackClient(port_);
                if (client >= 0) {
                    // One empty frame, so the network thread reads as well as accepts.
                    const std::uint8_t frame[8] = {1, 0, 0, 0, 8, 0, 0, 0};
                    // The session may have closed its end already. MSG_NOSIGNAL turns that into a
                    // failed send instead of a SIGPIPE that would end the test process, and the
                    // result does not matter here.
                    send(client, frame, sizeof(frame), MSG_NOSIGNAL);
                    close(client);
                    ++connected_;
                }
            }
            // Set after the last change to the counter, so once IsDone returns true, Connected
            // gives the final number.
            done_ = true;
        });
    }
    // Joining is required before the thread object goes away, and it also ends the storm when a
    // failed assertion leaves the scope early.
    ~ClientStorm() {
        stop_ = true;
        worker_.join();
    }
    bool IsDone() const { return done_.load(); }
    int Connected() const { return connected_.load(); }

private:
    int port_;
    int count_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};
    std::atomic<int> connected_{0};
    std::thread worker_;
};

TEST_F(SessionTest, AClosedKeyCanBeCreatedAgainAtOnceWhileTheNetworkThreadIsBusy) {
    Tav_Session* session = Open();
    ASSERT_NE(session, nullptr);
    ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 64, 0, 0));
    ClientStorm storm(PortOf(session, Network::kServerKey), 300);
    constexpr int kRounds = 300;
    // A deadlock would otherwise hang the run instead of failing it. An ASSERT inside the lambda
    // leaves just the lambda, so the counts after it are still checked.
    NetTest::RunWithWatchdog("key reuse", 60, [&] {
        for (int round = 0; round < kRounds; ++round) {
            ASSERT_NE(session->CreateSocket(7, Network::kDatagramSocket, kLoopbackAnyPort, 0, 0), nullptr);
            ASSERT_TRUE(session->CloseSocket(7, false));
            // True in 19 of the 300 rounds (0, 16 and so on up to 288), so some delivery happens
            // while the key is being reused. The events left over pile up for the final pump.
            if (round % 16 == 0) {
                std::int32_t delivered = 0, remaining = 0;
                session->DeliverMessages(1, 0, delivered, remaining);
            }
        }
        ASSERT_TRUE(PumpUntilCount(session, Network::SocketClosed, 7, kRounds));
    });
    // Exact counts, since the pump above would also accept more: 300 rounds must give 300
    // creations and 300 closes, with none lost or repeated when the key is reused.
    EXPECT_EQ(EventLog::Get().Count(Network::SocketCreated, 7), static_cast<std::size_t>(kRounds));
    EXPECT_EQ(EventLog::Get().Count(Network::SocketClosed, 7), static_cast<std::size_t>(kRounds));
}

// The callback sends to every accepted connection, closes it and waits for the close, and cycles a
// scratch socket with a queued send, all of which take the session lock, while the network thread
// keeps posting.
std::atomic<int> g_scratchCycles{0};

bool CallIntoTheSession(Network::NetMessage* message) {
    // Logged first, so that the accept stands in the log before the close that the calls below
    // bring about.
    EventLog::Get().Add(*message);
    Tav_Session* session = message->session;
    const std::uint8_t payload[16] = {};
    if (message->kind == Network::ConnectionAccepted && message->error == 0) {
        session->Send(message->key, 1, payload, sizeof(payload), message->address, nullptr);
        // This waits inside the callback while the network thread is running. If delivery held a
        // lock that is needed to complete the close, neither side could go on, which is the
        // deadlock the test looks for.
        session->CloseConnection(message->key, message->address, true);
        // fetch_add returns the old value, so the accepts numbered 0, 4, 8 and so on take this
        // branch. The counter is not reset between the two delivery modes.
        if (g_scratchCycles.fetch_add(1) % 4 == 0) {
            session->CreateSocket(9, Network::kDatagramSocket, kLoopbackAnyPort, Network::QueuedSend, 0);
            session->Send(9, 2, payload, sizeof(payload), SocketAddress("127.0.0.1", 9), nullptr);
            session->CloseSocket(9, false);
            // Key 9 was closed just above, so this exercises a connect with no socket under its
            // key. Its result is ignored, like those of the other calls here.
            session->Connect(9, SocketAddress("127.0.0.1", 9));
        }
    }
    // The accept branch may have closed this connection already, so the send may find nobody to
    // send to. That is part of the load and its result is not checked.
    if (message->kind == Network::FrameReceived)
        session->Send(message->key, 3, payload, sizeof(payload), message->address, nullptr);
    return true;
}

TEST_F(SessionTest, CallbacksThatCallIntoTheSessionWhileTheThreadPostsDoNotDeadlock) {
    // The ordered field is not read here: this test counts events and checks only which one comes
    // last.
    const StopCase modes[] = {{"polled", false, 0, true}, {"one delivery thread", true, 0, true}};
    for (const StopCase& mode : modes) {
        SCOPED_TRACE(mode.name);
        EventLog::Get().Clear();
        Tav_Session* session =
            manager_.CreateSession("stress", "", false, &CallIntoTheSession, 0, mode.threaded, 0, 1, 1);
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(session->StartServer(kLoopbackAnyPort, 64, 0, 0));
        NetTest::RunWithWatchdog("callbacks calling the session", 60, [&] {
            ClientStorm storm(PortOf(session, Network::kServerKey), 200);
            // Pumping while the storm is still running makes the callbacks overlap with new
            // accepts and reads on the network thread.
            ASSERT_TRUE(NetTest::PumpUntil(session, [&] { return storm.IsDone(); }, 30000));
            // Read after IsDone, so the number is final. Clients that failed to connect are not
            // counted and cause no wait below.
            const std::size_t clients = static_cast<std::size_t>(storm.Connected());
            ASSERT_TRUE(NetTest::PumpUntil(
                session, [&] { return EventLog::Get().Count(Network::ConnectionClosed) >= clients; }, 30000));
            EXPECT_EQ(EventLog::Get().Count(Network::ConnectionAccepted), clients);
            // Kept under the watchdog, because stopping also has to wait for callbacks and the
            // network thread and could hang in the same way.
            ASSERT_TRUE(manager_.DestroySession(session));
        });
        // Nothing may be delivered after SessionStopped, even right after heavy traffic.
        EXPECT_EQ(EventLog::Get().Snapshot().back().kind, Network::SessionStopped);
    }
}

}  // namespace

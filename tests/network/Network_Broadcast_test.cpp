/*
 * Runs session broadcasts over real loopback sockets: one session repeats a datagram on an
 * interval, other sessions listen, and the checks read what the callbacks left in the shared
 * EventLog. The fixture clears that log and starts a manager before each test body. Frames that
 * arrive get into the log while a test pumps its sessions, so waiting for an event means calling
 * DeliverMessages in a loop. The first test stands apart and checks only the arithmetic that turns
 * a local address into a broadcast destination.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "network/Network_Engine.h"
#include "network/NetworkTestSupport.h"

namespace {

using Network::SocketAddress;
using Network::Tav_Network_Manager;
using Network::Tav_Session;
using NetTest::Event;
using NetTest::EventLog;
using Bytes = std::vector<std::uint8_t>;

// Port 0 lets the system pick a free port, so the real one has to be read back from the socket
// before anything can connect to it.
const SocketAddress kLoopbackAnyPort("127.0.0.1", 0);

// Byte i is seed + 7 * i, cut to 8 bits: seed 3 gives 3, 10, 17 and so on. Payloads with different
// seeds differ from their first byte, and size 0 gives an empty payload.
Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

// Drops the 8-byte frame header. A frame shorter than that yields an empty payload, because
// begin() + 8 would lie past its end.
Bytes PayloadOf(const Event& event) {
    return event.frame.size() < 8 ? Bytes() : Bytes(event.frame.begin() + 8, event.frame.end());
}

TEST(BroadcastDestination, FollowsTheAddressKindOfTheLocalAddress) {
    const std::uint32_t local = (192u << 24) | (168u << 16) | (1u << 8) | 20u;
    struct Case {
        std::int32_t kind;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {1, (192u << 24) | (168u << 16) | (1u << 8) | 255u},
        {2, (192u << 24) | (168u << 16) | 0xFFFFu},
        {3, (192u << 24) | 0xFFFFFFu},
        {0, 0xFFFFFFFFu},
        {7, 0xFFFFFFFFu},
        {-1, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(Network::BroadcastDestination(local, c.kind), c.expected);
    }
}

class BroadcastTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The log is one object for the whole process, so events left by an earlier test could
        // satisfy this test's counts.
        EventLog::Get().Clear();
        // The loopback settings send every broadcast to 127.255.255.255.
        manager_.SetSessionSettings(NetTest::LoopbackSettings());
        ASSERT_TRUE(manager_.Startup());
    }

    // RecordEvent copies the frame bytes into the log, so the checks can read them after the
    // message itself is gone. Callers test the result for null.
    Tav_Session* Open() { return manager_.CreateSession("test", "", false, &NetTest::RecordEvent, 0, false, 0, 1, 1); }

    // A session listening for broadcasts on a port the system chose.
    Tav_Session* OpenListener(int& port) {
        // ASSERT macros return void and cannot be used in a function that returns a pointer, hence
        // EXPECT and a null check by hand. On a null session `port` keeps the caller's value.
        Tav_Session* listener = Open();
        EXPECT_NE(listener, nullptr);
        if (!listener) return nullptr;
        EXPECT_TRUE(listener->OpenBroadcastListener(0));
        SocketAddress local;
        EXPECT_TRUE(listener->GetSocketLocalAddress(Network::kBroadcastListenerKey, local));
        port = local.GetPort();
        return listener;
    }

    // Waits for at least `count` events, not exactly that many, since a repeating broadcast can
    // run past the number between two looks at the log. A null `owner` matches events of every
    // session.
    static bool PumpCount(std::initializer_list<Tav_Session*> sessions, std::int32_t kind, std::int32_t key,
                          std::size_t count, const Tav_Session* owner = nullptr) {
        return NetTest::PumpAllUntil(sessions, [&] { return EventLog::Get().Of(kind, key, owner).size() >= count; },
                                     10000);
    }

    Tav_Network_Manager manager_;
};

TEST_F(BroadcastTest, ABroadcastReachesAListenerAsFrameReceivedWithTheSendersAddress) {
    int port = 0;
    Tav_Session* listener = OpenListener(port);
    Tav_Session* sender = Open();
    ASSERT_NE(sender, nullptr);
    const Bytes payload = Pattern(40, 3);
    // A 10 ms interval brings the three datagrams awaited below within a fraction of the 10 s that
    // PumpCount allows.
    ASSERT_TRUE(sender->StartBroadcast(port, 1, 10, 0, payload.data(), 40, 0));
    EXPECT_TRUE(sender->IsBroadcasting());
    EXPECT_EQ(EventLog::Get().Of(Network::SocketCreated, Network::kBroadcastSenderKey, sender).size(), 1u);
    SocketAddress destination;
    ASSERT_TRUE(sender->GetSocketPeerAddress(Network::kBroadcastSenderKey, destination));
    EXPECT_EQ(destination.GetIPv4(), 0x7FFFFFFFu);
    EXPECT_EQ(destination.GetPort(), port);
    SocketAddress senderAddress;
    ASSERT_TRUE(sender->GetSocketLocalAddress(Network::kBroadcastSenderKey, senderAddress));

    // One per interval.
    ASSERT_TRUE(PumpCount({listener, sender}, Network::FrameReceived, Network::kBroadcastListenerKey, 3));
    for (const Event& event : EventLog::Get().Of(Network::FrameReceived, Network::kBroadcastListenerKey)) {
        EXPECT_EQ(event.session, listener);
        EXPECT_EQ(event.messageType, 0);
        EXPECT_EQ(PayloadOf(event), payload);
        // The port a listener sees as the source must be the one the sender's socket is bound to,
        // which is why it was read from that socket above.
        EXPECT_EQ(event.address.GetPort(), senderAddress.GetPort());
        EXPECT_STREQ(event.address.GetText().c_str(), "127.0.0.1");
    }
}

TEST_F(BroadcastTest, TwoListenersOnOnePortBothHearIt) {
    int port = 0;
    Tav_Session* first = OpenListener(port);
    Tav_Session* second = Open();
    ASSERT_NE(second, nullptr);
    // Address reuse takes effect only when it is set before the bind.
    ASSERT_TRUE(second->OpenBroadcastListener(port));
    Tav_Session* sender = Open();
    ASSERT_NE(sender, nullptr);
    const Bytes payload = Pattern(8, 1);
    ASSERT_TRUE(sender->StartBroadcast(port, 1, 10, 4, payload.data(), 8, 0));
    // Each listener is awaited by its own session. A plain count of two could be met by one
    // listener hearing two datagrams.
    ASSERT_TRUE(PumpCount({first, second, sender}, Network::FrameReceived, Network::kBroadcastListenerKey, 1, first));
    ASSERT_TRUE(PumpCount({first, second, sender}, Network::FrameReceived, Network::kBroadcastListenerKey, 1, second));
}

TEST_F(BroadcastTest, TheFirstDatagramGoesOutAtOnceAndALongIntervalDoesNotHoldUpTheStop) {
    int port = 0;
    Tav_Session* listener = OpenListener(port);
    Tav_Session* sender = Open();
    ASSERT_NE(sender, nullptr);
    // The interval is ten minutes, so a frame that arrives within PumpCount's 10 s can only have
    // been sent before the first sleep.
    ASSERT_TRUE(sender->StartBroadcast(port, 1, 600000, 2, nullptr, 0, 0));
    ASSERT_TRUE(PumpCount({listener, sender}, Network::FrameReceived, Network::kBroadcastListenerKey, 1));
    // With no payload the frame is the bare header: type 2, then total length 8, both 32-bit
    // little-endian. The length counts the header itself.
    EXPECT_EQ(EventLog::Get().Of(Network::FrameReceived)[0].frame, (Bytes{2, 0, 0, 0, 8, 0, 0, 0}));
    // The broadcast thread is now in its ten-minute sleep. Destroying the session has to cut that
    // short; otherwise the watchdog ends the process after 10 s.
    NetTest::RunWithWatchdog("stopping a broadcast in its sleep", 10, [&] { ASSERT_TRUE(manager_.DestroySession(sender)); });
    EXPECT_EQ(EventLog::Get().Of(Network::SocketClosed, Network::kBroadcastSenderKey).size(), 1u);
}

TEST_F(BroadcastTest, ShorterDataShortensTheNextDatagramAndLongerDataKeepsTheType) {
    int port = 0;
    Tav_Session* listener = OpenListener(port);
    Tav_Session* sender = Open();
    ASSERT_NE(sender, nullptr);
    const Bytes first = Pattern(100, 1);
    ASSERT_TRUE(sender->StartBroadcast(port, 1, 5, 42, first.data(), 100, 0));
    ASSERT_TRUE(PumpCount({listener, sender}, Network::FrameReceived, Network::kBroadcastListenerKey, 1));

    const Bytes shorter = Pattern(10, 2);
    ASSERT_TRUE(sender->SetBroadcastData(shorter.data(), 10));
    // Looks for one exact payload instead of a count, because datagrams with the previous data may
    // still arrive after SetBroadcastData returns.
    auto received = [&](const Bytes& payload) {
        for (const Event& event : EventLog::Get().Of(Network::FrameReceived, Network::kBroadcastListenerKey)) {
            if (PayloadOf(event) == payload) return true;
        }
        return false;
    };
    // The shorter payload must be seen before the longer one is set. Replaced within the same 5 ms
    // interval, it might never be sent at all.
    ASSERT_TRUE(NetTest::PumpAllUntil({listener, sender}, [&] { return received(shorter); }));
    const Bytes longer = Pattern(300, 3);
    ASSERT_TRUE(sender->SetBroadcastData(longer.data(), 300));
    ASSERT_TRUE(NetTest::PumpAllUntil({listener, sender}, [&] { return received(longer); }));

    // Each datagram is one of the three payloads whole, in the order they were set, with the type.
    int stage = 0;
    for (const Event& event : EventLog::Get().Of(Network::FrameReceived, Network::kBroadcastListenerKey)) {
        EXPECT_EQ(event.messageType, 42);
        const Bytes payload = PayloadOf(event);
        // The payloads differ in size and seed, so a match is unambiguous. A mixture, such as the
        // 10 new bytes followed by 90 old ones, matches none and gives -1.
        const int at = payload == first ? 0 : payload == shorter ? 1 : payload == longer ? 2 : -1;
        ASSERT_NE(at, -1) << "a datagram of " << event.frame.size() << " bytes";
        // The stage may repeat or rise but not fall: 0, 0, 1, 2 passes, while 0, 1, 0 would mean
        // old data was sent again after its replacement.
        EXPECT_GE(at, stage);
        stage = at;
    }
}

TEST_F(BroadcastTest, BroadcastDataNeedsARunningBroadcastAndASensiblePayload) {
    Tav_Session* sender = Open();
    ASSERT_NE(sender, nullptr);
    const Bytes payload = Pattern(4, 4);
    EXPECT_FALSE(sender->SetBroadcastData(payload.data(), 4));
    EXPECT_FALSE(sender->IsBroadcasting());
    int port = 0;
    Tav_Session* listener = OpenListener(port);
    ASSERT_NE(listener, nullptr);
    ASSERT_TRUE(sender->StartBroadcast(port, 1, 50, 1, payload.data(), 4, 0));
    // A negative length and a null pointer with a positive length are refused while the broadcast
    // runs on. Null with length 0 is valid and means an empty payload.
    EXPECT_FALSE(sender->SetBroadcastData(payload.data(), -1));
    EXPECT_FALSE(sender->SetBroadcastData(nullptr, 4));
    EXPECT_TRUE(sender->SetBroadcastData(nullptr, 0));
}

TEST_F(BroadcastTest, ASecondStartFailsAndCreatesNoSocket) {
    int port = 0;
    Tav_Session* listener = OpenListener(port);
    ASSERT_NE(listener, nullptr);
    Tav_Session* sender = Open();
    ASSERT_NE(sender, nullptr);
    ASSERT_TRUE(sender->StartBroadcast(port, 1, 50, 1, nullptr, 0, 0));
    EXPECT_FALSE(sender->StartBroadcast(port, 1, 50, 1, nullptr, 0, 0));
    // Different port, kind, interval and type show that any running broadcast blocks a second
    // start, not just one with equal arguments.
    EXPECT_FALSE(sender->StartBroadcast(port + 1, 2, 10, 9, nullptr, 0, 0));
    EXPECT_EQ(EventLog::Get().Of(Network::SocketCreated, Network::kBroadcastSenderKey, sender).size(), 1u);
    EXPECT_TRUE(sender->IsBroadcasting());
}

TEST_F(BroadcastTest, AStartThatCannotBeMadeLeavesNoSocketBehind) {
    Tav_Session* sender = Open();
    ASSERT_NE(sender, nullptr);
    const std::uint8_t byte = 0;
    // A payload no frame can carry: the socket made for it is closed again.
    EXPECT_FALSE(sender->StartBroadcast(4000, 1, 50, 1, &byte, -1, 0));
    EXPECT_FALSE(sender->IsBroadcasting());
    ASSERT_TRUE(PumpCount({sender}, Network::SocketClosed, Network::kBroadcastSenderKey, 1));
    // A destination setting that is no address: refused before anything is made.
    Network::SessionSettings settings = NetTest::LoopbackSettings();
    // The bad destination is set before the next session is opened, so that session is the one
    // that gets it.
    settings.broadcastDestination = "not an address";
    manager_.SetSessionSettings(settings);
    Tav_Session* misconfigured = Open();
    ASSERT_NE(misconfigured, nullptr);
    EXPECT_FALSE(misconfigured->StartBroadcast(4000, 1, 50, 1, nullptr, 0, 0));
    // Key -2 is the log's wildcard, so this rules out a created socket under any key, not only the
    // broadcast sender's.
    EXPECT_TRUE(EventLog::Get().Of(Network::SocketCreated, -2, misconfigured).empty());
}

// The broadcast thread sends, the network thread flushes queued frames, other threads change the
// broadcast and send; then the session stops under all of it.
TEST_F(BroadcastTest, StoppingWhileBroadcastingAndSendingEndsCleanly) {
    int port = 0;
    Tav_Session* listener = OpenListener(port);
    Tav_Session* sender = Open();
    ASSERT_NE(listener, nullptr);
    ASSERT_NE(sender, nullptr);
    ASSERT_TRUE(sender->StartServer(kLoopbackAnyPort, 4, 0, 0));
    // Socket 5 uses queued sends, so the session has datagrams waiting in its queue besides the
    // stream data for the client.
    ASSERT_NE(sender->CreateSocket(5, Network::kDatagramSocket, kLoopbackAnyPort, Network::QueuedSend,
                                   Network::OptionNonBlocking),
              nullptr);
    SocketAddress serverAddress;
    ASSERT_TRUE(sender->GetSocketLocalAddress(Network::kServerKey, serverAddress));
    // Since the client never reads, its connection backs up: 200 sends of 64 KiB come to 12.5 MiB,
    // and frames are left queued when the session stops.
    const int client = NetTest::ConnectLoopbackClient(serverAddress.GetPort());   // reads nothing
    ASSERT_GE(client, 0);
    ASSERT_TRUE(PumpCount({sender}, Network::ConnectionAccepted, Network::kServerKey, 1));
    // The accepted client's address is what the streamer later passes to Send to pick this
    // connection under the server's key.
    const SocketAddress clientAddress = EventLog::Get().Of(Network::ConnectionAccepted)[0].address;
    ASSERT_TRUE(sender->StartBroadcast(port, 1, 1, 7, nullptr, 0, 0));

    NetTest::RunWithWatchdog("stop under load", 60, [&] {
        std::atomic<bool> go{false};
        std::thread changer([&] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < 400; ++i) {
                // Sizes run from 0 to 299 and then start again, so the datagram both grows and
                // shrinks, and empty payloads occur at i = 0 and i = 300.
                const Bytes payload = Pattern(static_cast<std::size_t>(i % 300), static_cast<std::uint8_t>(i));
                EXPECT_TRUE(sender->SetBroadcastData(payload.data(), static_cast<std::int32_t>(payload.size())));
            }
        });
        std::thread streamer([&] {
            while (!go.load()) std::this_thread::yield();
            const Bytes big = Pattern(64 * 1024, 5);
            const SocketAddress listenerAddress("127.0.0.1", port);
            for (int i = 0; i < 200; ++i) {
                // The result is not checked here, as this connection is the congested one; the
                // datagram send below is expected to succeed each time.
                sender->Send(Network::kServerKey, 1, big.data(), 64 * 1024, clientAddress, nullptr);
                EXPECT_TRUE(sender->Send(5, 2, big.data(), 100, listenerAddress, nullptr));
            }
        });
        // Both threads spin on this flag, so their loops start together and overlap with the
        // deliveries below.
        go = true;
        for (int i = 0; i < 50; ++i) {
            std::int32_t delivered = 0, remaining = 0;
            listener->DeliverMessages(1, 0, delivered, remaining);
            sender->DeliverMessages(1, 0, delivered, remaining);
        }
        // The workers are joined before Stop because they expect success from each
        // SetBroadcastData call, and that call returns false once the session has stopped.
        changer.join();
        streamer.join();
        // Queued frames are still going out and the broadcast thread is mid-interval.
        ASSERT_TRUE(sender->Stop());
    });
    const std::vector<Event> events = EventLog::Get().Snapshot();
    std::vector<Event> own;
    for (const Event& event : events) {
        if (event.session == sender) own.push_back(event);
    }
    ASSERT_FALSE(own.empty());
    // The snapshot keeps arrival order, so this shows that no callback for the sender came after
    // its SessionStopped.
    EXPECT_EQ(own.back().kind, Network::SessionStopped);
    EXPECT_EQ(EventLog::Get().Of(Network::SocketClosed, Network::kBroadcastSenderKey, sender).size(), 1u);
    EXPECT_FALSE(sender->IsBroadcasting());
    EXPECT_FALSE(sender->SetBroadcastData(nullptr, 0));
    // The listener was not stopped, so it can still be pumped for a broadcast that reached it.
    ASSERT_TRUE(PumpCount({listener}, Network::FrameReceived, Network::kBroadcastListenerKey, 1));
    close(client);
}

}  // namespace

// A session's server without admission control: an accepted connection stays until one side closes
// it, however long it is quiet and however many others are open, and every frame its peer sent
// before closing is delivered ahead of its close.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <vector>

#include "network/Network_Engine.h"
#include "network/NetworkTestSupport.h"

namespace {

using Network::SocketAddress;
using Network::Tav_Session;
using NetTest::Bytes;
using NetTest::Event;
using NetTest::EventLog;

const SocketAddress kLoopbackAnyPort("127.0.0.1", 0);
constexpr std::int32_t kData = 3;

Bytes Frame(std::int32_t type, std::uint32_t value) {
    std::uint8_t payload[sizeof(value)];
    std::memcpy(payload, &value, sizeof(value));
    std::uint8_t* frame = Network::BuildFrame(type, payload, sizeof(payload));
    Bytes bytes(frame, frame + 8 + sizeof(value));
    delete[] frame;
    return bytes;
}

std::uint32_t ValueOf(const Event& event) {
    std::uint32_t value = 0;
    if (event.frame.size() == 8 + sizeof(value)) std::memcpy(&value, event.frame.data() + 8, sizeof(value));
    return value;
}

class SessionServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        EventLog::Get().Clear();
        manager_.SetSessionSettings(NetTest::LoopbackSettings());
        ASSERT_TRUE(manager_.Startup());
    }

    // Polled delivery and a 1 ms select time-out, as the game opens its sessions; the server as a
    // program on the network engine alone starts it.
    Tav_Session* Serve(std::int32_t backlog) {
        Tav_Session* session = manager_.CreateSession("server", "", false, &NetTest::RecordEvent, 0, false, 0, 0, 1);
        EXPECT_NE(session, nullptr);
        if (!session) return nullptr;
        EXPECT_TRUE(session->StartServer(kLoopbackAnyPort, backlog, 0, 0));
        SocketAddress local;
        EXPECT_TRUE(session->GetSocketLocalAddress(Network::kServerKey, local));
        port_ = local.GetPort();
        return session;
    }

    bool PumpUntilCount(Tav_Session* session, std::int32_t kind, std::size_t count, double timeoutMs = 60000) {
        return NetTest::PumpUntil(
            session, [&] { return EventLog::Get().Count(kind, Network::kServerKey) >= count; }, timeoutMs);
    }

    Network::Tav_Network_Manager manager_;
    int port_ = 0;
};

TEST_F(SessionServerTest, AConnectionQuietForTwentySecondsStaysAndItsFrameIsDelivered) {
    Tav_Session* session = Serve(4);
    ASSERT_NE(session, nullptr);
    int clientPort = 0;
    const int client = NetTest::ConnectLoopbackClient(port_, &clientPort);
    ASSERT_GE(client, 0);
    ASSERT_TRUE(PumpUntilCount(session, Network::ConnectionAccepted, 1));

    // Delivering all the while, so that a close the session made would be seen.
    const double start = Core::GetTimeMs();
    NetTest::PumpUntil(session, [&] { return Core::GetTimeMs() - start >= 20000.0; }, 60000);
    ASSERT_EQ(EventLog::Get().Count(Network::ConnectionClosed), 0u);
    std::uint8_t byte = 0;
    ASSERT_LT(recv(client, &byte, 1, MSG_DONTWAIT), 0) << "the server ended the connection";

    NetTest::WriteAll(client, Frame(kData, 20));
    ASSERT_TRUE(PumpUntilCount(session, Network::FrameReceived, 1));
    const std::vector<Event> frames = EventLog::Get().Of(Network::FrameReceived);
    EXPECT_EQ(frames[0].address.GetPort(), clientPort);
    EXPECT_EQ(ValueOf(frames[0]), 20u);
    EXPECT_EQ(EventLog::Get().Count(Network::ConnectionClosed), 0u);
    close(client);
    EXPECT_TRUE(PumpUntilCount(session, Network::ConnectionClosed, 1));
}

TEST_F(SessionServerTest, TwoHundredClientsOpenAtOnceEachDeliverTheirFrameAndThenTheirClose) {
    constexpr int kClients = 200;
    // A backlog that holds them all: none waits for its system to try the connect again.
    Tav_Session* session = Serve(256);
    ASSERT_NE(session, nullptr);
    std::vector<int> clients;
    std::vector<int> ports;
    for (int i = 0; i < kClients; ++i) {
        int localPort = 0;
        const int client = NetTest::ConnectLoopbackClient(port_, &localPort);
        ASSERT_GE(client, 0);
        clients.push_back(client);
        ports.push_back(localPort);
    }
    ASSERT_TRUE(PumpUntilCount(session, Network::ConnectionAccepted, kClients));
    // Each sends its frame and closes.
    for (int i = 0; i < kClients; ++i) {
        const Bytes frame = Frame(kData, static_cast<std::uint32_t>(i));
        send(clients[static_cast<std::size_t>(i)], frame.data(), frame.size(), MSG_NOSIGNAL);
        close(clients[static_cast<std::size_t>(i)]);
    }
    ASSERT_TRUE(PumpUntilCount(session, Network::ConnectionClosed, kClients));

    EXPECT_EQ(EventLog::Get().Count(Network::FrameReceived), static_cast<std::size_t>(kClients));
    EXPECT_EQ(EventLog::Get().Count(Network::ConnectionClosed), static_cast<std::size_t>(kClients));
    // Per peer: its one frame, carrying its own number, and then its close.
    std::map<int, std::vector<Event>> byPort;
    for (const Event& event : EventLog::Get().Snapshot()) {
        if (event.kind == Network::FrameReceived || event.kind == Network::ConnectionClosed)
            byPort[event.address.GetPort()].push_back(event);
    }
    int whole = 0;
    for (int i = 0; i < kClients; ++i) {
        const std::vector<Event>& events = byPort[ports[static_cast<std::size_t>(i)]];
        if (events.size() == 2 && events[0].kind == Network::FrameReceived &&
            ValueOf(events[0]) == static_cast<std::uint32_t>(i) && events[1].kind == Network::ConnectionClosed)
            ++whole;
    }
    EXPECT_EQ(whole, kClients) << "clients whose frame and then close arrived";
}

}  // namespace

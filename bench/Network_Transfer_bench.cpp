// Frames over loopback TCP between two sessions in one process, as the game opens them: polled
// delivery and a 1 ms select time-out. Throughput sends batches from the client and waits until
// the server has delivered all of them; the round trip sends one frame that the server's callback
// echoes and waits for the echo. Small frames carry 16 bytes, large ones 64 KiB.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Core_Clock.h"
#include "network/Network_Engine.h"

namespace {

using Network::NetMessage;
using Network::SocketAddress;
using Network::Tav_Session;

constexpr int kBatch = 64;
constexpr std::int32_t kFrameType = 5;

std::atomic<bool> g_echo{false};
// The frame counters are never reset: each wait sets its target relative to the current count, so
// repeated runs in one process can share them.
std::atomic<std::int64_t> g_serverFrames{0};
std::atomic<std::int64_t> g_clientFrames{0};
std::atomic<bool> g_accepted{false};
std::atomic<bool> g_connected{false};

// A failed accept leaves g_accepted false, so the wait in Loopback's constructor runs into its
// time limit. With g_echo on, a frame goes back with the key, type and address it arrived with.
bool ServerCallback(NetMessage* message) {
    if (message->kind == Network::ConnectionAccepted && !message->error) g_accepted = true;
    if (message->kind != Network::FrameReceived) return true;
    g_serverFrames.fetch_add(1, std::memory_order_relaxed);
    if (g_echo.load(std::memory_order_relaxed))
        message->session->Send(message->key, message->messageType, message->payload, message->payloadLength,
                               message->address, nullptr);
    return true;
}

bool ClientCallback(NetMessage* message) {
    if (message->kind == Network::ConnectCompleted && !message->error) g_connected = true;
    if (message->kind == Network::FrameReceived) g_clientFrames.fetch_add(1, std::memory_order_relaxed);
    return true;
}

// Both counts are dropped because callers watch the counters and flags that the callbacks set.
void Deliver(Tav_Session* session) {
    std::int32_t delivered = 0, remaining = 0;
    session->DeliverMessages(1, 0, delivered, remaining);
}

// A server session and a client session connected over 127.0.0.1, made once for the whole run.
struct Loopback {
    Loopback() {
        Core::Startup(guard);
        Network::SessionSettings settings;
        settings.localAddress = "127.0.0.1";
        settings.broadcastDestination = "127.255.255.255";
        manager.SetSessionSettings(settings);
        manager.Startup();
        server = manager.CreateSession("server", "", false, &ServerCallback, 0, false, 0, 0, 1);
        client = manager.CreateSession("client", "", false, &ClientCallback, 0, false, 0, 0, 1);
        if (!server || !client || !server->StartServer(SocketAddress("127.0.0.1", 0), 4, 0, 0)) Fail("sessions");
        SocketAddress local;
        // The server was started on port 0, which lets the system pick a free one. The real port
        // has to be read back before the client can connect.
        server->GetSocketLocalAddress(Network::kServerKey, local);
        serverAddress = SocketAddress::FromIPv4(0x7F000001u, local.GetPort());
        if (!client->CreateSocket(3, Network::kStreamSocket, SocketAddress("127.0.0.1", 0), Network::ThreadReceives,
                                  Network::OptionNonBlocking | Network::OptionNoDelay) ||
            !client->Connect(3, serverAddress))
            Fail("connect");
        // Both sessions are polled in turn, since each flag is set by a different session's
        // callback. After 5000 ms without both, the program ends.
        const double start = Core::GetTimeMs();
        while (!g_accepted || !g_connected) {
            Deliver(server);
            Deliver(client);
            if (Core::GetTimeMs() - start > 5000) Fail("connection");
        }
    }
    ~Loopback() {
        manager.DestroyAllSessions();
        Core::Shutdown(guard);
    }
    // Ends the whole process, so the code after a failed check can rely on both sessions existing.
    static void Fail(const char* what) {
        std::fprintf(stderr, "loopback set-up failed: %s\n", what);
        std::exit(1);
    }

    std::uint8_t guard = 0;
    Network::Tav_Network_Manager manager;
    Tav_Session* server = nullptr;
    Tav_Session* client = nullptr;
    SocketAddress serverAddress;
};

// Built on first use and shared by both benchmarks, so connecting happens before the timed loops
// and is not measured.
Loopback& GetLoopback() {
    static Loopback loopback;
    return loopback;
}

void BM_FrameThroughput(benchmark::State& state) {
    Loopback& net = GetLoopback();
    // A round trip that stops early leaves g_echo set, and echoes would add their cost to this
    // one-way figure.
    g_echo = false;
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0x5A);
    const auto length = static_cast<std::int32_t>(payload.size());
    for (auto _ : state) {
        // Read before the sends, so that every frame of this batch counts towards it: from 128
        // delivered, the wait ends at 192.
        const std::int64_t target = g_serverFrames.load() + kBatch;
        for (int i = 0; i < kBatch; ++i) {
            if (!net.client->Send(3, kFrameType, payload.data(), length, net.serverAddress, nullptr)) {
                state.SkipWithError("send refused");
                return;
            }
        }
        while (g_serverFrames.load(std::memory_order_relaxed) < target) Deliver(net.server);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    // Each frame counts as its payload plus 8 bytes: with 16-byte payloads, one iteration is 64 *
    // 24 = 1536 bytes.
    state.SetBytesProcessed(state.iterations() * kBatch * (length + 8));
}

void BM_RoundTrip(benchmark::State& state) {
    Loopback& net = GetLoopback();
    g_echo = true;
    const std::vector<std::uint8_t> payload(static_cast<std::size_t>(state.range(0)), 0xA5);
    const auto length = static_cast<std::int32_t>(payload.size());
    for (auto _ : state) {
        // Only one frame is under way at a time. Polling the server runs the callback that sends
        // the echo, and polling the client counts it, so the loop has to serve both.
        const std::int64_t target = g_clientFrames.load() + 1;
        if (!net.client->Send(3, kFrameType, payload.data(), length, net.serverAddress, nullptr)) {
            state.SkipWithError("send refused");
            return;
        }
        while (g_clientFrames.load(std::memory_order_relaxed) < target) {
            Deliver(net.server);
            Deliver(net.client);
        }
    }
    g_echo = false;
    state.SetItemsProcessed(state.iterations());
    // Doubled because the frame travels both ways: 2 * (16 + 8) = 48 bytes for the small size.
    state.SetBytesProcessed(state.iterations() * 2 * (length + 8));
}

// Rates use wall time, as time spent waiting for the loopback to deliver would be missing from
// this thread's CPU time.
BENCHMARK(BM_FrameThroughput)->Arg(16)->Arg(64 * 1024)->UseRealTime();
BENCHMARK(BM_RoundTrip)->Arg(16)->Arg(64 * 1024)->UseRealTime();

}  // namespace

#pragma once
// Shared pieces of the network tests: core start-up, a recording callback, loopback settings, a
// raw loopback client and a watchdog for tests that could deadlock.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <thread>
#include <vector>

#include "core/Core_Clock.h"
#include "network/Network_Engine.h"

namespace NetTest {

class CoreEnvironment : public ::testing::Environment {
public:
    void SetUp() override { Core::Startup(guard_); }
    void TearDown() override { Core::Shutdown(guard_); }

private:
    std::uint8_t guard_ = 0;
};

inline ::testing::Environment* const kCoreEnvironment = ::testing::AddGlobalTestEnvironment(new CoreEnvironment);

// Every test talks to the loopback network only.
inline Network::SessionSettings LoopbackSettings() {
    Network::SessionSettings settings;
    settings.localAddress = "127.0.0.1";
    settings.broadcastDestination = "127.255.255.255";
    return settings;
}

struct Event {
    std::int32_t kind = -1;
    std::int32_t key = -1;
    std::uint8_t error = 0;
    std::int32_t messageType = -1;
    Network::SocketAddress address;
    Network::SocketRecord* extra = nullptr;
    Network::Tav_Session* session = nullptr;
    std::thread::id thread;
    std::vector<std::uint8_t> frame;   // the whole frame, header included, of a FrameReceived
};

// What the session callbacks saw, in order, from whichever thread delivered it.
class EventLog {
public:
    static EventLog& Get() {
        static EventLog log;
        return log;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        events_.clear();
    }
    void Add(const Network::NetMessage& message) {
        Event event;
        event.kind = message.kind;
        event.key = message.key;
        event.error = message.error;
        event.messageType = message.messageType;
        event.address = message.address;
        event.extra = message.extra;
        event.session = message.session;
        event.thread = std::this_thread::get_id();
        if (message.frame && message.frameLength > 0) event.frame.assign(message.frame, message.frame + message.frameLength);
        std::lock_guard<std::mutex> lock(mutex_);
        events_.push_back(event);
    }
    std::vector<Event> Snapshot() {
        std::lock_guard<std::mutex> lock(mutex_);
        return events_;
    }
    // The events of one kind (and key, and session when given), in order.
    std::vector<Event> Of(std::int32_t kind, std::int32_t key = -2, const Network::Tav_Session* session = nullptr) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<Event> found;
        for (const Event& event : events_) {
            if (event.kind == kind && (key == -2 || event.key == key) && (!session || event.session == session))
                found.push_back(event);
        }
        return found;
    }
    std::size_t Count(std::int32_t kind, std::int32_t key = -2) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::size_t count = 0;
        for (const Event& event : events_) {
            if (event.kind == kind && (key == -2 || event.key == key)) ++count;
        }
        return count;
    }

private:
    std::mutex mutex_;
    std::vector<Event> events_;
};

inline bool RecordEvent(Network::NetMessage* message) {
    EventLog::Get().Add(*message);
    return true;
}

// Delivers (in the polled mode) until `done` holds or `timeoutMs` has passed.
inline bool PumpUntil(Network::Tav_Session* session, const std::function<bool()>& done, double timeoutMs = 5000) {
    const double start = Core::GetTimeMs();
    while (!done()) {
        if (Core::GetTimeMs() - start > timeoutMs) return false;
        std::int32_t delivered = 0, remaining = 0;
        if (session && session->GetDispatcher().GetMode() == Network::PolledDelivery)
            session->DeliverMessages(5, 1, delivered, remaining);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Delivers for every session given (in the polled mode) until `done` holds or `timeoutMs` has passed.
inline bool PumpAllUntil(std::initializer_list<Network::Tav_Session*> sessions, const std::function<bool()>& done,
                         double timeoutMs = 5000) {
    const double start = Core::GetTimeMs();
    while (!done()) {
        if (Core::GetTimeMs() - start > timeoutMs) return false;
        for (Network::Tav_Session* session : sessions) {
            std::int32_t delivered = 0, remaining = 0;
            session->DeliverMessages(0, 0, delivered, remaining);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A plain blocking TCP client on the loopback network; -1 when it cannot connect.
inline int ConnectLoopbackClient(int port, int* localPort = nullptr) {
    const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0) return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(handle, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(handle);
        return -1;
    }
    if (localPort) {
        sockaddr_in local{};
        socklen_t length = sizeof(local);
        getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length);
        *localPort = ntohs(local.sin_port);
    }
    return handle;
}

// Runs `body` on its own thread; a body still running after `seconds` means a deadlock, and the
// process ends with a message, since a deadlocked thread cannot be joined.
inline void RunWithWatchdog(const char* what, int seconds, const std::function<void()>& body) {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread worker([&] {
        body();
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_one();
    });
    std::unique_lock<std::mutex> lock(mutex);
    if (!finished.wait_for(lock, std::chrono::seconds(seconds), [&] { return done; })) {
        std::fprintf(stderr, "%s did not finish within %d s: deadlock\n", what, seconds);
        std::fflush(stderr);
        std::_Exit(3);
    }
    lock.unlock();
    worker.join();
}

using Bytes = std::vector<std::uint8_t>;

// Sends every byte on a connected socket of the test's own.
inline void WriteAll(int handle, const Bytes& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = send(handle, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        ASSERT_GT(sent, 0);
        done += static_cast<std::size_t>(sent);
    }
}

// Reads exactly `count` bytes, waiting at most about `seconds` for each read.
inline bool ReadExactly(int handle, std::size_t count, Bytes& out, int seconds = 10) {
    timeval timeout{};
    timeout.tv_sec = seconds;
    setsockopt(handle, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
    out.assign(count, 0);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = recv(handle, out.data() + done, count - done, 0);
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace NetTest

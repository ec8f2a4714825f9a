// Two games on the loopback network, each in its own process: a hosting peer (Tavrin_NetPeer)
// driven through its input and output, and a client game here. Discovery, the join's events, a
// synchronised object from snapshot to removal, the client's keys driving the host's object, a
// text to everyone, pings, and a level switch on both sides.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "TavNetGameSupport.h"
#include "TavNetTestSupport.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_Level.h"

namespace Tavrin::testing {
namespace {

// The peer process with a pipe to its input and one from its output.
class PeerProcess {
public:
    PeerProcess(std::uint16_t broadcastPort, const std::string& networkId) {
        int in[2], out[2];
        if (pipe(in) != 0 || pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            close(in[1]);
            close(out[0]);
            const std::string port = std::to_string(broadcastPort);
            execl(TAVRIN_NET_PEER_PATH, TAVRIN_NET_PEER_PATH, port.c_str(), networkId.c_str(), "secret", "4",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~PeerProcess() {
        Send("quit");
        if (input_ >= 0) close(input_);
        if (pid_ > 0) {
            int status = 0;
            for (int i = 0; i < 500 && waitpid(pid_, &status, WNOHANG) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        if (output_ >= 0) close(output_);
    }
    bool Started() const { return pid_ > 0; }
    void Send(const std::string& line) {
        if (input_ < 0) return;
        const std::string text = line + "\n";
        if (write(input_, text.data(), text.size()) < 0) return;
    }
    // Lines that have arrived, without waiting.
    void Poll() {
        for (;;) {
            pollfd entry{output_, POLLIN, 0};
            if (poll(&entry, 1, 0) != 1) break;
            char buffer[1024];
            const ssize_t n = read(output_, buffer, sizeof(buffer));
            if (n <= 0) break;
            pending_.append(buffer, static_cast<std::size_t>(n));
        }
        std::size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            lines.push_back(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
    }
    // The first line starting with `prefix`, taken out.
    bool Take(const std::string& prefix, std::string& line) {
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            if (it->rfind(prefix, 0) != 0) continue;
            line = *it;
            lines.erase(it);
            return true;
        }
        return false;
    }

    std::vector<std::string> lines;

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string pending_;
};

class TwoPeers : public ::testing::Test {
protected:
    void SetUp() override {
        broadcastPort_ = FreeUdpPort();
        networkId_ = "quorrin-test-" + std::to_string(getpid());
        peer_ = std::make_unique<PeerProcess>(broadcastPort_, networkId_);
        ASSERT_TRUE(peer_->Started());
        runner_ = std::make_unique<GameRunner>(NetEventGameMaker());
        runner_->RunFrame();
        game_ = &runner_->GetGameAs<NetEventGame>();
        net_ = game_->GetNetworkValue();
        ASSERT_TRUE(net_->OpenSession(false, &Game::NetworkMessageCallback, "", "", 5, 3, 60, broadcastPort_, 0));
        net_->SetNetworkId(networkId_.c_str());
        ASSERT_TRUE(WaitLine("READY", 3000));
    }
    void TearDown() override {
        if (net_) net_->NetworkShutdown();
        peer_.reset();
        runner_.reset();
    }

    // One client frame of 1/60 s game time that also lasts at least that long.
    void Frame() {
        runner_->RunFrame();
        peer_->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    bool FramesUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            if (done()) return true;
        }
        return false;
    }
    bool WaitLine(const std::string& prefix, int frames, std::string* line = nullptr) {
        std::string taken;
        const bool found = FramesUntil([&] { return peer_->Take(prefix, taken); }, frames);
        if (line) *line = taken;
        return found;
    }
    GameObject* Copy(std::size_t index) const {
        return index < net_->GetNetObjects().size() ? net_->GetNetObjects()[index].Get() : nullptr;
    }

    std::uint16_t broadcastPort_ = 0;
    std::string networkId_;
    std::unique_ptr<PeerProcess> peer_;
    std::unique_ptr<GameRunner> runner_;
    NetEventGame* game_ = nullptr;
    TavNet* net_ = nullptr;
};

TEST_F(TwoPeers, ASessionIsListedWithinAQuarterSecondOnlyUnderItsOwnIdAndGoneHalfASecondAfterItStops) {
    peer_->Send("host");
    ASSERT_TRUE(WaitLine("HOSTING", 300));
    // The first announcement goes out as hosting starts; 15 frames are a quarter of a second.
    EXPECT_TRUE(FramesUntil([&] { return game_->GetOnlineSessions().size() == 1; }, 15));
    ASSERT_EQ(game_->GetOnlineSessions().size(), 1u);
    EXPECT_EQ(game_->GetOnlineSessions()[0].GetSessionName(), "Session");
    EXPECT_TRUE(game_->GetOnlineSessions()[0].IsPasswordProtectedValue());
    // Under another id the same session is heard but not listed.
    net_->SetNetworkId("another game");
    Frame();
    EXPECT_EQ(net_->GetDiscoveredSessions().size(), 1u);
    EXPECT_TRUE(game_->GetOnlineSessions().empty());
    net_->SetNetworkId(networkId_.c_str());

    peer_->Send("stop");
    ASSERT_TRUE(WaitLine("STOPPED", 300));
    // At most one announcement was still on its way when the peer said so: 0.5 s after it, the
    // entry is gone.
    int frames = 0;
    EXPECT_TRUE(FramesUntil([&] { return ++frames, game_->GetOnlineSessions().empty(); }, 60));
    EXPECT_LE(frames, 31);
}

TEST_F(TwoPeers, AJoinedClientGetsTheObjectsFollowsThemDrivesItsOwnAndSurvivesALevelSwitch) {
    peer_->Send("host");
    ASSERT_TRUE(WaitLine("HOSTING", 300));
    ASSERT_TRUE(FramesUntil([&] { return game_->GetOnlineSessions().size() == 1; }, 120));
    peer_->Send("add 0");
    ASSERT_TRUE(WaitLine("ADDED", 300));

    // Every peer registers the same templates; a level switch empties the list.
    const auto registerBox = [&] { net_->AddBaseNetObjectValue(TAV_NEW GameObject(), "Box"); };
    registerBox();

    // The join's answers: a wrong password first, then the right one.
    const TavBroadcast session = game_->GetOnlineSessions()[0];
    EXPECT_FALSE(net_->JoinGame("Client", session.GetAddressValue(), "guess"));
    EXPECT_EQ(game_->events, (std::vector<std::string>{"4 0", "3 -2"}));
    FramesUntil([&] { return net_->GetLocalPlayerValue() == nullptr; }, 120);
    game_->events.clear();
    ASSERT_TRUE(net_->JoinGame("Client", session.GetAddressValue(), "secret"));
    const std::int32_t id = net_->GetLocalPlayerValue()->GetIdValue();
    ASSERT_GT(id, 0);
    ASSERT_TRUE(FramesUntil([&] { return net_->GetAllPlayers()->GetSize() == 2; }, 120));
    ASSERT_GE(game_->events.size(), 4u);
    EXPECT_EQ(game_->events[0], "4 0");
    EXPECT_EQ(game_->events[1], "3 0");   // an accepting answer reaches the game as 0
    EXPECT_NE(std::find(game_->events.begin(), game_->events.end(), "1"), game_->events.end());
    std::string line;
    ASSERT_TRUE(WaitLine("EVENT 2 " + std::to_string(id), 120));
    ASSERT_TRUE(WaitLine("EVENT 4 " + std::to_string(id), 120));

    // The object the host had before the join comes with the snapshot the client asks for.
    ASSERT_TRUE(FramesUntil([&] { return net_->GetNetObjects().size() == 1; }, 300));
    GameObject* copy = Copy(0);
    peer_->Send("move 100 50");
    ASSERT_TRUE(FramesUntil([&] { return copy->GetNetworkTargetPosition().x == 100.0f; }, 300));
    const float before = copy->GetPositionValue().x;
    runner_->RunFrame();
    EXPECT_FLOAT_EQ(copy->GetPositionValue().x - before, (100.0f - before) / 2.0f);

    // An object the client owns follows the client's keys on the host, only while they are held.
    peer_->Send("add " + std::to_string(id));
    ASSERT_TRUE(WaitLine("ADDED " + std::to_string(id), 300));
    ASSERT_TRUE(FramesUntil([&] { return net_->GetNetObjects().size() == 2; }, 300));
    std::vector<ReplayFrame> held;
    for (int i = 0; i < 60; ++i) held.push_back(runner_->InputFrame({kNetTestEngineKey}));
    runner_->PlayInput(held);
    EXPECT_TRUE(WaitLine("KEY 1", 60));
    FramesUntil([&] { return !game_->IsPlaying(); }, 120);
    EXPECT_TRUE(WaitLine("KEY 0", 120));

    // A text to everyone reaches the host's game; pings measure a round trip.
    ASSERT_TRUE(net_->SendTextToAll(true, "hello", false));
    EXPECT_TRUE(WaitLine("EVENT 6 " + std::to_string(id) + " hello", 300));
    peer_->Send("ping");
    ASSERT_TRUE(WaitLine("PING " + std::to_string(id), 120, &line));
    const double ping = std::stod(line.substr(line.rfind(' ') + 1));
    EXPECT_GT(ping, 0.0);
    EXPECT_LT(ping, 2000.0);

    // A removal on the host removes the copy.
    peer_->Send("remove");
    ASSERT_TRUE(WaitLine("REMOVED", 300));
    ASSERT_TRUE(FramesUntil([&] { return net_->GetNetObjects().size() == 1; }, 300));

    // The host switches level with its objects in it; the client follows, and the session goes on.
    peer_->Send("switch");
    ASSERT_TRUE(WaitLine("LEVEL Two", 300, &line));
    EXPECT_EQ(line, "LEVEL Two 0");
    ASSERT_TRUE(FramesUntil([&] { return game_->GetCurrentLevelValue()->GetNameValue() == "Two"; }, 300));
    EXPECT_TRUE(net_->GetNetObjects().empty());
    EXPECT_TRUE(net_->IsNetworkGame());
    registerBox();
    peer_->Send("add 0");
    ASSERT_TRUE(WaitLine("ADDED", 300));
    ASSERT_TRUE(FramesUntil([&] { return net_->GetNetObjects().size() == 1; }, 300));
    EXPECT_EQ(Copy(0)->GetLayerValue(), game_->GetCurrentLevelValue()->GetLayerValue(0));

    // The host ending its game ends the client's.
    game_->events.clear();
    peer_->Send("stop");
    ASSERT_TRUE(FramesUntil([&] { return !net_->IsNetworkGame(); }, 300));
    EXPECT_NE(std::find(game_->events.begin(), game_->events.end(), "8"), game_->events.end());
    EXPECT_TRUE(net_->GetNetObjects().empty());
}

}  // namespace
}  // namespace Tavrin::testing

// The host of a networked game against clients made of plain sockets: join answers, the order of
// what a joining client receives, input, pings, private texts, removals and their rights, and
// hostile clients (truncated and garbled payloads of every type, forged ids, strangers' datagrams)
// that are refused while the session goes on.
#include <gtest/gtest.h>


#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <thread>

#include "TavNetTestSupport.h"
#include "TavrinTestSupport.h"
#include "core/Core_Clock.h"
#include "input/Input_Keyboard.h"
#include "network/ConnectionStream.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"
#include "tavrin/Tavrin_ScriptClasses.h"
#include "tavrin/Tavrin_TavNet.h"
#include "tavrin/Tavrin_TavNetProtocol.h"

namespace Tavrin::testing {
namespace {

using namespace NetProtocol;

class HostTable : public GameFixture {
protected:
    void TearDown() override {
        if (net_) net_->NetworkShutdown();
        GameFixture::TearDown();
    }

    void StartHost(const std::string& password = "", std::int32_t maximumPlayers = 4) {
        net_ = GetGame().GetNetworkValue();
        ASSERT_NE(net_, nullptr);
        ASSERT_TRUE(net_->OpenSession(
            true, [this](const Core::RefPtr<NetMessage>& message) { return Record(message); }, "Session",
            password.c_str(), 5, 3, 60, FreeUdpPort(), 0));
        ASSERT_TRUE(net_->HostGame("Host", maximumPlayers, 1, 0.25f));
        hostPort_ = static_cast<std::uint16_t>(net_->GetHostAddress().GetPort());
        ASSERT_NE(hostPort_, 0);
    }

    bool Record(const Core::RefPtr<NetMessage>& message) {
        events_.push_back(message->GetType());
        if (message->GetType() == 6) {
            const auto* text = static_cast<NetTextMessage*>(message.Get());
            texts_.push_back(std::to_string(text->sender ? text->sender->GetIdValue() : -1) + ":" + text->text.c_str());
        }
        if (message->GetType() == 2) return acceptJoins_;
        return true;
    }

    // Runs host frames until `done` holds (false after `frames`).
    bool Pump(const std::function<bool()>& done, int frames = 300) {
        for (int i = 0; i < frames; ++i) {
            runner_->RunFrame();
            for (RawPeer* peer : peers_) peer->Poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    void PumpFrames(int frames) {
        Pump([] { return false; }, frames);
    }

    // A join request's payload: the password, then a player record.
    static Bytes JoinRequest(const std::string& password, const std::string& name, std::uint16_t port,
                             bool claimsHost = false) {
        Bytes request;
        PutText(request, password);
        const Bytes record = PlayerRecord(99, claimsHost, port, name);
        request.insert(request.end(), record.begin(), record.end());
        return request;
    }

    // The host's answer to a join request from `peer` on `source`, or INT_MIN when none came.
    std::int32_t Join(RawPeer& peer, const std::string& name, const std::string& password = "",
                      std::uint32_t source = INADDR_LOOPBACK, bool claimsHost = false) {
        if (!peer.Connect(hostPort_, source)) return INT_MIN;
        peers_.push_back(&peer);
        peer.SendStream(kJoinRequest, JoinRequest(password, name, peer.Port(), claimsHost));
        ReceivedFrame answer;
        if (!Pump([&] { return peer.Take(peer.Stream(), kJoinAnswer, answer); })) return INT_MIN;
        return answer.payload.size() == 4 ? GetI32(answer.payload, 0) : INT_MIN;
    }

    TavNet* net_ = nullptr;
    std::uint16_t hostPort_ = 0;
    bool acceptJoins_ = true;
    std::vector<std::int32_t> events_;
    std::vector<std::string> texts_;
    std::vector<RawPeer*> peers_;
};

TEST_F(HostTable, AnAcceptedJoinGetsItsIdThenEveryPlayerAlreadyThereAndTheHostSeesTheRequestThenTheJoin) {
    StartHost();
    events_.clear();
    RawPeer first;
    const std::int32_t firstId = Join(first, "First");
    ASSERT_GT(firstId, 0);
    EXPECT_EQ(events_, (std::vector<std::int32_t>{2, 4}));
    ReceivedFrame announcement;
    ASSERT_TRUE(Pump([&] { return first.Take(first.Stream(), kPlayerAnnouncement, announcement); }));
    // The host's own player: host flag set, its name after the 21 bytes of id, flag and address.
    EXPECT_EQ(GetI32(announcement.payload, 0), net_->GetLocalPlayerValue()->GetIdValue());
    EXPECT_EQ(announcement.payload[4], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(announcement.payload.data() + 21)), "Host");

    RawPeer second;
    const std::int32_t secondId = Join(second, "Second");
    ASSERT_GT(secondId, firstId);
    // The first client hears of the second one.
    ASSERT_TRUE(Pump([&] { return first.Take(first.Stream(), kPlayerAnnouncement, announcement); }));
    EXPECT_EQ(GetI32(announcement.payload, 0), secondId);
    EXPECT_EQ(net_->GetAllPlayers()->GetSize(), 3u);
    // The host keeps the address the connection came from, whatever the record said.
    EXPECT_EQ(net_->FindPlayer(firstId)->GetAddressValue().GetPort(), first.Port());
}

struct JoinCase {
    const char* name;
    const char* hostPassword;
    std::int32_t maximumPlayers;
    bool accept;
    const char* password;
    std::int32_t expected;   // 0: an id, 1 or more
};

class JoinAnswerTable : public HostTable, public ::testing::WithParamInterface<JoinCase> {};

TEST_P(JoinAnswerTable, AnswersTheRequestAsTheSessionAndTheGameDecide) {
    const JoinCase& c = GetParam();
    StartHost(c.hostPassword, c.maximumPlayers);
    acceptJoins_ = c.accept;
    const std::size_t before = net_->GetAllPlayers()->GetSize();
    RawPeer client;
    const std::int32_t answer = Join(client, "Client", c.password);
    if (c.expected == 0) {
        EXPECT_GT(answer, 0);
        EXPECT_EQ(net_->GetAllPlayers()->GetSize(), before + 1);
    } else {
        EXPECT_EQ(answer, c.expected);
        EXPECT_EQ(net_->GetAllPlayers()->GetSize(), before);
    }
    // Only a player's connection leaves the pending ones that the session bounds and times out; a
    // refused one is closed with its answer, so it is gone by the time the answer is read, and
    // its client reads the end of it after the answer.
    const Network::SocketRecord* connection = net_->GetSession()->FindConnection(
        Network::kServerKey, Network::SocketAddress::FromIPv4(0x7F000001u, client.Port()));
    if (c.expected == 0) {
        ASSERT_NE(connection, nullptr);
        EXPECT_TRUE(connection->IsAdmitted());
    } else {
        EXPECT_EQ(connection, nullptr);
        EXPECT_TRUE(Pump([&] { return client.IsClosed(); }));
    }
    EXPECT_TRUE(net_->IsNetworkGame());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, JoinAnswerTable,
    ::testing::Values(JoinCase{"Open", "", 4, true, "", 0}, JoinCase{"RightPassword", "secret", 4, true, "secret", 0},
                      JoinCase{"AnyPasswordWithoutOne", "", 4, true, "whatever", 0},
                      JoinCase{"WrongPassword", "secret", 4, true, "guess", kJoinWrongPassword},
                      JoinCase{"Full", "", 1, true, "", kJoinFull},
                      JoinCase{"RefusedByTheGame", "", 4, false, "", kJoinRefused}),
    [](const ::testing::TestParamInfo<JoinCase>& info) { return std::string(info.param.name); });

TEST_F(HostTable, AConnectionThatSaysAnythingButAWholeJoinFirstIsClosedUnanswered) {
    StartHost("secret");
    struct Case {
        const char* name;
        std::int32_t type;
        Bytes payload;
    };
    Bytes text;
    PutI32(text, 1);
    PutI32(text, kAllPlayersGroupId);
    PutText(text, "hello");
    const Bytes cutShort = {'s', 'e', 'c'};   // a password with no end, and no player record
    const Case cases[] = {{"a text", kText, text}, {"a join cut short", kJoinRequest, cutShort}, {"nothing", 0, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer stranger;
        ASSERT_TRUE(stranger.Connect(hostPort_));
        peers_.push_back(&stranger);
        ASSERT_TRUE(stranger.SendStream(c.type, c.payload));
        EXPECT_TRUE(Pump([&] { return stranger.IsClosed(); }));
        EXPECT_TRUE(stranger.Stream().empty());
        peers_.pop_back();
    }
    EXPECT_EQ(net_->GetAllPlayers()->GetSize(), 1u);
    // A player's connection, by contrast, stays whatever it says.
    RawPeer client;
    const std::int32_t id = Join(client, "Client", "secret");
    ASSERT_GT(id, 0);
    client.SendStream(kJoinRequest, cutShort);
    client.SendStream(0, {});
    PumpFrames(10);
    EXPECT_FALSE(client.IsClosed());
    EXPECT_NE(net_->FindPlayer(id), nullptr);
}

TEST_F(HostTable, BesideFiveHundredIdleConnectionsAndAStreamOfNewOnesAPlayerJoinsAndAWrongPasswordIsAnsweredAtOnce) {
    constexpr std::size_t kIdle = 500;
    constexpr std::size_t kStreamHeld = 100;
    if (!NetTest::RaiseDescriptorLimit(4 * (kIdle + kStreamHeld)))
        GTEST_SKIP() << "the descriptor limit cannot be raised to " << 4 * (kIdle + kStreamHeld);
    // A host of many players; its backlog, the system's largest, holds the idle connects as they come.
    StartHost("secret", 128);
    std::vector<int> idle;
    for (std::size_t i = 0; i < kIdle; ++i) {
        const int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(handle, 0);
        const sockaddr_in address = Loopback(hostPort_);
        ASSERT_EQ(connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        idle.push_back(handle);
        if (i % 50 == 0) runner_->RunFrame();
    }
    PumpFrames(10);
    NetTest::ConnectionStream stream(hostPort_, kStreamHeld);
    // Amid a thousand new connections the host has been taking in, a wrong password is answered
    // and its connection is gone with the answer; then the right one joins.
    const auto amidTheStream = [&] {
        const std::size_t before = stream.Connects();
        return Pump([&] { return stream.Connects() >= before + 1000; }, 100000);
    };
    ASSERT_TRUE(amidTheStream());
    RawPeer guess;
    EXPECT_EQ(Join(guess, "Guess", "guess"), kJoinWrongPassword);
    EXPECT_EQ(net_->GetSession()->FindConnection(Network::kServerKey,
                                                 Network::SocketAddress::FromIPv4(0x7F000001u, guess.Port())),
              nullptr);
    EXPECT_TRUE(Pump([&] { return guess.IsClosed(); }));
    ASSERT_TRUE(amidTheStream());
    RawPeer player;
    const std::int32_t id = Join(player, "Player", "secret");
    EXPECT_GT(id, 0);
    ASSERT_TRUE(amidTheStream());
    stream.Stop();
    std::printf("stream: %zu connects, %.0f a second\n", stream.Connects(), stream.PerSecond());
    RecordProperty("stream_connects_per_second", static_cast<int>(stream.PerSecond()));

    // The player is in, its connection admitted and heard.
    ASSERT_NE(net_->FindPlayer(id), nullptr);
    const Network::SocketRecord* connection = net_->GetSession()->FindConnection(
        Network::kServerKey, Network::SocketAddress::FromIPv4(0x7F000001u, player.Port()));
    ASSERT_NE(connection, nullptr);
    EXPECT_TRUE(connection->IsAdmitted());
    Bytes hello;
    PutI32(hello, id);
    PutI32(hello, kAllPlayersGroupId);
    PutText(hello, "made it");
    player.SendStream(kText, hello);
    EXPECT_TRUE(Pump([&] { return !texts_.empty(); }));
    for (int handle : idle) close(handle);
}

TEST_F(HostTable, AFloodOfWrongPasswordsFromThreeMachinesDoesNotKeepAPlayerOfAnotherFromJoining) {
    if (!NetTest::RaiseDescriptorLimit(4096)) GTEST_SKIP() << "the descriptor limit cannot be raised to 4096";
    // A host of many players; its backlog, the system's largest, takes the flood's connects as they come.
    StartHost("secret", 128);
    // Three machines each make connections as fast as they can, every one sending a whole join
    // with a wrong password at once: the host's pending places fill with requests the game has
    // not read yet, as the game reads them once a frame.
    Bytes guess;
    PutText(guess, "guess");
    const Bytes record = PlayerRecord(99, false, 0, "Guess");
    guess.insert(guess.end(), record.begin(), record.end());
    NetTest::RequestFlood flood(hostPort_, {0x7F010001u, 0x7F010002u, 0x7F010003u}, Frame(kJoinRequest, guess),
                                Network::kMaxPendingConnections);
    const auto amidTheFlood = [&] {
        const std::size_t before = flood.Requests();
        return Pump([&] { return flood.Requests() >= before + 1000; }, 100000);
    };
    // The player, from a machine of its own, joins again and again.
    constexpr int kJoins = 10;
    RawPeer players[kJoins];
    int joined = 0;
    for (int i = 0; i < kJoins; ++i) {
        ASSERT_TRUE(amidTheFlood());
        const std::int32_t id = Join(players[i], "Player", "secret");
        EXPECT_GT(id, 0) << "join " << i << " after " << flood.Requests() << " requests of the flood";
        if (id > 0) ++joined;
    }
    flood.Stop();
    std::printf("flood: %zu requests; %d of %d joins of the player accepted\n", flood.Requests(), joined, kJoins);
    RecordProperty("player_joins_accepted", joined);
    for (RawPeer& player : players) {
        const TavPlayer* found = nullptr;
        for (const auto& candidate : net_->GetAllPlayers()->GetPlayers())
            if (candidate->GetAddressValue().GetPort() == player.Port()) found = candidate.Get();
        EXPECT_NE(found, nullptr) << "port " << player.Port();
    }
}

TEST_F(HostTable, PartFramesHeldFromOneMachineKeepNoPlayerFromJoiningAndCutOffNoJoinedPlayer) {
    if (!NetTest::RaiseDescriptorLimit(4096)) GTEST_SKIP() << "the descriptor limit cannot be raised to 4096";
    StartHost("secret", 32);
    RawPeer talker;
    const std::int32_t talkerId = Join(talker, "Talker", "secret");
    ASSERT_GT(talkerId, 0);
    // One machine keeps 20 connections, each with all but the last byte of a frame of 2 or 4 MiB
    // sent: 50 MiB announced, more than the session would buffer for all its peers together, in
    // buffers whose sizes add up to that bound exactly.
    constexpr std::size_t kHolders = 20;
    constexpr std::int32_t kMiB = 1024 * 1024;
    NetTest::PartFrameHolders holders(hostPort_, 0x7F010001u, kHolders, {2 * kMiB, 2 * kMiB, 2 * kMiB, 4 * kMiB},
                                      20000);
    // What the host buffers stays within what the joins and the player's frames need, read in
    // steps of at most 256 KiB: nothing of the part frames.
    constexpr std::size_t kBufferedBound = 1024 * 1024;
    std::size_t maxBuffered = 0;
    const auto sampled = [&](const std::function<bool()>& done) {
        return [&, done] {
            maxBuffered = std::max(maxBuffered, net_->GetSession()->GetBufferedBytes());
            return done();
        };
    };
    ASSERT_TRUE(Pump(sampled([&] { return holders.Connects() >= 2 * kHolders; }), 100000));

    // A player on another machine joins again and again, while the joined one sends private texts
    // to the host growing to 64 KiB.
    constexpr int kJoins = 20;
    RawPeer players[kJoins];
    int joined = 0;
    std::size_t textBytes = 1024, textsSent = 0;
    for (int i = 0; i < kJoins; ++i) {
        const std::int32_t id = Join(players[i], "Player", "secret");
        EXPECT_GT(id, 0) << "join " << i << " after " << holders.Connects() << " part frames";
        if (id > 0) ++joined;
        if (i % 3 != 0 || textBytes > 64 * 1024) continue;
        Bytes text;
        PutI32(text, talkerId);
        PutI32(text, net_->GetLocalPlayerValue()->GetIdValue());
        PutText(text, std::string(textBytes - 1, 't'));
        ASSERT_TRUE(talker.SendStream(kPrivateText, text));
        ++textsSent;
        textBytes *= 2;
        Pump(sampled([] { return false; }), 5);
    }
    EXPECT_TRUE(Pump(sampled([&] { return texts_.size() >= textsSent; })));
    holders.Stop();
    std::printf("part frames: %zu connections, %zu ended by the host; %d of %d joins accepted; %zu of %zu texts "
                "heard; at most %zu bytes buffered\n",
                holders.Connects(), holders.EndedByServer(), joined, kJoins, texts_.size(), textsSent, maxBuffered);
    RecordProperty("player_joins_accepted", joined);
    RecordProperty("most_bytes_buffered", static_cast<int>(maxBuffered));
    EXPECT_EQ(textsSent, 7u);
    EXPECT_EQ(texts_.size(), textsSent);
    EXPECT_LE(maxBuffered, kBufferedBound);
    // The talker is still a player, on the connection it joined on.
    EXPECT_FALSE(talker.IsClosed());
    EXPECT_NE(net_->FindPlayer(talkerId), nullptr);
    EXPECT_NE(net_->GetSession()->FindConnection(Network::kServerKey,
                                                 Network::SocketAddress::FromIPv4(0x7F000001u, talker.Port())),
              nullptr);
}

TEST_F(HostTable, UnderAChurnOfWrongPasswordsFromThreeMachinesEveryJoinConnectsAndIsAnsweredWithinASecond) {
    if (!NetTest::RaiseDescriptorLimit(4096)) GTEST_SKIP() << "the descriptor limit cannot be raised to 4096";
    // A game of 8 players: the backlog does not follow the player count.
    StartHost("secret", 8);
    // Two threads a machine connect, send a whole join with a wrong password and reset, as fast as
    // the machine lets them once the host has had its share of the cores; each keeps its newest
    // few open.
    Bytes guess;
    PutText(guess, "guess");
    const Bytes record = PlayerRecord(99, false, 0, "Guess");
    guess.insert(guess.end(), record.begin(), record.end());
    constexpr std::uint32_t A = 0x7F010001u, B = 0x7F010002u, C = 0x7F010003u;
    NetTest::RequestFlood churn(hostPort_, {A, B, C, A, B, C}, Frame(kJoinRequest, guess), 4, 19);
    const auto amidTheChurn = [&] {
        const std::size_t before = churn.Requests();
        return Pump([&] { return churn.Requests() >= before + 1000; }, 100000);
    };
    // The deadline of a join. No host keeps its backlog from filling now and then under a flood at
    // the machine's highest rate, and the system would send a dropped handshake again only after
    // a second; the player's connect begins another attempt a quarter of a second on.
    constexpr double kAnswerWithinMs = 1000.0;
    constexpr int kJoins = 40;
    RawPeer players[kJoins];
    int inTime = 0;
    double slowestConnectMs = 0.0, slowestAnswerMs = 0.0;
    const double churnStart = Core::GetTimeMs();
    for (int i = 0; i < kJoins; ++i) {
        ASSERT_TRUE(amidTheChurn());
        const double start = Core::GetTimeMs();
        ASSERT_TRUE(players[i].Connect(hostPort_));
        const double connectMs = Core::GetTimeMs() - start;
        peers_.push_back(&players[i]);
        Bytes request;
        PutText(request, "secret");
        const Bytes player = PlayerRecord(99, false, players[i].Port(), "Player");
        request.insert(request.end(), player.begin(), player.end());
        ASSERT_TRUE(players[i].SendStream(kJoinRequest, request));
        ReceivedFrame answer;
        const bool answered =
            Pump([&] { return players[i].Take(players[i].Stream(), kJoinAnswer, answer); }, 100000);
        const double answerMs = Core::GetTimeMs() - start;
        slowestConnectMs = std::max(slowestConnectMs, connectMs);
        slowestAnswerMs = std::max(slowestAnswerMs, answerMs);
        const bool accepted = answered && answer.payload.size() == 4 && GetI32(answer.payload, 0) > 0;
        EXPECT_TRUE(accepted) << "join " << i;
        EXPECT_LT(answerMs, kAnswerWithinMs) << "join " << i << ": connected in " << connectMs << " ms";
        if (accepted && answerMs < kAnswerWithinMs) ++inTime;
        // Room for the next one in a game of 8.
        if (accepted) {
            players[i].Close();
            peers_.pop_back();
            ASSERT_TRUE(Pump([&] { return net_->GetAllPlayers()->GetSize() == 1; }, 100000));
        }
    }
    const double seconds = (Core::GetTimeMs() - churnStart) / 1000.0;
    churn.Stop();
    std::printf("churn: %zu wrong joins, %.0f a second; %d of %d joins answered within %.0f ms; slowest connect "
                "%.1f ms, slowest answer %.1f ms\n",
                churn.Requests(), static_cast<double>(churn.Requests()) / seconds, inTime, kJoins, kAnswerWithinMs,
                slowestConnectMs, slowestAnswerMs);
    RecordProperty("player_joins_in_time", inTime);
    RecordProperty("slowest_answer_ms", static_cast<int>(slowestAnswerMs));
}

// The tests below run twice: on a quiet machine, and beside two cores kept busy, where the host's
// game gets less of the processor. Their peers are machines of their own, on 127.1.x.y.
class HostBesideLoad : public HostTable, public ::testing::WithParamInterface<bool> {
protected:
    // The first frame of the type about player `id` that `peer` receives, waited for.
    bool TakeAbout(RawPeer& peer, std::int32_t type, std::int32_t id, ReceivedFrame& out) {
        return Pump([&] {
            while (peer.Take(peer.Stream(), type, out))
                if (out.payload.size() >= 5 && GetI32(out.payload, 0) == id) return true;
            return false;
        });
    }

    NetTest::CpuLoad load_{GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Machine, HostBesideLoad, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "BesideTwoBusyCores" : "Quiet";
                         });

TEST_P(HostBesideLoad, AJoinWhoseRecordClaimsTheHostFlagMakesNoHostAndItsLeavingEndsNoGame) {
    StartHost();
    RawPeer witness;
    const std::int32_t witnessId = Join(witness, "Witness", "", 0x7F010001u);
    ASSERT_GT(witnessId, 0);
    RawPeer claimer;
    const std::int32_t claimerId = Join(claimer, "Claimer", "", 0x7F010002u, true);
    ASSERT_GT(claimerId, witnessId);
    ASSERT_NE(net_->FindPlayer(claimerId), nullptr);
    EXPECT_FALSE(net_->FindPlayer(claimerId)->IsHostValue());
    // The other client hears of it as a plain player: the flag byte follows the 4-byte id.
    ReceivedFrame announced;
    ASSERT_TRUE(TakeAbout(witness, kPlayerAnnouncement, claimerId, announced));
    EXPECT_EQ(announced.payload[4], 0);

    claimer.Close();
    ASSERT_TRUE(Pump([&] { return net_->FindPlayer(claimerId) == nullptr; }));
    ReceivedFrame left;
    ASSERT_TRUE(TakeAbout(witness, kPlayerLeft, claimerId, left));
    EXPECT_EQ(left.payload[4], 0);
    // The host goes on hosting: its player, the other client and the next join.
    EXPECT_TRUE(net_->IsHosting());
    ASSERT_NE(net_->GetLocalPlayerValue(), nullptr);
    EXPECT_TRUE(net_->GetLocalPlayerValue()->IsHostValue());
    EXPECT_EQ(std::count(events_.begin(), events_.end(), static_cast<std::int32_t>(NetEvent::kGameEnded)), 0);
    RawPeer next;
    EXPECT_GT(Join(next, "Next", "", 0x7F010003u), claimerId);
    EXPECT_FALSE(witness.IsClosed());
    Bytes hello;
    PutI32(hello, witnessId);
    PutI32(hello, kAllPlayersGroupId);
    PutText(hello, "still here");
    ASSERT_TRUE(witness.SendStream(kText, hello));
    EXPECT_TRUE(Pump([&] { return !texts_.empty(); }));
    EXPECT_EQ(net_->GetAllPlayers()->GetSize(), 3u);
}

TEST_P(HostBesideLoad, AJoinFollowedByAHalfCloseIsAnsweredBeforeItsConnectionCloses) {
    StartHost("secret");
    RawPeer witness;
    const std::int32_t witnessId = Join(witness, "Witness", "secret", 0x7F010001u);
    ASSERT_GT(witnessId, 0);
    struct Case {
        const char* name;
        const char* password;
        bool accepted;
    };
    const Case cases[] = {{"the right password", "secret", true}, {"a wrong password", "guess", false}};
    std::uint32_t source = 0x7F010002u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawPeer peer;
        ASSERT_TRUE(peer.Connect(hostPort_, source++));
        peers_.push_back(&peer);
        ASSERT_TRUE(peer.SendStream(kJoinRequest, JoinRequest(c.password, "HalfClosed", peer.Port())));
        peer.ShutdownSending();
        ReceivedFrame answer;
        ASSERT_TRUE(Pump([&] { return peer.Take(peer.Stream(), kJoinAnswer, answer); }));
        ASSERT_EQ(answer.payload.size(), 4u);
        const std::int32_t id = GetI32(answer.payload, 0);
        if (c.accepted) {
            EXPECT_GT(id, witnessId);
            // With the answer the list of the players already there.
            ReceivedFrame host;
            EXPECT_TRUE(TakeAbout(peer, kPlayerAnnouncement, net_->GetLocalPlayerValue()->GetIdValue(), host));
            // The others hear it come, then go with its connection.
            ReceivedFrame frame;
            EXPECT_TRUE(TakeAbout(witness, kPlayerAnnouncement, id, frame));
            EXPECT_TRUE(TakeAbout(witness, kPlayerLeft, id, frame));
        } else {
            EXPECT_EQ(id, kJoinWrongPassword);
        }
        EXPECT_TRUE(Pump([&] { return peer.IsClosed(); }));
        EXPECT_TRUE(Pump([&] { return net_->GetAllPlayers()->GetSize() == 2u; }));
        peers_.pop_back();
    }
    EXPECT_TRUE(net_->IsHosting());
    EXPECT_FALSE(witness.IsClosed());
}

TEST_P(HostBesideLoad, DatagramsFromSixteenSocketsOfOneMachineCutOffNoPlayerSendingFramesOfUpToFourMiB) {
    StartHost("secret");
    RawPeer player;
    const std::int32_t playerId = Join(player, "Player", "secret", 0x7F010002u);
    ASSERT_GT(playerId, 0);
    // The largest datagram: 65,507 bytes, a frame of a type the host takes from players only.
    constexpr std::size_t kDatagramBytes = 65507;
    Bytes datagram(kDatagramBytes, 0x44);
    const Bytes header = Frame(kData, Bytes(kDatagramBytes - 8, 0));
    std::copy(header.begin(), header.begin() + 8, datagram.begin());
    NetTest::DatagramFlood flood(hostPort_, 0x7F010001u, 16, datagram);
    ASSERT_EQ(flood.Sockets(), 16u);

    // The host holds the player's buffer (a frame and a read), its frames waiting (its share, and
    // one frame past it), and the flood's datagrams: one address's share, whatever its ports.
    const std::size_t frameRoom = static_cast<std::size_t>(Network::kMaxFrameLength) + Network::kMaxStreamRead;
    const std::size_t kHeldBound = frameRoom + Network::kMaxHeldBytesPerPeer + frameRoom + Network::kMaxHeldBytesPerPeer;
    std::size_t maxHeld = 0, maxDatagrams = 0;
    const auto sampled = [&](const std::function<bool()>& done) {
        return [&, done] {
            maxHeld = std::max(maxHeld, net_->GetSession()->GetHeldBytes());
            maxDatagrams = std::max(maxDatagrams, net_->GetSession()->GetDispatcher().GetQueuedDatagramBytes());
            return done();
        };
    };
    // For 20 seconds the player sends data to everyone, each frame twice the last, from 64 KiB up
    // to the longest frame, then again from 64 KiB.
    const auto heardData = [&] { return std::count(events_.begin(), events_.end(), static_cast<std::int32_t>(NetEvent::kData)); };
    const double until = Core::GetTimeMs() + 20000.0;
    std::size_t frameBytes = 64 * 1024, sent = 0, largest = 0;
    while (Core::GetTimeMs() < until && !player.IsClosed()) {
        const std::size_t size = frameBytes - 8 - 16;
        Bytes data;
        PutI32(data, playerId);
        PutI32(data, kAllPlayersGroupId);
        PutI32(data, static_cast<std::int32_t>(sent));
        PutI32(data, static_cast<std::int32_t>(size));
        data.resize(data.size() + size, 0x64);
        ASSERT_TRUE(player.SendStream(kData, data));
        ++sent;
        largest = std::max(largest, frameBytes);
        if (!Pump(sampled([&] { return static_cast<std::size_t>(heardData()) >= sent; }), 20000)) break;
        frameBytes = frameBytes >= static_cast<std::size_t>(Network::kMaxFrameLength) ? 64 * 1024
                                                                                     : frameBytes * 2;
    }
    const std::size_t heard = static_cast<std::size_t>(heardData());
    flood.Stop();
    std::printf("%zu datagrams sent; %zu of %zu data frames heard, the largest frame %zu bytes; at most %zu bytes held, "
                "%zu of them datagrams\n",
                flood.Sent(), heard, sent, largest, maxHeld, maxDatagrams);
    RecordProperty("most_bytes_held", static_cast<int>(maxHeld));
    EXPECT_EQ(largest, static_cast<std::size_t>(Network::kMaxFrameLength));
    EXPECT_EQ(heard, sent);
    EXPECT_FALSE(player.IsClosed());
    EXPECT_NE(net_->FindPlayer(playerId), nullptr);
    EXPECT_LE(maxDatagrams, Network::kMaxHeldBytesPerPeer);
    EXPECT_LE(maxHeld, kHeldBound);
}

TEST_P(HostBesideLoad, TwoPlayersOfOneMachineSendingTheLongestFramesBothStayAndPlayersHoldingTheAdmittedRoomGetNoHonestOneClosed) {
    StartHost("secret", 16);
    const std::int32_t hostId = net_->GetLocalPlayerValue()->GetIdValue();
    // The honest player on 127.0.0.1 and two players of one machine, each with a group of its own
    // holding the host alone, to send it data.
    RawPeer honest, first, second;
    struct Sender {
        RawPeer* peer;
        std::uint32_t source;
        std::int32_t id;
    };
    Sender senders[] = {{&honest, INADDR_LOOPBACK, 0}, {&first, 0x7F010101u, 0}, {&second, 0x7F010101u, 0}};
    constexpr std::int32_t kGroup = 50;
    for (Sender& sender : senders) {
        sender.id = Join(*sender.peer, "Player", "secret", sender.source);
        ASSERT_GT(sender.id, 0);
        Bytes group;
        PutI32(group, sender.id);
        PutI32(group, kGroup);
        PutText(group, "Host alone");
        PutI32(group, hostId);
        ASSERT_TRUE(sender.peer->SendStream(kGroupCreated, group));
    }
    const auto dataFrame = [&](const Sender& sender, std::size_t frameBytes) {
        const std::size_t size = frameBytes - 8 - 16;
        Bytes data;
        PutI32(data, sender.id);
        PutI32(data, kGroup);
        PutI32(data, 0);
        PutI32(data, static_cast<std::int32_t>(size));
        data.resize(data.size() + size, 0x64);
        return Frame(kData, data);
    };
    const auto heardData = [&] {
        return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), static_cast<std::int32_t>(NetEvent::kData)));
    };

    // The two of one machine each send one of the longest frames at once: both are heard.
    constexpr std::size_t kLongest = static_cast<std::size_t>(Network::kMaxFrameLength);
    std::size_t expected = 0;
    const Bytes firstFrame = dataFrame(senders[1], kLongest), secondFrame = dataFrame(senders[2], kLongest);
    std::size_t firstAt = 0, secondAt = 0;
    expected += 2;
    ASSERT_TRUE(Pump([&] {
        firstAt = first.SendSome(firstFrame, firstAt);
        secondAt = second.SendSome(secondFrame, secondAt);
        return heardData() >= expected;
    }, 20000));

    // Six joined players of six machines each send all but the last byte of the longest frame:
    // together they hold the whole admitted room.
    constexpr std::size_t kHolders = 6;
    RawPeer holders[kHolders];
    std::size_t holderSent[kHolders] = {};
    Bytes part = Frame(kData, Bytes(kLongest - 8, 0x33));
    part.pop_back();
    for (std::size_t i = 0; i < kHolders; ++i)
        ASSERT_GT(Join(holders[i], "Holder", "secret", 0x7F010001u + static_cast<std::uint32_t>(i)), 0);
    Pump([&] {
        bool all = true;
        for (std::size_t i = 0; i < kHolders; ++i) {
            holderSent[i] = holders[i].SendSome(part, holderSent[i]);
            all = all && (holderSent[i] == part.size() || holders[i].IsClosed());
        }
        return all;
    }, 3000);
    // Each holder's buffer grows to the whole frame: 24 MiB, the whole room.
    const Network::ReceiveBudget& budget = net_->GetSession()->GetReceiveBudget();
    EXPECT_TRUE(Pump([&] { return budget.GetHeld(Network::ReceiveRoom::Admitted) >= kHolders * kLongest; }, 3000));
    const std::size_t heldByHolders = budget.GetHeld(Network::ReceiveRoom::Admitted);
    EXPECT_GE(heldByHolders, budget.GetRoom(Network::ReceiveRoom::Admitted));

    // Beside them the honest player sends frames from 1 KiB up to the longest.
    for (std::size_t frameBytes = 1024; frameBytes <= kLongest; frameBytes *= 2) {
        const Bytes frame = dataFrame(senders[0], frameBytes);
        std::size_t at = 0;
        ++expected;
        ASSERT_TRUE(Pump([&] {
            at = honest.SendSome(frame, at);
            return heardData() >= expected;
        }, 20000)) << "a frame of " << frameBytes << " bytes";
    }
    std::printf("the holders held %zu bytes of the admitted room of %zu\n", heldByHolders,
                budget.GetRoom(Network::ReceiveRoom::Admitted));
    for (const Sender& sender : senders) {
        EXPECT_FALSE(sender.peer->IsClosed()) << sender.id;
        EXPECT_NE(net_->FindPlayer(sender.id), nullptr) << sender.id;
    }
}

TEST_P(HostBesideLoad, UnderAFloodOfQueuedWrongJoinsFromOneMachineEveryJoinIsAnsweredWithinAQuarterSecond) {
    if (!NetTest::RaiseDescriptorLimit(4096)) GTEST_SKIP() << "the descriptor limit cannot be raised to 4096";
    StartHost("secret", 8);
    // One machine keeps 64 connections, each sending at once 31 whole joins of the longest length
    // with a wrong password: what the host would queue of them before it reads the first.
    Bytes guess;
    PutText(guess, std::string(kMaxPasswordBytes, 'g'));
    const Bytes record = PlayerRecord(99, false, 0, std::string(kMaxPlayerNameBytes, 'G'));
    guess.insert(guess.end(), record.begin(), record.end());
    const Bytes join = Frame(kJoinRequest, guess);
    ASSERT_EQ(join.size(), kMaxJoinRequestLength);
    Bytes joins;
    for (int i = 0; i < 31; ++i) joins.insert(joins.end(), join.begin(), join.end());
    constexpr std::uint32_t kMachine = 0x7F010001u;
    NetTest::RequestFlood flood(hostPort_, {kMachine, kMachine}, joins, Network::kMaxPendingConnections / 2, 19);
    const auto amidTheFlood = [&] {
        const std::size_t before = flood.Requests();
        return Pump([&] { return flood.Requests() >= before + 200; }, 100000);
    };
    // The deadline the game's client is far within: the host answers within a few of its frames.
    constexpr double kAnswerWithinMs = 250.0;
    constexpr int kJoins = 20;
    RawPeer players[kJoins];
    int inTime = 0;
    double slowestMs = 0.0;
    for (int i = 0; i < kJoins; ++i) {
        ASSERT_TRUE(amidTheFlood());
        ASSERT_TRUE(players[i].Connect(hostPort_));
        peers_.push_back(&players[i]);
        // From the join on: what waits before it in the host is what is measured, not the connect.
        const double start = Core::GetTimeMs();
        ASSERT_TRUE(players[i].SendStream(kJoinRequest, JoinRequest("secret", "Player", players[i].Port())));
        ReceivedFrame answer;
        const bool answered = Pump([&] { return players[i].Take(players[i].Stream(), kJoinAnswer, answer); }, 100000);
        const double answerMs = Core::GetTimeMs() - start;
        slowestMs = std::max(slowestMs, answerMs);
        const bool accepted = answered && answer.payload.size() == 4 && GetI32(answer.payload, 0) > 0;
        EXPECT_TRUE(accepted) << "join " << i;
        EXPECT_LT(answerMs, kAnswerWithinMs) << "join " << i;
        if (accepted && answerMs < kAnswerWithinMs) ++inTime;
        if (accepted) {
            players[i].Close();
            peers_.pop_back();
            ASSERT_TRUE(Pump([&] { return net_->GetAllPlayers()->GetSize() == 1; }, 100000));
        }
    }
    flood.Stop();
    std::printf("queued wrong joins: %zu connections; %d of %d joins answered within %.0f ms, the slowest in %.1f ms\n",
                flood.Requests(), inTime, kJoins, kAnswerWithinMs, slowestMs);
    RecordProperty("slowest_answer_ms", static_cast<int>(slowestMs));
}

TEST_F(HostTable, TheClientsKeysReachItsPlaybackKeyboardAndAreClearedEveryFrame) {
    StartHost();
    RawPeer client;
    const std::int32_t id = Join(client, "Client");
    ASSERT_GT(id, 0);
    TavPlayer* player = net_->FindPlayer(id);
    ASSERT_NE(player->GetKeyboard(), nullptr);
    // Key 65 pressed and triggered, and a record naming key 300 that no keyboard has.
    Bytes keys;
    PutI32(keys, id);
    keys.insert(keys.end(), {1, 1, 0, 1, 0, 0, 0, 0});
    PutI32(keys, 65);
    keys.insert(keys.end(), {1, 1, 1, 1, 1, 0, 0, 0});
    PutI32(keys, 300);
    client.SendDatagram(kKeyboard, keys, hostPort_);
    ASSERT_TRUE(Pump([&] { return player->GetKeyboard()->GetRecord(65).pressed; }));
    // The next frame resets the remote keyboards before it delivers: with no new record, nothing is down.
    runner_->RunFrame();
    EXPECT_FALSE(player->GetKeyboard()->GetRecord(65).pressed);
    // An object the client owns reads the client's keyboard on the host.
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    object->SetNetworkBaseName("Box");
    ASSERT_TRUE(layer_->AddGameObjectValue(object.Get(), true, player));
    EXPECT_EQ(object->GetNetworkKeyboardValue(), player->GetKeyboard());
    EXPECT_EQ(static_cast<TavPlayer*>(object->GetNetworkOwnerValue()), player);
}

TEST_F(HostTable, APingIsMeasuredAgainstThePingItAnswersNotOneSentJustBefore) {
    StartHost();
    RawPeer client;
    const std::int32_t id = Join(client, "Client");
    ASSERT_GT(id, 0);
    ReceivedFrame ping;
    ASSERT_TRUE(Pump([&] { return client.Take(client.Datagrams(), kPing, ping); }));
    // The client waits before it answers; the host keeps pinging every frame meanwhile.
    PumpFrames(10);
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    Bytes answer;
    PutI32(answer, id);
    client.SendDatagram(kPingAnswer, answer, hostPort_);
    TavPlayer* player = net_->FindPlayer(id);
    ASSERT_TRUE(Pump([&] { return player->GetPingTimeValue() > 0.0; }));
    // At least the 40 ms the client waited after the first ping arrived.
    EXPECT_GE(player->GetPingTimeValue(), 40.0);
}

TEST_F(HostTable, APrivateTextFromAClientReachesItsAddresseeAlone) {
    StartHost();
    RawPeer first, second;
    const std::int32_t firstId = Join(first, "First");
    const std::int32_t secondId = Join(second, "Second");
    ASSERT_GT(secondId, 0);
    const std::int32_t hostId = net_->GetLocalPlayerValue()->GetIdValue();
    Bytes toHost;
    PutI32(toHost, firstId);
    PutI32(toHost, hostId);
    PutText(toHost, "for the host");
    first.SendStream(kPrivateText, toHost);
    ASSERT_TRUE(Pump([&] { return !texts_.empty(); }));
    EXPECT_EQ(texts_, (std::vector<std::string>{std::to_string(firstId) + ":for the host"}));
    PumpFrames(10);
    ReceivedFrame text;
    EXPECT_FALSE(second.Take(second.Stream(), kText, text));

    Bytes toSecond;
    PutI32(toSecond, firstId);
    PutI32(toSecond, secondId);
    PutText(toSecond, "for the second");
    first.SendStream(kPrivateText, toSecond);
    ASSERT_TRUE(Pump([&] { return second.Take(second.Stream(), kText, text); }));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text.payload.data() + 8)), "for the second");
    EXPECT_EQ(texts_.size(), 1u);
}

TEST_F(HostTable, ATextToEveryoneReachesTheOtherClientsAndTheHostButNotItsSender) {
    StartHost();
    RawPeer first, second;
    const std::int32_t firstId = Join(first, "First");
    ASSERT_GT(Join(second, "Second"), 0);
    Bytes text;
    PutI32(text, firstId);
    PutI32(text, kAllPlayersGroupId);
    PutText(text, "to all");
    first.SendDatagram(kText, text, hostPort_);
    ReceivedFrame relayed;
    ASSERT_TRUE(Pump([&] { return second.Take(second.Stream(), kText, relayed); }));
    EXPECT_EQ(relayed.payload, text);   // relayed unchanged
    EXPECT_EQ(texts_, (std::vector<std::string>{std::to_string(firstId) + ":to all"}));
    // The sender, a member of the group, gets it back and its game ignores it.
    EXPECT_TRUE(Pump([&] { return first.Take(first.Stream(), kText, relayed); }));
}

TEST_F(HostTable, TheLayersScriptAddsACloneOfATemplateOnlyOnTheHostOfAGame) {
    lua_State* L = GetMainLuaState();
    ASSERT_NE(L, nullptr);
    RegisterFrameworkScriptClasses(L);
    LuaBinding<TavPlayer>::Register(L);
    LuaBinding<Layer>::Push(L, layer_.Get());
    lua_setglobal(L, "layer");
    Core::RefPtr<GameObject> base(TAV_NEW GameObject());
    base->SetNameValue("crate");
    net_ = GetGame().GetNetworkValue();
    ASSERT_TRUE(net_->AddBaseNetObjectValue(base.Get(), "Box"));
    // Outside a game there is nothing to add.
    EXPECT_EQ(LuaTest::RunLua(L, "assert(layer:AddNetworkGameObject('Box') == nil)"), "");
    net_->NetworkShutdown();
    StartHost();
    ASSERT_TRUE(net_->AddBaseNetObjectValue(base.Get(), "Box") || net_->FindBaseNetObject("Box"));
    RawPeer client;
    const std::int32_t id = Join(client, "Client");
    ASSERT_GT(id, 0);
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        assert(layer:AddNetworkGameObject('Nothing') == nil)
        clone = layer:AddNetworkGameObject('Box')
        assert(clone ~= nil and clone:GetName() == 'crate')
    )"),
              "");
    ASSERT_EQ(net_->GetNetObjects().size(), 1u);
    GameObject* clone = net_->GetNetObjects().front().Get();
    EXPECT_NE(clone, base.Get());
    EXPECT_EQ(clone->GetNetworkBaseName(), "Box");
    EXPECT_EQ(clone->GetNetworkIdentity()->GetOwnerId(), net_->GetLocalPlayerValue()->GetIdValue());
    // The client hears of it: layer index, base name, the record.
    ReceivedFrame created;
    ASSERT_TRUE(Pump([&] { return client.Take(client.Stream(), kObjectCreated, created); }));
    EXPECT_EQ(GetI32(created.payload, 0), static_cast<std::int32_t>(layer_->GetIndexValue()));
    EXPECT_EQ(GetI32(created.payload, 4), 3);
    EXPECT_EQ(std::string(created.payload.begin() + 8, created.payload.begin() + 11), "Box");
    lua_pushnil(L);
    lua_setglobal(L, "clone");
}

TEST_F(HostTable, TheLayersScriptAddsANetworkedObjectForTheOwnerItNames) {
    lua_State* L = GetMainLuaState();
    ASSERT_NE(L, nullptr);
    RegisterFrameworkScriptClasses(L);
    LuaBinding<TavPlayer>::Register(L);
    LuaBinding<Layer>::Push(L, layer_.Get());
    lua_setglobal(L, "layer");
    StartHost();
    RawPeer client;
    const std::int32_t id = Join(client, "Client");
    ASSERT_GT(id, 0);
    LuaBinding<TavPlayer>::Push(L, net_->FindPlayer(id));
    lua_setglobal(L, "clientPlayer");
    Core::RefPtr<GameObject> owned(TAV_NEW GameObject()), local(TAV_NEW GameObject()), stranger(TAV_NEW GameObject());
    LuaBinding<GameObject>::Push(L, owned.Get());
    lua_setglobal(L, "owned");
    LuaBinding<GameObject>::Push(L, local.Get());
    lua_setglobal(L, "local_");
    LuaBinding<GameObject>::Push(L, stranger.Get());
    lua_setglobal(L, "stranger");
    // A third argument that is no player leaves the object to the local player.
    EXPECT_EQ(LuaTest::RunLua(L, R"(
        layer:AddGameObject(owned, true, clientPlayer)
        layer:AddGameObject(local_, true)
        layer:AddGameObject(stranger, true, layer)
    )"),
              "");
    ASSERT_TRUE(owned->GetNetworkIdentity() && local->GetNetworkIdentity() && stranger->GetNetworkIdentity());
    EXPECT_EQ(owned->GetNetworkIdentity()->GetOwnerId(), id);
    EXPECT_EQ(local->GetNetworkIdentity()->GetOwnerId(), net_->GetLocalPlayerValue()->GetIdValue());
    EXPECT_EQ(stranger->GetNetworkIdentity()->GetOwnerId(), net_->GetLocalPlayerValue()->GetIdValue());
    for (const char* name : {"clientPlayer", "owned", "local_", "stranger"}) {
        lua_pushnil(L);
        lua_setglobal(L, name);
    }
}

TEST_F(HostTable, AClientRemovesOnlyTheObjectsItOwns) {
    StartHost();
    RawPeer client;
    const std::int32_t id = Join(client, "Client");
    ASSERT_GT(id, 0);
    Core::RefPtr<GameObject> hosts(TAV_NEW GameObject()), clients(TAV_NEW GameObject());
    ASSERT_TRUE(layer_->AddGameObjectValue(hosts.Get(), true, nullptr));
    ASSERT_TRUE(layer_->AddGameObjectValue(clients.Get(), true, net_->FindPlayer(id)));
    runner_->RunFrame();
    auto removal = [](const GameObject& object) {
        Bytes payload;
        PutI32(payload, object.GetNetworkIdentity()->GetOwnerId());
        PutI32(payload, object.GetNetworkIdentity()->GetObjectNumber());
        return payload;
    };
    client.SendStream(kObjectRemoved, removal(*hosts));
    client.SendStream(kObjectRemoved, removal(*clients));
    ASSERT_TRUE(Pump([&] { return clients->IsRemoved() || clients->GetLayerValue() == nullptr; }));
    PumpFrames(5);
    EXPECT_EQ(hosts->GetLayerValue(), layer_.Get());
    EXPECT_EQ(net_->GetNetObjects().size(), 1u);
    // The removal went back out to the clients.
    ReceivedFrame relayed;
    ASSERT_TRUE(client.Take(client.Stream(), kObjectRemoved, relayed));
    EXPECT_EQ(relayed.payload, removal(*clients));
}

// What a client may send, well formed; every prefix of it, every byte flipped and a forged id
// must leave the host as it was, apart from what the whole message itself does.
struct HostileFixture : HostTable {
    Bytes Valid(std::int32_t type, std::int32_t id, std::int32_t otherId) const {
        Bytes p;
        switch (type) {
        case kGroupCreated:
            PutI32(p, id);
            PutI32(p, 7);
            PutText(p, "team");
            PutI32(p, otherId);
            break;
        case kGroupDestroyed:
            PutI32(p, id);
            PutI32(p, 7);
            break;
        case kText:
        case kPrivateText:
            PutI32(p, id);
            PutI32(p, type == kText ? 1 : otherId);
            PutText(p, "hi");
            break;
        case kData:
            PutI32(p, id);
            PutI32(p, 1);
            PutI32(p, 5);
            PutI32(p, 3);
            p.insert(p.end(), {1, 2, 3});
            break;
        case kKeyboard:
            PutI32(p, id);
            p.insert(p.end(), {1, 1, 0, 1, 0, 0, 0, 0});
            PutI32(p, 70);
            break;
        case kMouse:
            PutI32(p, id);
            p.insert(p.end(), 28, 1);
            break;
        default:
            PutI32(p, id);
            break;
        }
        return p;
    }
};

TEST_F(HostileFixture, TruncatedGarbledAndForgedMessagesOfEveryTypeAreRefusedAndTheSessionGoesOn) {
    StartHost();
    RawPeer victim, attacker, stranger;
    const std::int32_t victimId = Join(victim, "Victim");
    const std::int32_t attackerId = Join(attacker, "Attacker");
    ASSERT_GT(attackerId, 0);
    ASSERT_TRUE(stranger.OpenDatagram());
    const std::size_t players = net_->GetAllPlayers()->GetSize();
    const std::size_t groups = net_->GetGroups().size();
    texts_.clear();

    for (std::int32_t type = 0; type <= 20; ++type) {
        const Bytes valid = Valid(type, attackerId, victimId);
        for (std::size_t length = 0; length < valid.size(); ++length) {
            attacker.SendStream(type, Bytes(valid.begin(), valid.begin() + static_cast<long>(length)));
            attacker.SendDatagram(type, Bytes(valid.begin(), valid.begin() + static_cast<long>(length)), hostPort_);
        }
        Bytes garbled = valid;
        for (std::uint8_t& byte : garbled) byte ^= 0xA5;
        attacker.SendStream(type, garbled);
        // The victim's id from the attacker, and the victim's id from a stranger's socket.
        attacker.SendStream(type, Valid(type, victimId, attackerId));
        attacker.SendDatagram(type, Valid(type, victimId, attackerId), hostPort_);
        stranger.SendDatagram(type, Valid(type, victimId, attackerId), hostPort_);
        PumpFrames(3);
    }
    // A frame whose length field lies about the payload ends the attacker's connection, not the host.
    Bytes lying = Frame(kText, Valid(kText, attackerId, 1));
    lying[4] = 0xFF;
    lying[5] = 0xFF;
    lying[6] = 0xFF;
    lying[7] = 0x7F;
    attacker.SendStream(lying);
    PumpFrames(20);

    EXPECT_TRUE(net_->IsNetworkGame());
    EXPECT_TRUE(texts_.empty());
    TavPlayer* victim_ = net_->FindPlayer(victimId);
    ASSERT_NE(victim_, nullptr);
    EXPECT_FALSE(victim_->GetKeyboard()->GetRecord(70).pressed);
    EXPECT_EQ(net_->FindGroup(7, victim_), nullptr);
    EXPECT_LE(net_->GetAllPlayers()->GetSize(), players);
    EXPECT_LE(net_->GetGroups().size(), groups + 1);   // the attacker's own group may exist

    // The session goes on: the victim's text still reaches the host and the other clients.
    victim.SendStream(kText, Valid(kText, victimId, 0));
    ASSERT_TRUE(Pump([&] { return !texts_.empty(); }));
    EXPECT_EQ(texts_.front(), std::to_string(victimId) + ":hi");
}

TEST_F(HostileFixture, GroupsAClientAnnouncesAreBounded) {
    StartHost();
    RawPeer client;
    const std::int32_t id = Join(client, "Client");
    ASSERT_GT(id, 0);
    const std::size_t before = net_->GetGroups().size();
    for (std::int32_t group = 100; group < 100 + 3 * static_cast<std::int32_t>(kMaxGroupsPerPlayer); ++group) {
        Bytes p;
        PutI32(p, id);
        PutI32(p, group);
        PutText(p, "g");
        PutI32(p, id);
        client.SendStream(kGroupCreated, p);
    }
    // The first ones are taken as they come (on a busy machine over more frames than a quiet one
    // needs); the rest, queued behind them on the same stream, are refused.
    ASSERT_TRUE(Pump([&] { return net_->GetGroups().size() >= before + kMaxGroupsPerPlayer; }));
    PumpFrames(60);
    EXPECT_EQ(net_->GetGroups().size(), before + kMaxGroupsPerPlayer);
    // They go with their owner.
    client.Close();
    ASSERT_TRUE(Pump([&] { return net_->FindPlayer(id) == nullptr; }));
    EXPECT_EQ(net_->GetGroups().size(), before);
}

}  // namespace
}  // namespace Tavrin::testing

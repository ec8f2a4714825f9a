// A client of a networked game against a host made of plain sockets: the join with its answers
// and its time limit, the events of an accepted join, copies made from snapshots, their states,
// removals, texts, and hostile traffic (messages from strangers, truncated and garbled payloads
// of every type, unknown classes, foreign layer indices) that changes nothing and ends nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <functional>
#include <thread>

#include "TavNetTestSupport.h"
#include "TavrinTestSupport.h"
#include "core/Core_File.h"
#include "tavrin/Tavrin_NetworkFile.h"
#include "tavrin/Tavrin_TavNet.h"
#include "tavrin/Tavrin_TavNetProtocol.h"

namespace Tavrin::testing {
namespace {

using namespace NetProtocol;

// Both ids are positive, since a join is answered with the client's id or with a negative refusal
// code. The host's id is also the owner half of the object identities that the helpers below
// write.
constexpr std::int32_t kHostId = 1;
constexpr std::int32_t kClientId = 5;

// The client under test is a real TavNet inside the fixture's game, driven frame by frame; the
// host is a RawPeer that the tests script by hand. Messages the client reports land in events_ as
// short strings. A test first joins, then sends payloads from the helpers and pumps frames until
// their effect shows.
class ClientTable : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        net_ = GetGame().GetNetworkValue();
        // The callback captures the fixture, so the session must be shut down before the fixture
        // is gone, which TearDown sees to.
        ASSERT_TRUE(net_->OpenSession(
            false, [this](const Core::RefPtr<NetMessage>& message) { return Record(message); }, "", "", 5, 3, 60,
            FreeUdpPort(), 0));
        ASSERT_TRUE(host_.Listen());
        base_ = TAV_NEW GameObject();
        ASSERT_TRUE(net_->AddBaseNetObjectValue(base_.Get(), "Box"));
    }
    void TearDown() override {
        // A test that stops at a failed assertion may leave the thread running; destroying a
        // joinable std::thread would terminate the program, and the thread still uses host_.
        if (responder_.joinable()) responder_.join();
        net_->NetworkShutdown();
        base_.Release();
        GameFixture::TearDown();
    }

    // Turns a message into its type number, with the leading number of the data for type 3 and the
    // text for type 6: an accepted join gives "3:5", a wrong password "3:-2", a text "6:hello".
    bool Record(const Core::RefPtr<NetMessage>& message) {
        std::string entry = std::to_string(message->GetType());
        if (message->GetType() == 3) entry += ":" + std::to_string(GetI32(Bytes(static_cast<NetDataMessage*>(message.Get())->data,
                                                                             static_cast<NetDataMessage*>(message.Get())->data + 4), 0));
        if (message->GetType() == 6) entry += ":" + std::string(static_cast<NetTextMessage*>(message.Get())->text.c_str());
        events_.push_back(entry);
        return true;
    }

    // The raw host answers the join from another thread, since the join waits for it.
    void Answer(std::int32_t answer, bool silent = false) {
        // Captures the arguments by value, as Answer returns while the thread still runs. The
        // thread must be joined before the test polls host_ itself or calls Answer again.
        responder_ = std::thread([this, answer, silent] {
            if (!host_.Accept(5000)) return;
            // Waits for the join request, about a second at most (500 rounds of 2 ms), so that the
            // answer does not come before it.
            for (int i = 0; i < 500 && host_.Stream().empty(); ++i) {
                host_.Poll();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (silent) return;
            Bytes payload;
            PutI32(payload, answer);
            host_.SendStream(kJoinAnswer, payload);
            if (answer > 0) host_.SendStream(kPlayerAnnouncement, PlayerRecord(kHostId, true, host_.Port(), "Host"));
        });
    }

    Network::SocketAddress HostAddress() const { return Network::SocketAddress("127.0.0.1", host_.Port()); }

    bool JoinAccepted() {
        Answer(kClientId);
        const bool joined = net_->JoinGame("Client", HostAddress(), "");
        responder_.join();
        return joined;
    }

    // Runs a frame, reads what reached the host, then tests the condition, so at least one frame
    // passes even if it already holds. With 300 frames and 2 ms pauses it waits at least 0.6 s
    // before it gives up with false.
    bool Pump(const std::function<bool()>& done, int frames = 300) {
        for (int i = 0; i < frames; ++i) {
            runner_->RunFrame();
            host_.Poll();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The condition is never met, so all the frames run; for checks that nothing happens, where
    // there is no event to wait for.
    void PumpFrames(int frames) {
        Pump([] { return false; }, frames);
    }

    // One entry of messages 7 and 13: layer index, base name, the object's network record.
    Bytes Entry(std::int32_t layerIndex, const char* baseName, std::int32_t number, float x, float y) {
        // A throwaway object, made so that the real NetworkSave writes the record with this
        // identity and position instead of the test spelling out its bytes.
        Core::RefPtr<GameObject> object(TAV_NEW GameObject());
        object->SetNetworkIdentity(TAV_NEW NetObjectID(kHostId, number));
        object->SetPositionValue(Math::Vector2D(x, y));
        NetworkFile file;
        file.WriteI32(layerIndex);
        WriteNetworkString(file, baseName);
        object->NetworkSave(file);
        return Bytes(file.GetData(), file.GetData() + file.GetSize());
    }
    Bytes Snapshot(const std::vector<Bytes>& entries) {
        Bytes payload;
        PutI32(payload, static_cast<std::int32_t>(entries.size()));
        for (const Bytes& entry : entries) payload.insert(payload.end(), entry.begin(), entry.end());
        return payload;
    }
    // The object has no identity here; owner id and number are written by hand ahead of its sync
    // data, and have to match an Entry's for the state to find its copy.
    Bytes State(std::int32_t number, float x, float y) {
        Core::RefPtr<GameObject> object(TAV_NEW GameObject());
        object->SetPositionValue(Math::Vector2D(x, y));
        NetworkFile file;
        file.WriteI32(1);
        file.WriteI32(kHostId);
        file.WriteI32(number);
        object->NetworkSyncSend(file);
        return Bytes(file.GetData(), file.GetData() + file.GetSize());
    }

    TavNet* net_ = nullptr;
    RawPeer host_;
    std::thread responder_;
    Core::RefPtr<GameObject> base_;
    std::vector<std::string> events_;
};

TEST_F(ClientTable, AnAcceptedJoinReportsTheOwnPlayerTheAnswerTheConnectionAndTheHost) {
    ASSERT_TRUE(JoinAccepted());
    // The host's record is a message of its own after the answer, so JoinGame may return before it
    // is in; the two players are this client and the host.
    ASSERT_TRUE(Pump([&] { return net_->GetAllPlayers()->GetSize() == 2; }));
    // The own player, the answer, then the connection; the host's player may come with the answer.
    ASSERT_EQ(events_.size(), 4u);
    EXPECT_EQ(events_[0], "4");
    EXPECT_EQ(events_[1], "3:" + std::to_string(kClientId));
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "4"), 2);
    EXPECT_EQ(std::count(events_.begin(), events_.end(), "1"), 1);
    EXPECT_EQ(net_->GetLocalPlayerValue()->GetIdValue(), kClientId);
    EXPECT_TRUE(net_->IsNetworkGame());
}

TEST_F(ClientTable, ARefusedJoinFailsWithTheHostsCode) {
    Answer(kJoinWrongPassword);
    EXPECT_FALSE(net_->JoinGame("Client", HostAddress(), "guess"));
    responder_.join();
    // The own player is reported before the answer, so "4" appears even in a refused join; no "1"
    // follows.
    EXPECT_EQ(events_, (std::vector<std::string>{"4", "3:-2"}));
    EXPECT_FALSE(net_->IsNetworkGame());
}

TEST_F(ClientTable, AHostThatNeverAnswersDoesNotHoldTheJoinForever) {
    // The thread takes the connection and waits for the request, then falls silent without
    // closing: JoinGame has to end by its own time limit.
    Answer(0, true);
    EXPECT_FALSE(net_->JoinGame("Client", HostAddress(), ""));
    responder_.join();
    EXPECT_EQ(net_->GetLocalPlayerValue(), nullptr);
    EXPECT_FALSE(net_->IsNetworkGame());
}

TEST_F(ClientTable, CopiesComeWithTheSnapshotFollowTheStatesHalfWayAndGoWithTheirRemoval) {
    ASSERT_TRUE(JoinAccepted());
    // A state and a creation before the snapshot are ignored.
    host_.SendStream(kObjectCreated, Entry(0, "Box", 1, 0, 0));
    PumpFrames(5);
    EXPECT_TRUE(net_->GetNetObjects().empty());

    host_.SendStream(kSnapshot, Snapshot({Entry(0, "Box", 2, 0, 0)}));
    ASSERT_TRUE(Pump([&] { return net_->GetNetObjects().size() == 1; }));
    GameObject* copy = net_->GetNetObjects().front().Get();
    EXPECT_EQ(copy->GetLayerValue(), layer_.Get());
    runner_->RunFrame();   // the first state places the copy; the next ones are approached half-way
    host_.SendDatagram(kObjectState, State(2, 0, 0), 0);
    const std::uint16_t clientPort = static_cast<std::uint16_t>(net_->GetLocalPlayerValue()->GetAddressValue().GetPort());
    host_.SendDatagram(kObjectState, State(2, 0, 0), clientPort);
    ASSERT_TRUE(Pump([&] { return copy->GetNetworkTargetPosition().x == 0.0f; }));
    host_.SendDatagram(kObjectState, State(2, 80, 40), clientPort);
    ASSERT_TRUE(Pump([&] { return copy->GetNetworkTargetPosition().x == 80.0f; }, 300));
    // Each frame moves half of what is left: 80 -> 40, 60, 70 ...
    const float before = copy->GetPositionValue().x;
    // Pump may already have moved the copy on the way, so the step is measured from where it
    // stands: from 40 this frame must add (80 - 40) / 2 = 20.
    runner_->RunFrame();
    const float after = copy->GetPositionValue().x;
    EXPECT_FLOAT_EQ(after - before, (80.0f - before) / 2.0f);

    Bytes removal;
    PutI32(removal, kHostId);
    PutI32(removal, 2);
    host_.SendStream(kObjectRemoved, removal);
    ASSERT_TRUE(Pump([&] { return net_->GetNetObjects().empty(); }));
    runner_->RunFrame();
    EXPECT_EQ(layer_->GetGameObjectsCount(), 0);
}

TEST_F(ClientTable, SnapshotEntriesWithUnknownBasesOrForeignLayersAddNothing) {
    ASSERT_TRUE(JoinAccepted());
    // Layers 7 and -1 do not exist here, but their entries are complete, so the read goes on past
    // them to number 5. "Nothing" then ends it, and number 7 is lost though its entry is valid.
    host_.SendStream(kSnapshot, Snapshot({Entry(7, "Box", 3, 0, 0), Entry(-1, "Box", 4, 0, 0), Entry(0, "Box", 5, 0, 0),
                                          Entry(0, "Nothing", 6, 0, 0), Entry(0, "Box", 7, 0, 0)}));
    // Waits for the flag, not for a count of objects: a snapshot whose read stopped half-way still
    // counts as received.
    ASSERT_TRUE(Pump([&] { return net_->GetLocalPlayerValue()->HasSnapshot(); }));
    // The unknown base stops the read: its record has no length to skip it by.
    ASSERT_EQ(net_->GetNetObjects().size(), 1u);
    EXPECT_EQ(net_->GetNetObjects().front()->GetNetworkIdentity()->GetObjectNumber(), 5);
}

TEST_F(ClientTable, AnObjectStreamNamingAClassThatIsNoGameObjectMakesNothing) {
    for (const char* name : {"Tavrin::Layer", "Tavrin::NoSuchClass", ""}) {
        NetworkFile file;
        file.WriteU8(1);
        WriteNetworkString(file, name);
        NetworkFile in(file.GetData(), file.GetSize());
        EXPECT_EQ(in.ReadObject(), nullptr) << name;
        EXPECT_TRUE(in.Fail()) << name;
    }
    // The counterpart: a real GameObject comes through ReadObject with its name, so the refusals
    // above are not just a reader that fails on everything.
    NetworkFile file;
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    object->SetNameValue("crate");
    file.WriteNetworkObject(object.Get());
    NetworkFile in(file.GetData(), file.GetSize());
    Core::RefPtr<Core::Object> read(in.ReadObject());
    ASSERT_NE(dynamic_cast<GameObject*>(read.Get()), nullptr);
    EXPECT_EQ(static_cast<GameObject*>(read.Get())->GetNameValue(), "crate");
}

TEST_F(ClientTable, TheHostsMessagesFromAnyoneElseAndMalformedOnesFromTheHostChangeNothing) {
    ASSERT_TRUE(JoinAccepted());
    host_.SendStream(kSnapshot, Snapshot({Entry(0, "Box", 2, 10, 10)}));
    ASSERT_TRUE(Pump([&] { return net_->GetNetObjects().size() == 1; }));
    GameObject* copy = net_->GetNetObjects().front().Get();
    runner_->RunFrame();
    events_.clear();
    const std::uint16_t clientPort = static_cast<std::uint16_t>(net_->GetLocalPlayerValue()->GetAddressValue().GetPort());

    // Indexed by message type, 0 to 19; types without a line below keep an empty payload. Several
    // would leave a visible mark if accepted: a player 9, an object 8 or 9, a position of 500, an
    // own id of 77.
    std::vector<Bytes> valid(20);
    valid[kPlayerAnnouncement] = PlayerRecord(9, false, 4000, "Ghost");
    valid[kPlayerLeft] = PlayerRecord(kHostId, true, host_.Port(), "Host");
    valid[kObjectCreated] = Entry(0, "Box", 8, 0, 0);
    PutI32(valid[kObjectRemoved], kHostId);
    PutI32(valid[kObjectRemoved], 2);
    valid[kObjectState] = State(2, 500, 500);
    PutI32(valid[kText], kHostId);
    PutI32(valid[kText], 1);
    PutText(valid[kText], "hello");
    PutText(valid[kCurrentLevel], "Elsewhere");
    valid[kSnapshot] = Snapshot({Entry(0, "Box", 9, 0, 0)});
    PutI32(valid[kPing], kHostId);
    PutI32(valid[kJoinAnswer], 77);

    // A stranger's datagrams with every type, whole.
    RawPeer stranger;
    ASSERT_TRUE(stranger.OpenDatagram());
    for (std::int32_t type = 0; type < 20; ++type) stranger.SendDatagram(type, valid[type], clientPort);
    // The host's own, cut short at every length and garbled.
    for (std::int32_t type = 0; type < 20; ++type) {
        // Stops short of the full length, since the host's whole message would rightly be obeyed.
        // An empty payload gives no round here. Each cut is sent both ways, by stream and by
        // datagram.
        for (std::size_t length = 0; length < valid[type].size(); ++length) {
            host_.SendStream(type, Bytes(valid[type].begin(), valid[type].begin() + static_cast<long>(length)));
            host_.SendDatagram(type, Bytes(valid[type].begin(), valid[type].begin() + static_cast<long>(length)), clientPort);
        }
        Bytes garbled = valid[type];
        for (std::size_t i = 0; i < garbled.size(); i += 3) garbled[i] ^= 0x5A;
        if (type != kPlayerLeft && type != kSnapshot && type != kObjectRemoved) host_.SendDatagram(type, garbled, clientPort);
        PumpFrames(2);
    }
    PumpFrames(10);
    EXPECT_TRUE(net_->IsNetworkGame());
    EXPECT_EQ(net_->GetLocalPlayerValue()->GetIdValue(), kClientId);
    EXPECT_EQ(net_->FindPlayer(9), nullptr);
    ASSERT_EQ(net_->GetNetObjects().size(), 1u);
    EXPECT_EQ(net_->GetNetObjects().front().Get(), copy);
    EXPECT_NE(copy->GetNetworkTargetPosition().x, 500.0f);
    // rfind with start 0 can match at the front alone, so this says that no event is a text,
    // whatever follows the 6.
    for (const std::string& event : events_) EXPECT_EQ(event.rfind("6", 0), std::string::npos) << event;
    // No ping from a stranger was answered.
    ReceivedFrame answer;
    host_.Poll();
    EXPECT_FALSE(stranger.Take(stranger.Datagrams(), kPingAnswer, answer));

    // And the session goes on: the host's text and its ping get through.
    host_.SendStream(kText, valid[kText]);
    ASSERT_TRUE(Pump([&] { return !events_.empty() && events_.back() == "6:hello"; }));
    host_.SendDatagram(kPing, valid[kPing], clientPort);
    ASSERT_TRUE(Pump([&] { return host_.Take(host_.Datagrams(), kPingAnswer, answer); }));
    EXPECT_EQ(GetI32(answer.payload, 0), kClientId);
}

TEST_F(ClientTable, AnotherPlayersRecordWithTheHostFlagMakesNoHostAndTheHostsLeavingCountsOnlyOnItsConnection) {
    ASSERT_TRUE(JoinAccepted());
    ASSERT_TRUE(Pump([&] { return net_->GetAllPlayers()->GetSize() == 2; }));
    // A player whose record claims the flag, as a host that passed a peer's record on would send.
    constexpr std::int32_t kClaimerId = 7;
    host_.SendStream(kPlayerAnnouncement, PlayerRecord(kClaimerId, true, 4000, "Claimer"));
    ASSERT_TRUE(Pump([&] { return net_->FindPlayer(kClaimerId) != nullptr; }));
    EXPECT_FALSE(net_->FindPlayer(kClaimerId)->IsHostValue());
    EXPECT_TRUE(net_->FindPlayer(kHostId)->IsHostValue());
    events_.clear();
    // It leaves, its record flagged again; then "the host left" comes as a datagram, and names
    // this client itself.
    const std::uint16_t clientPort = static_cast<std::uint16_t>(net_->GetLocalPlayerValue()->GetAddressValue().GetPort());
    host_.SendStream(kPlayerLeft, PlayerRecord(kClaimerId, true, 4000, "Claimer"));
    host_.SendDatagram(kPlayerLeft, PlayerRecord(kHostId, true, host_.Port(), "Host"), clientPort);
    host_.SendStream(kPlayerLeft, PlayerRecord(kClientId, true, clientPort, "Client"));
    ASSERT_TRUE(Pump([&] { return net_->FindPlayer(kClaimerId) == nullptr; }));
    // The message about this client was sent after the claimer's, so the wait above may end before
    // it is handled; the extra frames give it and the datagram time to take effect.
    PumpFrames(10);
    // The single "5" is the claimer's leaving. Another "5", or the "8" that ends a game, would
    // mean that one of the other two messages was obeyed.
    EXPECT_EQ(events_, (std::vector<std::string>{"5"}));
    EXPECT_TRUE(net_->IsNetworkGame());
    EXPECT_EQ(net_->GetAllPlayers()->GetSize(), 2u);
}

TEST_F(ClientTable, TheHostLeavingEndsTheGame) {
    ASSERT_TRUE(JoinAccepted());
    ASSERT_TRUE(Pump([&] { return net_->GetAllPlayers()->GetSize() == 2; }));
    events_.clear();
    host_.SendStream(kPlayerLeft, PlayerRecord(kHostId, true, host_.Port(), "Host"));
    ASSERT_TRUE(Pump([&] { return !net_->IsNetworkGame(); }));
    // "5" reports the host as a leaving player, then "8" the end of the game; the list is emptied
    // too, this client's own player included.
    EXPECT_EQ(events_, (std::vector<std::string>{"5", "8"}));
    EXPECT_EQ(net_->GetAllPlayers()->GetSize(), 0u);
}

}  // namespace
}  // namespace Tavrin::testing

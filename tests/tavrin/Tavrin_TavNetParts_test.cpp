// The parts of the networked game that need no peer: player and session records with every
// truncation, network strings, groups, the discovered list and its ageing, the game's list of
// online sessions, and the script methods of the network classes and of the game.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "TavNetTestSupport.h"
#include "TavrinTestSupport.h"
#include "script/Lua_ScriptEngine.h"
#include "script/Lua_TestSupport.h"
#include "tavrin/Tavrin_NetworkFile.h"
#include "tavrin/Tavrin_ScriptFaces.h"
#include "tavrin/Tavrin_TavNet.h"

namespace Tavrin::testing {
namespace {

// Unpack has to read and check the whole record before it stores anything. If it stored fields as
// it went, a cut late in the record would already have replaced the name or the id.
TEST(NetworkRecords, APlayerRecordRoundTripsAndEveryTruncationFailsWithoutChange) {
    TavPlayer player("Alice", true, false, Network::SocketAddress("127.0.0.1", 4567));
    player.SetIdValue(12);
    NetworkFile file;
    player.Pack(file);
    // The name adds just its five characters, so whatever marks its end or length is already
    // counted in the fixed size.
    ASSERT_EQ(file.GetSize(), kPlayerRecordFixedSize + 5);
    const Bytes bytes(file.GetData(), file.GetData() + file.GetSize());
    // Comparing with the expected bytes pins the layout itself. A round trip alone would still
    // pass if Pack and Unpack made the same mistake.
    EXPECT_EQ(bytes, PlayerRecord(12, false, 4567, "Alice"));
    // Lengths run from 0, an empty file, to one byte short of the whole record. Each pass starts
    // from a fresh player, so a change made by one cut cannot be hidden by the next.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        TavPlayer read("Before", false, false, Network::SocketAddress());
        NetworkFile in(bytes.data(), length);
        EXPECT_FALSE(read.Unpack(in)) << length;
        EXPECT_EQ(read.GetNameValue(), "Before");
        EXPECT_EQ(read.GetIdValue(), 0);
    }
    TavPlayer read;
    NetworkFile in(bytes.data(), bytes.size());
    ASSERT_TRUE(read.Unpack(in));
    EXPECT_EQ(read.GetIdValue(), 12);
    EXPECT_EQ(read.GetNameValue(), "Alice");
    EXPECT_EQ(read.GetAddressValue().GetPort(), 4567);
    EXPECT_EQ(read.GetAddressValue().GetText(), "127.0.0.1");
    EXPECT_FALSE(read.IsLocalValue());   // never local from a record
}

TEST(NetworkRecords, ASessionRecordIsTakenOnlyWhole) {
    const std::vector<std::uint8_t> record = TavBroadcast::BuildRecord(Network::SocketAddress("127.0.0.1", 3456), 6, 2,
                                                                         true, "Castle", "quorrin");
    // 29 fixed bytes, "Castle\0", "quorrin\0".
    ASSERT_EQ(record.size(), 31u + 6u + 7u);
    // The socket address first: family 2 lowest byte first, port 3456 = 0x0D80 and 127.0.0.1 in
    // network order, eight zero bytes.
    const std::vector<std::uint8_t> address(record.begin(), record.begin() + 16);
    EXPECT_EQ(address, (std::vector<std::uint8_t>{2, 0, 0x0D, 0x80, 127, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    // The longest cut, 43 bytes, lacks only the last terminator and must still be refused.
    for (std::size_t length = 0; length < record.size(); ++length) {
        TavBroadcast session;
        EXPECT_FALSE(session.ParseRecord(record.data(), length)) << length;
    }
    TavBroadcast session;
    ASSERT_TRUE(session.ParseRecord(record.data(), record.size()));
    EXPECT_EQ(session.GetSessionName(), "Castle");
    EXPECT_EQ(session.GetNetworkId(), "quorrin");
    EXPECT_EQ(session.GetMaximumPlayers(), 6);
    EXPECT_EQ(session.GetPlayersCount(), 2);
    EXPECT_TRUE(session.IsPasswordProtectedValue());
    EXPECT_EQ(session.GetAddressValue().GetPort(), 3456);
    // A name length that does not match where the name ends.
    std::vector<std::uint8_t> lying = record;
    // The value 200 is larger than the whole 44-byte record, so a parser that believed it would
    // read past the end. The index depends on the fixed layout and has to move if a field before
    // it changes size.
    lying[25] = 200;
    EXPECT_FALSE(session.ParseRecord(lying.data(), lying.size()));
    // The network id's terminator missing.
    std::vector<std::uint8_t> open(record.begin(), record.end() - 1);
    // Putting a letter in place of the zero keeps the length at 44, so the refusal comes from the
    // unterminated string and not from a short record.
    open.push_back('x');
    EXPECT_FALSE(session.ParseRecord(open.data(), open.size()));
}

TEST(NetworkRecords, NetworkStringsKeepTheTargetForAnEmptyOneAndRefuseBadCounts) {
    NetworkFile file;
    WriteNetworkString(file, "");
    WriteNetworkString(file, "abc");
    NetworkFile in(file.GetData(), file.GetSize());
    Core::String target = "kept";
    // An empty string still takes its own place in the file, which is why the next read finds
    // "abc". A caller that wants an empty result must clear the target itself before reading.
    ASSERT_TRUE(ReadNetworkString(in, target));
    EXPECT_EQ(target, "kept");
    ASSERT_TRUE(ReadNetworkString(in, target));
    EXPECT_EQ(target, "abc");
    // Three bytes follow the count. So -1 is negative, 4 is one more than is there, and 1 << 30
    // would ask for about a gigabyte if it were used before being compared with what is left.
    for (std::int32_t count : {-1, 4, 1 << 30}) {
        Bytes bytes;
        PutI32(bytes, count);
        bytes.insert(bytes.end(), {'x', 'y', 'z'});
        NetworkFile bad(bytes.data(), bytes.size());
        Core::String value = "same";
        EXPECT_FALSE(ReadNetworkString(bad, value)) << count;
        EXPECT_TRUE(bad.Fail());
        EXPECT_EQ(value, "same");
    }
}

// The game's callback and its hooks know the events by these numbers.
TEST(NetworkEvents, KeepTheirNumbers) {
    struct Row {
        NetEvent event;
        std::int32_t number;
    };
    // The numbers are written out and not taken from the enum, so inserting or reordering an event
    // fails here.
    const Row rows[] = {
        {NetEvent::kHostingStarted, 0}, {NetEvent::kJoined, 1},       {NetEvent::kJoinRequest, 2},
        {NetEvent::kJoinAnswer, 3},     {NetEvent::kPlayerJoined, 4}, {NetEvent::kPlayerLeft, 5},
        {NetEvent::kText, 6},           {NetEvent::kData, 7},         {NetEvent::kGameEnded, 8},
    };
    for (const Row& row : rows) {
        const Core::RefPtr<NetMessage> message(TAV_NEW NetSessionMessage(row.event, Network::SocketAddress()));
        EXPECT_EQ(message->GetType(), row.number);
        EXPECT_EQ(message->GetEvent(), row.event);
    }
    // A text message is given no event by its creator, yet must carry the same number as kText.
    const Core::RefPtr<NetMessage> text(TAV_NEW NetTextMessage("hi", nullptr));
    EXPECT_EQ(text->GetType(), 6);
}

TEST(NetworkGroups, KeepPlayersSortedByIdAndTakeEachIdOnce) {
    Core::RefPtr<TavGroup> group(TAV_NEW TavGroup("team", nullptr));
    Core::RefPtr<TavPlayer> a(TAV_NEW TavPlayer("a", false, false, {})), b(TAV_NEW TavPlayer("b", false, false, {})),
        twin(TAV_NEW TavPlayer("b", false, false, {}));
    a->SetIdValue(5);
    b->SetIdValue(2);
    // The twin shares its name with b and differs only by id, which shows that duplicates are
    // judged by id and not by name.
    twin->SetIdValue(9);
    EXPECT_TRUE(group->AddPlayerValue(a.Get()));
    EXPECT_TRUE(group->AddPlayerValue(b.Get()));
    EXPECT_FALSE(group->AddPlayerValue(b.Get()));
    EXPECT_FALSE(group->AddPlayerValue(nullptr));
    EXPECT_TRUE(group->AddPlayerValue(twin.Get()));
    ASSERT_EQ(group->GetSize(), 3u);
    // Ids added in the order 5, 2, 9 are held as 2, 5, 9.
    EXPECT_EQ(group->GetPlayers()[0]->GetIdValue(), 2);
    EXPECT_EQ(group->GetPlayers()[1]->GetIdValue(), 5);
    // A name removes only its first member.
    EXPECT_TRUE(group->RemovePlayerByName("b"));
    EXPECT_EQ(group->FindPlayerByName("b"), twin.Get());
    EXPECT_FALSE(group->RemovePlayerById(2));
}

using NetworkGame = GameFixture;

TEST_F(NetworkGame, TheDiscoveredListReplacesByAddressAgesAndTheGameListsOnlyItsOwnId) {
    TavNet* net = GetGame().GetNetworkValue();
    auto session = [](int port, const char* id, int players) {
        const std::vector<std::uint8_t> record =
            TavBroadcast::BuildRecord(Network::SocketAddress("127.0.0.1", port), 4, players, false, "S", id);
        TavBroadcast parsed;
        parsed.ParseRecord(record.data(), record.size());
        return parsed;
    };
    // The refresh below compares each session's id with this one, so it has to be set first.
    net->SetNetworkId("mine");
    net->AddDiscoveredSession(session(4000, "mine", 1));
    // Without this step the age would be zero anyway, and the check after the second addition
    // would prove nothing.
    net->AgeDiscoveredSessions(0.3f);
    net->AddDiscoveredSession(session(4000, "mine", 2));   // heard again: newer values, age 0
    net->AddDiscoveredSession(session(4001, "theirs", 1));
    // Three additions leave two entries: port 4000 was replaced in its place at the front, and the
    // same host with port 4001 counts as another address.
    ASSERT_EQ(net->GetDiscoveredSessions().size(), 2u);
    EXPECT_EQ(net->GetDiscoveredSessions()[0].GetPlayersCount(), 2);
    EXPECT_EQ(net->GetDiscoveredSessions()[0].GetAge(), 0.0f);
    // The session of "theirs" stays in the discovered list and is left out only of the game's own
    // list.
    GetGame().RefreshOnlineSessions();
    ASSERT_EQ(GetGame().GetOnlineSessions().size(), 1u);
    EXPECT_EQ(GetGame().GetOnlineSessions()[0].GetAddressValue().GetPort(), 4000);
    // Ages are now 0.49, just under the limit. Had the repeated session kept its earlier 0.3, it
    // would be at 0.79 and gone.
    net->AgeDiscoveredSessions(0.49f);
    EXPECT_EQ(net->GetDiscoveredSessions().size(), 2u);
    net->AgeDiscoveredSessions(0.01f);   // 0.5 s reached
    EXPECT_TRUE(net->GetDiscoveredSessions().empty());
    // Without a session the frame's pump does nothing, not even the ageing.
    net->AddDiscoveredSession(session(4002, "mine", 1));
    // Ten seconds is twenty times the limit, so the entry can survive only if Update leaves the
    // ageing alone.
    net->Update(10.0f);
    EXPECT_EQ(net->GetDiscoveredSessions().size(), 1u);
}

TEST_F(NetworkGame, OnlyOneSessionIsOpenAtATimeAndShutdownAnswersWhetherOneWas) {
    TavNet* net = GetGame().GetNetworkValue();
    TavNet other(nullptr);
    const std::uint16_t port = FreeUdpPort();
    ASSERT_TRUE(net->OpenSession(false, nullptr, "", "", 5, 3, 60, port, 0));
    // The open session blocks a different TavNet object as well as the one that holds it.
    EXPECT_FALSE(other.OpenSession(false, nullptr, "", "", 5, 3, 60, port, 0));
    EXPECT_FALSE(net->OpenSession(false, nullptr, "", "", 5, 3, 60, port, 0));
    EXPECT_FALSE(net->HostGame("Host", 4, 1, 0.25f));   // a client session cannot host
    EXPECT_TRUE(net->NetworkShutdown());
    // Shutting down again is allowed and simply answers that nothing was open.
    EXPECT_FALSE(net->NetworkShutdown());
    EXPECT_TRUE(net->GetNetObjects().empty());
    EXPECT_EQ(net->GetBaseNetObjectsCount(), 0u);
}

TEST_F(NetworkGame, BaseObjectsAreRegisteredOnceByNameAndAClientAddsNoNetworkObject) {
    TavNet* net = GetGame().GetNetworkValue();
    Core::RefPtr<GameObject> first(TAV_NEW GameObject()), second(TAV_NEW GameObject());
    EXPECT_TRUE(net->AddBaseNetObjectValue(first.Get(), "Box"));
    EXPECT_FALSE(net->AddBaseNetObjectValue(second.Get(), "Box"));
    // The refused second addition must leave the first object under the name.
    EXPECT_EQ(net->FindBaseNetObject("Box"), first.Get());
    // Not in a game: a networked addition is refused and the object stays out of the layer.
    Core::RefPtr<GameObject> object(TAV_NEW GameObject());
    EXPECT_FALSE(layer_->AddGameObjectValue(object.Get(), true, nullptr));
    EXPECT_EQ(object->GetLayerValue(), nullptr);
    // The entry is removed while the test still holds its reference to the object, since the
    // game's TavNet is not local to this test.
    net->ClearBaseNetObjects();
}

// Script methods, through the binding's own registration.
class NetworkScripts : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The base set-up has to run before this, as the Lua state and the game are both used from
        // here on. If the state is null, the fatal assertion also keeps the test body from
        // running.
        L = GetMainLuaState();
        ASSERT_NE(L, nullptr);
        LuaBinding<TavBroadcast>::Register(L);
        LuaBinding<TavPlayer>::Register(L);
        LuaBinding<TavGroup>::Register(L);
        LuaBinding<TavNet>::Register(L);
        LuaBinding<TavNet>::Push(L, GetGame().GetNetworkValue());
        lua_setglobal(L, "net");
        // A Lua C function is a plain function pointer, so the lambda can capture nothing and
        // reaches the game through its global instance.
        lua_register(L, "HostNetworkGame", [](lua_State* S) {
            return GameScript::LuaHostNetworkGame(*Game::GetInstance(), S);
        });
        lua_register(L, "GetOnlineSession", [](lua_State* S) {
            return GameScript::LuaGetOnlineSession(*Game::GetInstance(), S);
        });
    }
    // An empty result means that the script ran to its end with every assert holding.
    std::string Run(const std::string& code) { return LuaTest::RunLua(L, code); }
    lua_State* L = nullptr;
};

// Three kinds of answer are told apart. Missing or wrongly typed arguments give no values at all,
// a well-formed request that is refused gives false, and a lookup that finds nothing gives nil.
// Comparing with nil would not separate the first from the last, so select("#", ...) counts the
// returned values. The group with id 1 can be queried even with no session open and is then empty,
// and positions within a group count from 0.
TEST_F(NetworkScripts, AnswerAsAPeerOutsideAGameDoes) {
    EXPECT_EQ(Run(R"(
        local all = net:QueryGroup(1)
        assert(all:GetName() == "All_Players" and all:GetID() == 1 and all:GetSize() == 0)
        assert(net:QueryGroup("All_Players"):GetID() == 1)
        assert(net:GetSessionPlayers() == nil)
        assert(net:GetSessionPlayersNumber() == 0)
        assert(net:GetLocalPlayer() == nil)
        assert(net:GetBroadcastTimeOut() == 0.5)
        assert(net:QueryPlayer(3) == nil)
        assert(select("#", net:QueryPlayer()) == 0)
        assert(select("#", net:SendTextMessage(true)) == 0)
        assert(net:SendTextMessage(true, "hi") == false)
        assert(select("#", net:SendDataMessage(1, 2, 3)) == 0)
        local group = TavGroup.new()
        local player = TavPlayer.new()
        assert(group:AddPlayer(player) == true and group:AddPlayer(player) == false)
        assert(group:GetSize() == 1 and group:QueryPlayer(0):GetName() == "")
        assert(net:CreateGroup(group) == false)
        assert(select("#", net:CreateGroup(5)) == 0)
        assert(HostNetworkGame("S", "P", "", 4) == false)
        assert(select("#", HostNetworkGame("S", "P", "")) == 0)
        assert(select("#", GetOnlineSession(0)) == 0)
    )"),
              "");
}

}  // namespace
}  // namespace Tavrin::testing

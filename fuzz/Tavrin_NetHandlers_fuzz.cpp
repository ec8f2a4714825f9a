// Every handler of the networked game over damaged frames: the first byte picks the side (host or
// client) and where the frame comes from (the member, a stranger, the host, the broadcast), the
// second the message type, the rest is the payload. Each input gets a fresh peer with one remote
// player and one group; afterwards "All_Players" must still be sorted with unique ids, the groups
// bounded, and nothing may have read outside the payload (the sanitizers watch).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/Core_Clock.h"
#include "core/Core_Object.h"
#include "tavrin/Tavrin_GameObject.h"
#include "tavrin/Tavrin_TavNet.h"

namespace Tavrin {

struct TavNetTestAccess {
    static void Host(TavNet& net, TavPlayer* local, TavPlayer* member) {
        net.allPlayers_ = TAV_NEW TavGroup("All_Players", nullptr);
        net.allPlayers_->SetIdValue(kAllPlayersGroupId);
        net.groups_.push_back(net.allPlayers_);
        net.isHost_ = 1;
        net.hosting_ = 1;
        net.maximumPlayers_ = 8;
        net.localPlayer_ = local;
        net.allPlayers_->AddPlayerValue(local);
        net.allPlayers_->AddPlayerValue(member);
    }
    static void Client(TavNet& net, TavPlayer* local, TavPlayer* host, const Network::SocketAddress& hostAddress) {
        net.allPlayers_ = TAV_NEW TavGroup("All_Players", nullptr);
        net.allPlayers_->SetIdValue(kAllPlayersGroupId);
        net.groups_.push_back(net.allPlayers_);
        net.joined_ = 1;
        net.hostAddress_ = hostAddress;
        net.localPlayer_ = local;
        net.allPlayers_->AddPlayerValue(local);
        net.allPlayers_->AddPlayerValue(host);
    }
    static void MakeCurrent(TavNet* net) { TavNet::MakeCurrent(net); }
};

}  // namespace Tavrin

namespace {

using namespace Tavrin;

void Require(bool condition) {
    if (!condition) std::abort();
}

struct Setup {
    Setup() {
        static std::uint8_t guard = 0;
        Core::Startup(guard);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Setup setup;
    if (size < 2) return 0;
    const std::uint8_t control = data[0];
    const bool host = (control & 1) == 0;
    std::vector<std::uint8_t> frame(size - 2 + 8);
    std::memcpy(frame.data() + 8, data + 2, size - 2);

    const Network::SocketAddress memberAddress("127.0.0.1", 5000);
    const Network::SocketAddress hostAddress("127.0.0.1", 6000);
    const Network::SocketAddress strangerAddress("127.0.0.1", 7000);
    TavNet net(nullptr);
    Core::RefPtr<TavPlayer> local, other;
    if (host) {
        local = TAV_NEW TavPlayer("Host", true, true, hostAddress);
        local->SetIdValue(1);
        other = TAV_NEW TavPlayer("Member", false, false, memberAddress);
        other->SetIdValue(2);
        other->SetPlaybackDevices(Input::CreatePlaybackKeyboard(), Input::CreatePlaybackMouse());
        TavNetTestAccess::Host(net, local.Get(), other.Get());
    } else {
        local = TAV_NEW TavPlayer("Client", true, false, memberAddress);
        local->SetIdValue(2);
        local->SetSnapshotReceived();
        other = TAV_NEW TavPlayer("Host", false, true, hostAddress);
        other->SetIdValue(1);
        TavNetTestAccess::Client(net, local.Get(), other.Get(), hostAddress);
    }
    Core::RefPtr<GameObject> base(TAV_NEW GameObject());
    net.AddBaseNetObjectValue(base.Get(), "Box");
    TavNetTestAccess::MakeCurrent(&net);

    Network::NetMessage message;
    message.kind = Network::FrameReceived;
    message.frame = frame.data();
    message.frameLength = static_cast<std::int32_t>(frame.size());
    message.messageType = data[1] % 21;
    message.payload = frame.data() + 8;
    message.payloadLength = static_cast<std::int32_t>(size - 2);
    const int source = (control >> 1) & 3;
    if (host) {
        message.key = (control & 8) ? kHostDatagramKey : Network::kServerKey;
        message.address = source == 0 ? memberAddress : strangerAddress;
        TavNet::HandleHostMessage(&message);
    } else {
        message.key = source == 0 ? kClientStreamKey : source == 1 ? kClientDatagramKey : Network::kBroadcastListenerKey;
        message.address = (control & 8) ? strangerAddress : hostAddress;
        TavNet::HandleClientMessage(&message);
    }
    // The engine keeps its frame: the handler never frees it.
    message.frame = nullptr;

    const TavGroup::PlayerList players = net.GetAllPlayers()->CopyPlayers();
    for (std::size_t i = 1; i < players.size(); ++i) Require(players[i - 1]->GetIdValue() < players[i]->GetIdValue());
    Require(net.GetGroups().size() <= 1 + kMaxGroupsPerPlayer);
    Require(net.GetDiscoveredSessions().size() <= 1);
    TavNetTestAccess::MakeCurrent(nullptr);
    return 0;
}

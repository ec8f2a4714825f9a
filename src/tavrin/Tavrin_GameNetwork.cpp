// The game's side of the networked game: the callback its sessions report to, routed to one hook
// per event, the list of sessions scripts may join, and the network script methods.
#include "core/Core_ByteOrder.h"
#include "script/Lua_MethodArgs.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_ScriptArgs.h"
#include "tavrin/Tavrin_ScriptFaces.h"

namespace Tavrin {

using namespace LuaMethodArgs;

// Handed to OpenSession by both LuaNetworkStart and LuaHostNetworkGame. The event alone decides
// which message class the pointer is cast to, so a new case must cast to the class its event is
// sent with. Without a game or a message the result is false; otherwise only a join request passes
// its hook's answer back, and every other event, even one with no case here, returns true.
bool Game::NetworkMessageCallback(const Core::RefPtr<NetMessage>& message) {
    Game* game = GetInstance();
    if (!game || !message) return false;
    switch (message->GetEvent()) {
    case NetEvent::kHostingStarted:
        game->OnSessionStarted();
        return true;
    case NetEvent::kJoined:
        game->OnConnected();
        return true;
    case NetEvent::kJoinRequest:
        return game->OnJoinRequest(static_cast<NetPlayerMessage*>(message.Get())->player);
    case NetEvent::kJoinAnswer: {
        const auto* answer = static_cast<NetDataMessage*>(message.Get());
        // Stays 0 when the answer carries no data, so an empty reply reaches the hook the same way
        // as a code of 0.
        std::int32_t code = 0;
        if (answer->data && answer->size > 0) {
            Core::ByteReader in(answer->data, static_cast<std::size_t>(answer->size));
            in.ReadLE(code);
        }
        // Positive codes are folded into 0 and negative ones pass unchanged: 7 arrives as 0, -2 as
        // -2.
        game->OnJoinReply(code > 0 ? 0 : code);
        return true;
    }
    case NetEvent::kPlayerJoined:
        game->OnPlayerJoined(static_cast<NetPlayerMessage*>(message.Get())->player);
        return true;
    case NetEvent::kPlayerLeft:
        game->OnPlayerLeft(static_cast<NetPlayerMessage*>(message.Get())->player);
        return true;
    case NetEvent::kText: {
        const auto* text = static_cast<NetTextMessage*>(message.Get());
        game->OnTextMessage(text->sender, text->text);
        return true;
    }
    case NetEvent::kData: {
        const auto* data = static_cast<NetDataMessage*>(message.Get());
        game->OnDataMessage(data->sender, data->userValue, data->size, data->data);
        return true;
    }
    case NetEvent::kGameEnded: {
        TavNet* network = game->GetNetworkValue();
        // Worked out once, before the hook runs, so that the removal before it and the listener's
        // reopening after it go by the same answer even if the hook changes the session.
        const bool client = network && !network->IsServer();
        if (client) network->RemoveAllNetObjects();
        game->OnNetworkEvent8();
        if (client) network->ReopenBroadcastListener();
        return true;
    }
    default:
        return true;
    }
}

void Game::NetworkGoToLevel(const Core::String& name) {
    // Asking for the level already running does not restart it, and without a current level the
    // request is dropped.
    if (!level_ || level_->GetNameValue() == name) return;
    GoToLevelValue(name);
}

void Game::RefreshOnlineSessions() {
    // Cleared before the network check, so a game without a network ends with an empty list rather
    // than old entries.
    onlineSessions_.clear();
    if (!network_) return;
    for (const TavBroadcast& session : network_->GetDiscoveredSessions())
        if (session.GetNetworkId() == network_->GetNetworkId()) onlineSessions_.push_back(session);
}

// --- script methods ---

int GameScript::LuaNetworkStart(Game& self, lua_State* L) {
    if (!Has(L, 1) || !self.network_) return 0;
    const Core::String id = LuaMethodArgs::Text(L, 1);
    // The result is ignored, unlike in LuaHostNetworkGame: starting works whether or not a session
    // was open.
    self.network_->NetworkShutdown();
    if (self.network_->OpenSession(false, &Game::NetworkMessageCallback, "", "", 5, 3, 60, self.network_->GetGameBroadcastPort(),
                              self.network_->GetGameGamePort()))
        self.network_->SetNetworkId(id);
    return 0;
}

int GameScript::LuaNetworkShutdown(Game& self, lua_State* L) { return PushBool(L, self.network_ && self.network_->NetworkShutdown()); }

int GameScript::LuaHostNetworkGame(Game& self, lua_State* L) {
    if (!Has(L, 4) || !self.network_) return 0;
    const Core::String sessionName = LuaMethodArgs::Text(L, 1);
    const Core::String playerName = LuaMethodArgs::Text(L, 2);
    const Core::String password = LuaMethodArgs::Text(L, 3);
    const std::int32_t maximumPlayers = CheckScriptInt32(L, 4);
    // Hosting follows NetworkStart: with no session open there is nothing to host from.
    if (!self.network_->NetworkShutdown()) return PushBool(L, false);
    // Remains false when the session does not open, so the script gets false for that as well as
    // for a failed HostGame.
    bool hosted = false;
    if (self.network_->OpenSession(true, &Game::NetworkMessageCallback, sessionName, password, 5, 3, 60,
                              self.network_->GetGameBroadcastPort(), self.network_->GetGameGamePort()))
        hosted = self.network_->HostGame(playerName, maximumPlayers, 1, 0.25f);
    return PushBool(L, hosted);
}

int GameScript::LuaJoinNetworkGame(Game& self, lua_State* L) {
    if (!Has(L, 3) || !self.network_) return 0;
    const TavBroadcast* session = LuaBinding<TavBroadcast>::To(L, 2);
    // A second argument that yields no session is answered with false, while a missing argument or
    // network returns no value at all.
    if (!session) return PushBool(L, false);
    return PushBool(L, self.network_->JoinGame(LuaMethodArgs::Text(L, 1), session->GetAddressValue(), LuaMethodArgs::Text(L, 3)));
}

int GameScript::LuaIsNetworkGame(Game& self, lua_State* L) { return PushBool(L, self.network_ && self.network_->IsNetworkGame()); }

int GameScript::LuaIsServer(Game& self, lua_State* L) { return PushBool(L, self.network_ && self.network_->IsServer()); }

int GameScript::LuaGetOnlineSessionsCount(Game& self, lua_State* L) { return PushNumber(L, static_cast<double>(self.onlineSessions_.size())); }

int GameScript::LuaGetOnlineSession(Game& self, lua_State* L) {
    if (!Has(L, 1)) return 0;
    // Indices count from zero. The unsigned cast lets one comparison reject both ends: -1 becomes
    // 4294967295, and with three sessions only 0 to 2 pass.
    const std::uint32_t index = static_cast<std::uint32_t>(CheckScriptInt32(L, 1));
    if (index >= self.onlineSessions_.size()) return 0;
    // A copy that the script's value owns.
    return LuaBinding<TavBroadcast>::Push(L, self.onlineSessions_[index]);
}

int GameScript::LuaGetNetworkEngine(Game& self, lua_State* L) {
    if (!self.network_) return 0;
    // Pushes the pointer the game itself holds, not a copy as LuaGetOnlineSession does, so the
    // script works on the game's own network object.
    return LuaBinding<TavNet>::Push(L, self.network_.get());
}

}  // namespace Tavrin

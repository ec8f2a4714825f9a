/*
 * Keeps what a peer knows about one participant, converts it to and from the protocol's record and
 * shows parts of it to scripts. Pack and Unpack must agree on the order of the fields, because the
 * record carries no tags. The device getters choose between the game's own input and the player's,
 * and the script methods only read the fields.
 */
#include "tavrin/Tavrin_TavPlayer.h"

#include <cstring>

#include "core/Core_File.h"
#include "tavrin/Tavrin_Game.h"
#include "tavrin/Tavrin_NetworkFile.h"
#include "tavrin/Tavrin_ScriptFaces.h"
#include "tavrin/Tavrin_SocketAddressRecord.h"

namespace Tavrin {

TavPlayer::TavPlayer(const Core::String& name, bool isLocal, bool isHost, const Network::SocketAddress& address)
    : name_(name), isLocal_(isLocal ? 1 : 0), isHost_(isHost ? 1 : 0), address_(address) {}

TavPlayer::TavPlayer(lua_State*) {}

// The fixed part is 4 + 1 + 16 bytes plus the name's terminator, 22 in all, so a player called
// "Ann" takes 25.
void TavPlayer::Pack(Core::File& file) const {
    file.WriteI32(id_);
    file.WriteU8(isHost_);
    WriteSocketAddressRecord(file, address_.GetRaw());
    WriteTerminatedString(file, name_);
}

// Everything is read into locals and stored only once the whole record has proved readable.
// Locality is not part of the record, so isLocal_ keeps its value.
bool TavPlayer::Unpack(Core::File& file) {
    std::int32_t id = 0;
    std::uint8_t isHost = 0;
    Network::RawSocketAddress raw;
    Core::String name;
    file.ReadI32(id);
    file.ReadU8(isHost);
    ReadSocketAddressRecord(file, raw);
    if (file.Fail() || !ReadTerminatedString(file, name)) return false;
    id_ = id;
    // Any non-zero byte from the record is stored as 1.
    isHost_ = isHost ? 1 : 0;
    address_.SetRaw(raw);
    address_.UpdateText();
    name_ = name;
    return true;
}

// Both flags are needed: a remote player on the host, or a client's own player, uses keyboard_,
// which is null until devices are set. GetMouse must follow the same rule.
Input::KeyboardImp* TavPlayer::GetKeyboard() const {
    if (isLocal_ && isHost_) {
        Game* game = Game::GetInstance();
        return game ? game->GetKeyboard().Get() : nullptr;
    }
    return keyboard_.Get();
}

Input::MouseImp* TavPlayer::GetMouse() const {
    if (isLocal_ && isHost_) {
        Game* game = Game::GetInstance();
        return game ? game->GetMouse().Get() : nullptr;
    }
    return mouse_.Get();
}

// --- script methods ---

int TavPlayerScript::LuaGetName(TavPlayer& self, lua_State* L) {
    lua_pushlstring(L, self.name_.data(), self.name_.size());
    return 1;
}

int TavPlayerScript::LuaIsLocal(TavPlayer& self, lua_State* L) {
    lua_pushboolean(L, self.isLocal_ != 0);
    return 1;
}

int TavPlayerScript::LuaIsHost(TavPlayer& self, lua_State* L) {
    lua_pushboolean(L, self.isHost_ != 0);
    return 1;
}

int TavPlayerScript::LuaGetID(TavPlayer& self, lua_State* L) {
    // Goes through an unsigned type so that scripts never see a negative id: -1 becomes
    // 4294967295.
    lua_pushnumber(L, static_cast<double>(static_cast<std::uint32_t>(self.id_)));
    return 1;
}

int TavPlayerScript::LuaGetPingTime(TavPlayer& self, lua_State* L) {
    lua_pushnumber(L, self.pingTime_);
    return 1;
}

}  // namespace Tavrin

using Tavrin::TavPlayer;

template <>
const char* const LuaBinding<TavPlayer>::className = "TavPlayer";
template <>
const MethodRecord<TavPlayer> LuaBinding<TavPlayer>::methods[] = {
    {"GetName", &Tavrin::TavPlayerScript::LuaGetName},
    {"IsLocal", &Tavrin::TavPlayerScript::LuaIsLocal},
    {"IsHost", &Tavrin::TavPlayerScript::LuaIsHost},
    {"GetID", &Tavrin::TavPlayerScript::LuaGetID},
    {"GetPingTime", &Tavrin::TavPlayerScript::LuaGetPingTime},
    {nullptr, nullptr},
};
// The one instantiation that the header's extern template refers to; without it other units would
// not link.
template class LuaBinding<TavPlayer>;

/*
 * Packs a session announcement into bytes, unpacks it again and exposes the result to scripts.
 * BuildRecord and ParseRecord mirror each other: both must keep the same field order and widths,
 * and a change to the part before the strings also changes kSessionRecordFixedSize. A parsed
 * record lands in the object's members, which the script methods only read.
 */
#include "tavrin/Tavrin_TavBroadcast.h"

#include <cstring>

#include "tavrin/Tavrin_NetworkFile.h"
#include "tavrin/Tavrin_ScriptFaces.h"
#include "tavrin/Tavrin_SocketAddressRecord.h"

namespace Tavrin {

// The script state is not read, so arguments to a script's `new` have no effect here and the
// object starts with empty strings and zero counts.
TavBroadcast::TavBroadcast(lua_State*) {}

std::vector<std::uint8_t> TavBroadcast::BuildRecord(const Network::SocketAddress& hostAddress,
                                                    std::int32_t maximumPlayers, std::int32_t players, bool password,
                                                    const Core::String& sessionName, const Core::String& networkId) {
    NetworkFile file;
    WriteSocketAddressRecord(file, hostAddress.GetRaw());
    file.WriteI32(maximumPlayers);
    file.WriteI32(players);
    file.WriteU8(password ? 1 : 0);
    // The length counts the terminator, so the name "Den" is stored as 4; ParseRecord forms the
    // same sum to check it.
    file.WriteI32(static_cast<std::int32_t>(sessionName.size() + 1));
    WriteTerminatedString(file, sessionName);
    WriteTerminatedString(file, networkId);
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetSize());
}

bool TavBroadcast::ParseRecord(const std::uint8_t* payload, std::size_t length) {
    // The fixed part is 16 address bytes, two 4-byte counts, the flag byte and the 4-byte name
    // length, 29 in all.
    if (!payload || length < kSessionRecordFixedSize) return false;
    NetworkFile file(payload, length);
    // Reads go into locals, so a refusal further down leaves the members untouched.
    Network::RawSocketAddress raw;
    std::int32_t maximumPlayers = 0, players = 0, nameField = 0;
    std::uint8_t password = 0;
    ReadSocketAddressRecord(file, raw);
    file.ReadI32(maximumPlayers);
    file.ReadI32(players);
    file.ReadU8(password);
    file.ReadI32(nameField);
    Core::String name, networkId;
    // The number reads above are not tested one by one; Fail() answers for them together.
    if (file.Fail() || !ReadTerminatedString(file, name) || !ReadTerminatedString(file, networkId)) return false;
    if (nameField != static_cast<std::int32_t>(name.size() + 1)) return false;
    address_.SetRaw(raw);
    address_.UpdateText();
    maximumPlayers_ = maximumPlayers;
    players_ = players;
    passwordProtected_ = password ? 1 : 0;
    sessionName_ = name;
    networkId_ = networkId;
    // A newly parsed record counts as just heard.
    age_ = 0.0f;
    return true;
}

// --- script methods ---

int TavBroadcastScript::LuaGetHostName(TavBroadcast& self, lua_State* L) {
    lua_pushlstring(L, self.sessionName_.data(), self.sessionName_.size());
    return 1;
}

int TavBroadcastScript::LuaGetNetworkID(TavBroadcast& self, lua_State* L) {
    lua_pushlstring(L, self.networkId_.data(), self.networkId_.size());
    return 1;
}

int TavBroadcastScript::LuaGetSessionMaxPlayers(TavBroadcast& self, lua_State* L) {
    // The unsigned step keeps the script's number from being negative: a stored -1 arrives as
    // 4294967295.
    lua_pushnumber(L, static_cast<double>(static_cast<std::uint32_t>(self.maximumPlayers_)));
    return 1;
}

int TavBroadcastScript::LuaGetSessionPlayersNumber(TavBroadcast& self, lua_State* L) {
    lua_pushnumber(L, static_cast<double>(static_cast<std::uint32_t>(self.players_)));
    return 1;
}

int TavBroadcastScript::LuaIsPasswordProtected(TavBroadcast& self, lua_State* L) {
    lua_pushboolean(L, self.passwordProtected_ != 0);
    return 1;
}

}  // namespace Tavrin

using Tavrin::TavBroadcast;

template <>
const char* const LuaBinding<TavBroadcast>::className = "TavBroadcast";
template <>
const MethodRecord<TavBroadcast> LuaBinding<TavBroadcast>::methods[] = {
    {"GetNetworkID", &Tavrin::TavBroadcastScript::LuaGetNetworkID},
    {"GetHostName", &Tavrin::TavBroadcastScript::LuaGetHostName},
    {"GetSessionMaxPlayers", &Tavrin::TavBroadcastScript::LuaGetSessionMaxPlayers},
    {"GetSessionPlayersNumber", &Tavrin::TavBroadcastScript::LuaGetSessionPlayersNumber},
    {"IsPasswordProtected", &Tavrin::TavBroadcastScript::LuaIsPasswordProtected},
    {nullptr, nullptr},
};
// The header declares this instantiation extern, so it has to be emitted here.
template class LuaBinding<TavBroadcast>;
